// The two allocation failures of the matrix storage keep their distinct texts: the index table
// (leading blank) and the matrices, each with status 1.
#include <gtest/gtest.h>

#include "matrixsequence.h"
#include "membudget.h"

TEST(MatrixSequenceDeathTest, IndexTableAndMatrixMessagesDiffer) {
  EXPECT_EXIT(allocmatrixsequence(1, 0, 1), testing::ExitedWithCode(1), testing::Eq(" Could not allocate memery!\n"));
  EXPECT_EXIT(allocmatrixsequence(0, 0, 1 << 20), testing::ExitedWithCode(1),
              testing::Eq("Could not allocate memery!\n"));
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
