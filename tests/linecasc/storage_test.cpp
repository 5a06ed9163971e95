// The two allocation failures of the matrix storage keep their distinct texts: the index table
// (leading blank) and the matrices, each with status 1.
#include <gtest/gtest.h>

#include "matrixsequence.h"

TEST(MatrixSequenceDeathTest, IndexTableAndMatrixMessagesDiffer) {
  EXPECT_EXIT(allocmatrixsequence(1, 0, 1), testing::ExitedWithCode(1), testing::Eq(" Could not allocate memery!\n"));
  EXPECT_EXIT(allocmatrixsequence(0, 0, 1 << 20), testing::ExitedWithCode(1),
              testing::Eq("Could not allocate memery!\n"));
}

TEST(MatrixSequence, ZeroFilledAndContiguous) {
  MatrixSequence s = allocmatrixsequence(0, 4, 3);
  EXPECT_EQ(s.at(4) - s.at(0), 4 * 9);
  for (int i = 0; i <= 4; ++i)
    for (int e = 0; e < 9; ++e) EXPECT_EQ(s.at(i)[e], 0.0);
}
