// The whole gridcasc run; main() only calls it, and a harness can drive it in one process.
#pragma once

namespace gridcasc {

int rungridcasc(int argc, char** argv);

}  // namespace gridcasc
