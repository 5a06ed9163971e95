// The whole linecasc run; main() only calls it, and a harness can drive it in one process.
#pragma once

namespace linecasc {

int runlinecasc(int argc, char** argv);

}  // namespace linecasc
