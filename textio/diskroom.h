// Room on the disk before a run writes: a mistyped level can ask for terabytes of text, and a
// run that fills the disk halfway leaves nothing useful. The bytes the data files will take are
// known exactly before the first one is opened, so the run is refused before it starts.
#pragma once

#include <string>
#include <vector>

namespace textio {

// A data file a run is about to write, and the bytes it will hold.
struct PlannedFile {
  std::string path;
  double bytes = 0;
};

// "" when every file fits beside the others on the file system that will hold it; else the
// one-line reason (without a line break): what is needed and what is free. A target that exists
// and is not a regular file (a device, a pipe) takes no room and is skipped; a regular file that
// is there already gives its own blocks back when it is truncated. A file system whose free
// space cannot be read is not checked.
std::string diskshortfall(const std::vector<PlannedFile>& files);

// Bytes as a reader wants to see them: "812 bytes", "3.5 MB", "2.19 TB" (powers of 1000).
std::string bytestext(double bytes);

}  // namespace textio
