// Output that cannot be written: a data file that does not fit on its device ends the run with
// a message naming the file and a non-zero status, the files completed before it stay whole,
// and no partial file is left; a directory in the way of a file, or a file in the way of the
// data directory, is a file that cannot be opened. And nan and inf run through as values.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "tests/common/runprogram.h"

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

// A disk too small for the files refuses the run before anything is written.
TEST(FullDisk, TwoDimensionalRunsThatCannotFitAreRefusedBeforeWriting) {
  for (const char* program : {GRIDCASC, GRIDJET}) {
    SCOPED_TRACE(program);
    SmallDisk disk;
    if (!disk.mounted) GTEST_SKIP() << "cannot mount a tmpfs here";
    writefile(disk.dir.file("s.txt"), hat);
    writefile(disk.dir.file("w.txt"), haar);
    mkdir(disk.dir.file("data").c_str(), 0755);
    // x.dat and y.dat would fit; the 49 x 49 matrices (about 62 KiB each) do not.
    ProgramResult res = runprogram(program, {"s.txt", "w.txt", "1", "5"}, disk.dir.path);
    EXPECT_EQ(res.status, 255);
    EXPECT_EQ(res.err.rfind("Not enough room on the disk: the data files need ", 0), 0u) << res.err;
    EXPECT_NE(res.err.find(", and the file system that holds data/x.dat has "), std::string::npos) << res.err;
    EXPECT_EQ(res.out.find("Output data"), std::string::npos);
    EXPECT_EQ(listdir(disk.dir.file("data")), std::vector<std::string>{});
  }
}

// A write that fails once the run has started: the first failing file is named, the files
// completed before the matrices stay whole, and no matrix file is left.
TEST(FullDisk, TwoDimensionalRunsStopAtTheFileThatDoesNotFit) {
  for (const char* program : {GRIDCASC, GRIDJET}) {
    SCOPED_TRACE(program);
    TempDir roomy;
    writefile(roomy.file("s.txt"), hat);
    writefile(roomy.file("w.txt"), haar);
    mkdir(roomy.file("data").c_str(), 0755);
    ASSERT_EQ(runprogram(program, {"s.txt", "w.txt", "1", "5"}, roomy.path).status, 0);

    TempDir dir;
    writefile(dir.file("s.txt"), hat);
    writefile(dir.file("w.txt"), haar);
    mkdir(dir.file("data").c_str(), 0755);
    // x.dat and y.dat (49 lines of 25 bytes, 51 with the frame) fit below 4096 bytes; no matrix does.
    ProgramResult res = runprogram(program, {"s.txt", "w.txt", "1", "5"}, dir.path, 4096);
    EXPECT_EQ(res.status, 255);
    EXPECT_EQ(res.err, "Could not write data/mat0.dat: File too large\n");
    EXPECT_EQ(listdir(dir.file("data")), (std::vector<std::string>{"x.dat", "y.dat"}));
    for (const char* name : {"data/x.dat", "data/y.dat"})
      EXPECT_EQ(readfile(dir.file(name)), readfile(roomy.file(name))) << name;
  }
}

// A private node of the full device (major 1, minor 7), so that no test ever writes to, or
// could remove, the machine's own /dev/full.
std::string fulldevice(const TempDir& dir) {
  std::string path = dir.file("full");
  if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) return "";
  return path;
}

TEST(FullDisk, LinecascOnAFullDeviceFailsAndLeavesTheDevice) {
  TempDir dir;
  std::string full = fulldevice(dir);
  if (full.empty()) GTEST_SKIP() << "cannot make a device node here";
  writefile(dir.file("s.txt"), "0 2\n0.5 1 0.5\n");
  writefile(dir.file("w.txt"), "0 1\n1 -1\n");
  ProgramResult res = runprogram(LINECASC, {"1", "s.txt", "w.txt", full, "3"}, dir.path);
  EXPECT_EQ(res.status, 255);
  EXPECT_EQ(res.err, "Could not write " + full + ": No space left on device\n");
  EXPECT_EQ(res.out.find("Finishing outputing data!"), std::string::npos);
  struct stat st;
  ASSERT_EQ(::stat(full.c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// Output paths that name a directory, or a directory that is a file.
TEST(OutputPath, DirectoriesAndFilesInTheWay) {
  TempDir dir;
  writefile(dir.file("s.txt"), hat);
  writefile(dir.file("w.txt"), haar);
  writefile(dir.file("s1.txt"), "0 2\n0.5 1 0.5\n");
  writefile(dir.file("w1.txt"), "0 1\n1 -1\n");
  mkdir(dir.file("out.dat").c_str(), 0755);
  ProgramResult line = runprogram(LINECASC, {"1", "s1.txt", "w1.txt", "out.dat", "3"}, dir.path);
  EXPECT_EQ(line.status, 255);
  EXPECT_EQ(line.err, "Can not open files for writing!\n");
  for (const char* program : {GRIDCASC, GRIDJET}) {
    SCOPED_TRACE(program);
    writefile(dir.file("data"), "a file where the directory belongs\n");
    ProgramResult asfile = runprogram(program, {"s.txt", "w.txt", "1", "2"}, dir.path);
    EXPECT_EQ(asfile.status, 255);
    EXPECT_EQ(asfile.err, "Can no open file for writing!\n");
    ::unlink(dir.file("data").c_str());
    mkdir(dir.file("data").c_str(), 0755);
    mkdir(dir.file("data/y.dat").c_str(), 0755);
    ProgramResult ydir = runprogram(program, {"s.txt", "w.txt", "1", "2"}, dir.path);
    EXPECT_EQ(ydir.status, 255);
    EXPECT_EQ(ydir.err, "Can no open file for writing!\n");
    EXPECT_EQ(listdir(dir.file("data")), (std::vector<std::string>{"x.dat", "y.dat"}));
    ::rmdir(dir.file("data/y.dat").c_str());
    ::unlink(dir.file("data/x.dat").c_str());
    ::rmdir(dir.file("data").c_str());
  }
}

// nan, inf and overflowing magnitudes are values like any other, as scanf reads them: the runs
// complete and carry them.
TEST(SpecialValues, NanAndInfinityRunThrough) {
  TempDir dir;
  writefile(dir.file("s.txt"), "0 0 0 0\n0 0 nan\n-1\n");
  // A magnitude beyond the doubles reads as an infinity, as scanf reads it.
  writefile(dir.file("w.txt"), "0 0 0 0\n0 0 -1e400\n-1\n");
  mkdir(dir.file("data").c_str(), 0755);
  ProgramResult twod = runprogram(GRIDCASC, {"s.txt", "w.txt", "1", "1"}, dir.path);
  EXPECT_EQ(twod.status, 0) << twod.err;
  EXPECT_NE(twod.out.find("\nScaling Mask[0 0]:\n      nan \n"), std::string::npos);
  EXPECT_EQ(readfile(dir.file("data/mat0.dat")), "                    -inf  \n");
  writefile(dir.file("s1.txt"), "0 2\nnan 1 inf\n");
  writefile(dir.file("w1.txt"), "0 1\n1 -1\n");
  ProgramResult oned = runprogram(LINECASC, {"1", "s1.txt", "w1.txt", "o.dat", "2"}, dir.path);
  EXPECT_EQ(oned.status, 0) << oned.err;
  EXPECT_NE(oned.out.find("Scaling Mask[0]=     nan \nScaling Mask[1]=1.000000 \nScaling Mask[2]=     inf \n"), std::string::npos);
  EXPECT_NE(readfile(dir.file("o.dat")).find("                     nan "), std::string::npos);
}

}  // namespace
