// Bad input for both two-dimensional programs: one message on its stream, the status, no
// crash, and no data file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "tests/common/runprogram.h"

namespace {

// A mask file starts with four box integers, low and high end of each offset, then has one record
// per line: two offsets and the values, with -1 after the last. These nine values are the products
// of 0.5, 1, 0.5 with themselves, so the corner is 0.5 * 0.5 = 0.25 and the centre is 1.
const char* hat = "0 2 0 2\n0 0 0.25\n0 1 0.5\n0 2 0.25\n1 0 0.5\n1 1 1\n1 2 0.5\n2 0 0.25\n2 1 0.5\n2 2 0.25\n-1\n";
const char* haar = "0 1 0 1\n0 0 1\n0 1 -1\n1 0 -1\n1 1 1\n-1\n";
// One cell at the origin. Its box has no extent to grow with the level, so a deep iteration gets
// past the memory check and reaches the depth check.
const char* point = "0 0 0 0\n0 0 1\n-1\n";

// The table fills this by position, so a field that is moved or added means changing each row of
// cases().
struct BadCase {
  const char* name;
  std::string scal, wav, start;  // file texts; start is written only when not empty
  std::vector<std::string> args;  // after the program name; scal.txt, wav.txt, start.txt name the files
  int status;
  std::string out;  // expected standard output ending ("" to skip)
  std::string err;  // expected standard error, whole
};

// Both programs are held to these same texts, gridjet included, and they are compared byte for
// byte: a change of wording in the programs has to be made here as well.
const std::string usage = "Usage: gridcasc scalingmask waveletmask multiplicity iteration ratio PhiatInt\n";
const std::string noopen = "Can not open files, exit!\n";
const std::string nomemory = "Could not allocate memery!\n";

// Each row is meant to break one thing and leave the rest valid, so that the expected message can
// come from one check alone. Status 255 is how an exit status of -1 reads back, since only its low
// eight bits survive; the rows refused for memory expect 1.
std::vector<BadCase> cases() {
  // The usual valid tail, multiplicity 1 and iteration 3, for rows whose fault lies in a file's
  // text.
  std::vector<std::string> std4 = {"scal.txt", "wav.txt", "1", "3"};
  // Puts the two mask names before the tail: {"1", "3", "1", "start.txt"} becomes the full six
  // arguments, with ratio 1 and a start file.
  auto args = [](std::vector<std::string> tail) {
    std::vector<std::string> a = {"scal.txt", "wav.txt"};
    a.insert(a.end(), tail.begin(), tail.end());
    return a;
  };
  // Adds the closing full stop itself, so the text passed as what must not end in one. The file
  // appears in the message as it was named on the command line.
  auto bad = [](const char* file, const std::string& what) {
    return "Bad input file \"" + std::string(file) + "\": " + what + ".\n";
  };
  // Near neighbours in the table pin different checks. 1500000000 fits in 32 bits but passes the
  // index limit 2^30 = 1073741824, while 99999999999 does not even fit and is reported as a number
  // out of range. Records count from 1. With multiplicity 2 a record needs 2 * 2 = 4 values, so
  // the row that gives three ends inside record 1.
  return {
      {"three arguments", hat, haar, "", {"scal.txt", "wav.txt", "1"}, 255, usage, ""},
      {"seven arguments", hat, haar, "", args({"1", "3", "1", "start.txt", "x"}), 255, usage, ""},
      {"missing scaling mask", "", haar, "", {"none.txt", "wav.txt", "1", "3"}, 255, noopen, ""},
      {"missing wavelet mask", hat, "", "", {"scal.txt", "none.txt", "1", "3"}, 255,
       "finish reading the scaling mask for refinable function vector.\n" + noopen, ""},
      {"missing start file", hat, haar, "", args({"1", "3", "1", "none.txt"}), 255, noopen, ""},
      {"multiplicity 0", hat, haar, "", args({"0", "3"}), 255, "",
       "Bad multiplicity \"0\": it must be an integer from 1 to 79.\n"},
      {"multiplicity text", hat, haar, "", args({"abc", "3"}), 255, "",
       "Bad multiplicity \"abc\": it must be an integer from 1 to 79.\n"},
      {"multiplicity 80", hat, haar, "", args({"80", "3"}), 255, "",
       "Bad multiplicity \"80\": it must be an integer from 1 to 79.\n"},
      {"iteration 0", hat, haar, "", args({"1", "0"}), 255, "",
       "Bad iteration \"0\": it must be an integer of at least 1.\n"},
      {"iteration negative", hat, haar, "", args({"1", "-3"}), 255, "",
       "Bad iteration \"-3\": it must be an integer of at least 1.\n"},
      {"ratio 0", hat, haar, "", args({"1", "3", "0"}), 255, "", "Bad ratio \"0\": it must be a non-zero integer.\n"},
      {"reversed scaling support", "2 0 0 2\n-1\n", haar, "", std4, 255, "",
       bad("scal.txt", "the box [2,0][0,2] has a high end below its low end")},
      {"reversed wavelet support", hat, "0 1 1 0\n-1\n", "", std4, 255, "",
       bad("wav.txt", "the box [0,1][1,0] has a high end below its low end")},
      {"support cut short", "0 2 0\n", haar, "", std4, 255, "",
       bad("scal.txt", "the file ends where its four box integers are due")},
      {"text in the support", "0 2 x 2\n-1\n", haar, "", std4, 255, "",
       bad("scal.txt", "text that is not a number where its four box integers are due")},
      {"support out of range", "0 1500000000 0 0\n-1\n", haar, "", std4, 255, "",
       bad("scal.txt", "the box [0,1500000000][0,0] reaches beyond the index range -1073741824..1073741824")},
      {"support beyond 32 bits", "0 2 0 99999999999\n-1\n", haar, "", std4, 255, "",
       bad("scal.txt", "a number out of range where its four box integers are due")},
      {"record beyond the box", "0 2 0 2\n3 0 1\n-1\n", haar, "", std4, 255, "",
       bad("scal.txt", "record 1 has the offsets (3, 0), outside the box [0,2][0,2]")},
      {"negative second offset", hat, "0 1 0 1\n0 0 1\n0 -1 1\n-1\n", "", std4, 255, "",
       bad("wav.txt", "record 2 has the offsets (0, -1), outside the box [0,1][0,1]")},
      {"record cut short", "0 2 0 2\n0 0\n", haar, "", std4, 255, "",
       bad("scal.txt", "the file ends where a value of record 1 is due")},
      {"second offset missing", "0 2 0 2\n0 0 1\n1\n", haar, "", std4, 255, "",
       bad("scal.txt", "the file ends where the second offset of record 2 is due")},
      {"text for a value", "0 2 0 2\n0 0 one\n-1\n", haar, "", std4, 255, "",
       bad("scal.txt", "text that is not a number where a value of record 1 is due")},
      {"text for an offset", "0 2 0 2\n0 0 1\nend\n", haar, "", std4, 255, "",
       bad("scal.txt", "text that is not a number where the first offset of record 2 is due")},
      {"r = 2 values short", "0 0 0 0\n0 0 1 0 0\n", "0 0 0 0\n-1\n", "", args({"2", "1"}), 255, "",
       bad("scal.txt", "the file ends where a value of record 1 is due")},
      {"start box reversed", hat, haar, "1 0 0 2\n-1\n", args({"1", "3", "1", "start.txt"}), 255, "",
       bad("start.txt", "the box [1,0][0,2] has a high end below its low end")},
      {"start record outside its box", hat, haar, "0 2 0 2\n1 3 0.5\n-1\n", args({"1", "3", "1", "start.txt"}), 255,
       "", bad("start.txt", "record 1 has the offsets (1, 3), outside the box [0,2][0,2]")},
      {"start value outside the grids", hat, haar, "-100 100 0 0\n0 0 0.5\n-1\n", args({"1", "2", "1", "start.txt"}),
       255, "", bad("start.txt", "the point (-100, 0) lies outside the level grids, which cover [-16,22][-16,22]")},
      {"start value cut short", hat, haar, "0 2 0 2\n1 1\n", args({"1", "3", "1", "start.txt"}), 255, "",
       bad("start.txt", "the file ends where a value of record 1 is due")},
      {"supports not enclosing 0", "1 2 0 0\n0 0 1\n-1\n", "0 0 0 0\n0 0 1\n-1\n", "", args({"1", "6"}), 255, "",
       "Level 1 covers [1,2][0,0], outside the level grids [16,80][-16,16]: the sums of the supports' ends must "
       "enclose 0 in each direction.\n"},
      {"start box read outside the grids", "0 0 0 0\n-1\n", "0 20 0 0\n-1\n", "-30 0 0 0\n-1\n",
       args({"1", "1", "1", "start.txt"}), 255, "",
       "Level 1 reads the cells [-20,0][0,0], outside the level grids [-16,36][-16,16]: the start values' box "
       "and the supports do not fit together.\n"},
      {"iteration too deep for 32 bits", point, point, "", args({"1", "31"}), 255, "",
       "The iteration 31 is too deep: the grid step 2^n must fit in 32 bits (n <= 30).\n"},
      // Boxes of one cell each, past 2^1024 at this depth: the memory plan counts them as one
      // sample each, not inf - inf, and the depth is what refuses the run.
      {"one-cell boxes beyond the doubles", point, "1 1 1 1\n0 0 1\n-1\n", "", args({"1", "1030"}), 255, "",
       "The iteration 1030 is too deep: the grid step 2^n must fit in 32 bits (n <= 30).\n"},
      {"iteration 9000", hat, haar, "", args({"1", "9000"}), 1, "", nomemory},
      {"iteration 12000", hat, haar, "", args({"1", "12000"}), 1, "", nomemory},
      // Level 39's grids would take some 10^22 bytes: beyond any machine, and memory is checked
      // before the depth.
      {"grids beyond any machine", hat, haar, "", args({"1", "40"}), 1, "", nomemory},
      {"mask beyond the machine", "0 200000000 0 200000000\n-1\n", haar, "", std4, 1, "", nomemory},
  };
}

// Returns void because ASSERT_GE leaves the function by a plain return; when it fires, the
// remaining cases are not run.
void runcases(const char* program) {
  for (const BadCase& c : cases()) {
    // Adds the case name to each failure below, since all rows share the same assertions.
    SCOPED_TRACE(c.name);
    // A fresh directory per case, so no mask or output of an earlier row can satisfy a later one.
    TempDir dir;
    // An empty text means the file is not created at all, which differs from creating an empty
    // file.
    if (!c.scal.empty()) writefile(dir.file("scal.txt"), c.scal);
    if (!c.wav.empty()) writefile(dir.file("wav.txt"), c.wav);
    if (!c.start.empty()) writefile(dir.file("start.txt"), c.start);
    // The programs write their samples into data and do not run without it. It has to exist here,
    // or a run could be refused for the missing directory instead of the bad input.
    mkdir(dir.file("data").c_str(), 0755);
    ProgramResult res = runprogram(program, c.args, dir.path);
    EXPECT_EQ(res.status, c.status);
    // Compared whole, so a row with an empty err also demands that standard error stays silent.
    EXPECT_EQ(res.err, c.err);
    if (!c.out.empty()) {
      // Guards the subtraction below: with a shorter output the unsigned difference would wrap and
      // substr would throw.
      ASSERT_GE(res.out.size(), c.out.size()) << res.out;
      // Only the ending is compared, because progress lines may come first, as when the scaling
      // mask is read before the wavelet mask turns out to be missing.
      EXPECT_EQ(res.out.substr(res.out.size() - c.out.size()), c.out);
    }
    EXPECT_TRUE(listdir(dir.file("data")).empty());
  }
}

TEST(BadInput, Gridcasc) { runcases(GRIDCASC); }
TEST(BadInput, Gridjet) { runcases(GRIDJET); }

// The end of the file where a record's first integer is due ends the records like -1.
TEST(BadInput, EndOfFileEndsTheRecords) {
  for (const char* program : {GRIDCASC, GRIDJET}) {
    TempDir dir;
    writefile(dir.file("a.txt"), hat);
    // Drops the last three characters, "-1" and its newline, so the text stops cleanly after the
    // record "2 2 0.25". A stop inside a record is refused instead, as the table above expects.
    writefile(dir.file("b.txt"), std::string(hat).substr(0, std::string(hat).size() - 3));
    writefile(dir.file("w.txt"), haar);
    mkdir(dir.file("data").c_str(), 0755);
    ProgramResult with = runprogram(program, {"a.txt", "w.txt", "1", "3"}, dir.path);
    // Has to be read before the second run, which writes to the same path in the same directory.
    std::string mat = readfile(dir.file("data/mat0.dat"));
    ProgramResult without = runprogram(program, {"b.txt", "w.txt", "1", "3"}, dir.path);
    EXPECT_EQ(with.status, 0);
    EXPECT_EQ(without.status, 0);
    EXPECT_EQ(without.out, with.out);
    // Multiplicity 1 gives a single component, so mat0.dat holds all the samples there are to
    // compare.
    EXPECT_EQ(readfile(dir.file("data/mat0.dat")), mat);
  }
}

}  // namespace
