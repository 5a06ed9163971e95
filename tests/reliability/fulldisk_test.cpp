// A data file that does not fit on its device: the run ends with a message naming the file and
// a non-zero status, the files completed before it stay whole, and no partial file is left.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>

#include "runprogram.h"

namespace {

// A 64 KiB tmpfs mounted on a temporary directory (needs root; skipped otherwise).
struct SmallDisk {
  TempDir dir;
  bool mounted = false;
  SmallDisk() { mounted = ::mount("tmpfs", dir.path.c_str(), "tmpfs", 0, "size=64k") == 0; }
  ~SmallDisk() {
    if (mounted) ::umount2(dir.path.c_str(), MNT_DETACH);
  }
};

const char* hat = "0 2 0 2\n0 0 0.25\n0 1 0.5\n0 2 0.25\n1 0 0.5\n1 1 1\n1 2 0.5\n2 0 0.25\n2 1 0.5\n2 2 0.25\n-1\n";
const char* haar = "0 1 0 1\n0 0 1\n0 1 -1\n1 0 -1\n1 1 1\n-1\n";

TEST(FullDisk, TwoDimensionalRunsStopAtTheFileThatDoesNotFit) {
  for (const char* program : {GRIDCASC, GRIDJET}) {
    SCOPED_TRACE(program);
    // The same run with room to spare, for the files that must come out whole.
    TempDir roomy;
    writefile(roomy.file("s.txt"), hat);
    writefile(roomy.file("w.txt"), haar);
    mkdir(roomy.file("data").c_str(), 0755);
    ASSERT_EQ(runprogram(program, {"s.txt", "w.txt", "1", "5"}, roomy.path).status, 0);

    SmallDisk disk;
    if (!disk.mounted) GTEST_SKIP() << "cannot mount a tmpfs here";
    writefile(disk.dir.file("s.txt"), hat);
    writefile(disk.dir.file("w.txt"), haar);
    mkdir(disk.dir.file("data").c_str(), 0755);
    // x.dat and y.dat fit; the 49 x 49 matrix of mat0.dat (about 62 KiB) does not.
    ProgramResult res = runprogram(program, {"s.txt", "w.txt", "1", "5"}, disk.dir.path);
    EXPECT_EQ(res.status, 255);
    EXPECT_EQ(res.err, "Could not write data/mat0.dat: No space left on device\n");
    EXPECT_EQ(listdir(disk.dir.file("data")), (std::vector<std::string>{"x.dat", "y.dat"}));
    for (const char* name : {"data/x.dat", "data/y.dat"})
      EXPECT_EQ(readfile(disk.dir.file(name)), readfile(roomy.file(name))) << name;
  }
}

}  // namespace
