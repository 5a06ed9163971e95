// The two allocation failures of the matrix storage keep their distinct texts: the index table
// (leading blank) and the matrices, each with status 1.
#include <gtest/gtest.h>

#include <tuple>

#include "linecasc/matrixsequence.h"
#include "memory/membudget.h"
#include "program/runerror.h"

using namespace linecasc;

TEST(MatrixSequence, IndexTableAndMatrixMessagesDiffer) {
  for (auto [first, last, r, message] : {std::tuple{1, 0, 1, " Could not allocate memery!"},
                                         std::tuple{0, 0, 1 << 20, "Could not allocate memery!"}}) {
    try {
      allocmatrixsequence(first, last, r);
      ADD_FAILURE() << "no failure for " << first << ".." << last << ", r = " << r;
    } catch (const textio::RunError& e) {
      EXPECT_EQ(e.status, 1);
      EXPECT_EQ(e.kind, textio::Kind::memory);
      EXPECT_EQ(e.message, message);
    }
  }
}

// A sequence books its bytes while it lives and gives them back when it goes.
TEST(MatrixSequence, BookedWhileItLives) {
  const double before = textio::memorybooked();
  {
    MatrixSequence s = allocmatrixsequence(-2, 4, 3);
    EXPECT_EQ(textio::memorybooked(), before + sequencebytes(7, 3));
    EXPECT_EQ(s.at(4) - s.at(-2), 6 * 9);
  }
  EXPECT_EQ(textio::memorybooked(), before);
}
