// The whole gridjet run; main() only calls it, and a harness can drive it in one process.
#pragma once

namespace gridjet {

int rungridjet(int argc, char** argv);

}  // namespace gridjet
