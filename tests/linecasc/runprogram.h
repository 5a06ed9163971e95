// Running the built linecasc in a fresh directory and reading back what it left.
#pragma once

#include <string>
#include <vector>

// A temporary directory, removed with everything in it at the end of the scope.
struct ScratchDir {
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::string path(const std::string& name) const { return dir + "/" + name; }
  std::string dir;
};

struct RunResult {
  std::string out, err;
  int status = -1;  // exit status 0..255; -1 when the process did not exit normally
};

// linecasc with these arguments, run in dir; its standard output and error are captured. With
// filelimit >= 0 no file it writes may grow beyond that many bytes.
RunResult runlinecasc(const ScratchDir& dir, const std::vector<std::string>& args, long filelimit = -1);

void writefile(const std::string& path, const std::string& text);
std::string readfile(const std::string& path);
bool fileexists(const std::string& path);

// "" when the texts are equal, else the first differing line of each, numbered from 1.
std::string firstdifference(const std::string& expected, const std::string& actual);
