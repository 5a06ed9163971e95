// OutFile: what is written arrives byte for byte, a failed write is reported with the path, a
// regular file that could not be written is removed, and a device is never removed.
#include "textio/outfile.h"
#include "textio/unfinished.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class OutFileTest : public testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/outfile_test.XXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    dir_ = templ;
  }
  void TearDown() override {
    std::string command = "rm -rf '" + dir_ + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
  std::string dir_;
};

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

bool chardevice(const char* path) {
  struct stat st;
  return ::stat(path, &st) == 0 && S_ISCHR(st.st_mode);
}

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// Writes count numbers, several times the buffer, with a line break after every fourth.
void writenumbers(textio::OutFile& f, int count, std::string* expected) {
  char text[400];
  for (int i = 0; i < count; ++i) {
    double v = (i % 7 == 3) ? -double(i) / 1024.0 : double(i) * 0.1 - 3.0;
    bool last = i % 4 == 3;
    textio::putnumber(f, v, last ? "\n" : "  ", last ? 1 : 2);
    if (expected) {
      std::snprintf(text, sizeof text, "%24.16f%s", v, last ? "\n" : "  ");
      *expected += text;
    }
  }
  textio::putbytes(f, "end\n", 4);
  if (expected) *expected += "end\n";
}

TEST_F(OutFileTest, RoundTrip) {
  std::string path = dir_ + "/data.txt";
  {
    // An existing file is truncated, as fopen "w" does.
    std::ofstream old(path);
    old << std::string(10'000'000, 'x');
  }
  textio::OutFile f;
  ASSERT_TRUE(textio::openout(f, path.c_str()));
  std::string expected;
  writenumbers(f, 300'000, &expected);  // about 7.5 MB through the 1 MiB buffer
  ASSERT_TRUE(textio::closeout(f)) << textio::writefailure(f);
  std::string got = contents(path);
  EXPECT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected);  // not EXPECT_EQ: its diff of megabytes would take ages
}

TEST_F(OutFileTest, OpenFailsForAMissingDirectory) {
  textio::OutFile f;
  EXPECT_FALSE(textio::openout(f, (dir_ + "/none/data.txt").c_str()));
}

TEST(OutFileDevice, DevNullWorks) {
  ASSERT_TRUE(chardevice("/dev/null"));
  textio::OutFile f;
  ASSERT_TRUE(textio::openout(f, "/dev/null"));
  writenumbers(f, 100'000, nullptr);
  EXPECT_TRUE(textio::closeout(f)) << textio::writefailure(f);
  EXPECT_TRUE(chardevice("/dev/null"));
}

// A node of the full device in the test's own directory when one can be made, so that a faulty
// removal cannot take /dev/full away from the machine; /dev/full itself otherwise.
std::string fulldevice(const std::string& dir) {
  std::string own = dir + "/full";
  if (::mknod(own.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0) {
    int fd = ::open(own.c_str(), O_WRONLY);
    if (fd >= 0) {
      ::close(fd);
      return own;
    }
    ::unlink(own.c_str());
  }
  return "/dev/full";
}

TEST_F(OutFileTest, FullDeviceFailsNamesThePathAndStays) {
  std::string full = fulldevice(dir_);
  if (!chardevice(full.c_str())) GTEST_SKIP() << "no full device";
  // A short file fails only when the buffer is handed over at the close; a long one earlier.
  for (int count : {1, 100'000}) {
    SCOPED_TRACE(full + ", numbers: " + std::to_string(count));
    textio::OutFile f;
    ASSERT_TRUE(textio::openout(f, full.c_str()));
    writenumbers(f, count, nullptr);
    EXPECT_FALSE(textio::closeout(f));
    EXPECT_EQ(textio::writefailure(f), "Could not write " + full + ": " + std::strerror(ENOSPC));
    ASSERT_TRUE(chardevice(full.c_str()));
  }
}

// A file size limit makes the write fail part way; the child reports what it saw.
TEST_F(OutFileTest, RegularFileIsRemovedWhenAWriteFails) {
  std::string path = dir_ + "/limited.txt";
  std::fflush(nullptr);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {100'000, 100'000};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(10);
    textio::OutFile f;
    if (!textio::openout(f, path.c_str())) ::_exit(11);
    writenumbers(f, 200'000, nullptr);
    if (textio::closeout(f)) ::_exit(12);
    std::string want = "Could not write " + path + ": " + std::strerror(EFBIG);
    if (textio::writefailure(f) != want) ::_exit(13);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "child ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10: setrlimit, 11: open, 12: close succeeded, 13: message";
  EXPECT_FALSE(exists(path));
}

}  // namespace

namespace {

// The interrupt's table holds every file a run of the largest multiplicity has open at once:
// x, y, and a value and a difference file for each of 79 components.
TEST(UnfinishedTable, HoldsEveryFileOfTheWidestRun) {
  std::vector<int> slots;
  for (int i = 0; i < 2 + 2 * 79; ++i) {
    const std::string name = "/nonexistent-dir/file" + std::to_string(i);
    slots.push_back(textio::markunfinished(name.c_str()));
    EXPECT_GE(slots.back(), 0) << i;
  }
  for (int slot : slots) textio::markfinished(slot);
  char names[64];
  EXPECT_EQ(textio::removeunfinished(names, sizeof names), 0);
}

// Files complete only together: a closed one stays removable until it is finished, an
// interrupt's table removes what is unfinished and names it, and a link to a regular file is
// written through, its target what a failure removes.
TEST_F(OutFileTest, UnfinishedFilesAreRemovedAndFinishedOnesStay) {
  const std::string a = dir_ + "/a.dat", b = dir_ + "/b.dat", c = dir_ + "/c.dat";
  {
    textio::OutFile fa, fb;
    ASSERT_TRUE(textio::openout(fa, a.c_str()));
    ASSERT_TRUE(textio::openout(fb, b.c_str()));
    textio::putbytes(fa, "1\n", 2);
    ASSERT_TRUE(textio::closeout(fa, false));
    textio::discardopenfiles();
    EXPECT_FALSE(exists(a));
    EXPECT_FALSE(exists(b));
  }
  {
    textio::OutFile fa, fb;
    ASSERT_TRUE(textio::openout(fa, a.c_str()));
    ASSERT_TRUE(textio::openout(fb, b.c_str()));
    ASSERT_TRUE(textio::closeout(fa, false));
    textio::finishout(fa);
    char names[256];
    EXPECT_EQ(textio::removeunfinished(names, sizeof names), 1);
    EXPECT_EQ(std::string(names), b);
    EXPECT_TRUE(exists(a));
    EXPECT_FALSE(exists(b));
    textio::discardopenfiles();  // b's file is gone already; a stays finished
    EXPECT_TRUE(exists(a));
  }
  ASSERT_EQ(::symlink(c.c_str(), b.c_str()), 0);
  {
    textio::OutFile fb;
    ASSERT_TRUE(textio::openout(fb, b.c_str()));
    textio::putbytes(fb, "2\n", 2);
    ASSERT_TRUE(textio::closeout(fb, false));
    EXPECT_EQ(fb.target, c);
  }  // not finished: its OutFile removes the target
  struct stat st;
  EXPECT_EQ(::lstat(b.c_str(), &st), 0);
  EXPECT_FALSE(exists(c));
}

}  // namespace
