// The signals a program meets from its user and its limits. SIGINT, SIGTERM and SIGHUP remove
// the data files the run has not finished, say so in one line on standard error and then end
// the process by the same signal, so that the shell reports 130, 143 or 129. SIGXFSZ and SIGPIPE
// are ignored: a file past its size limit, or a closed pipe, is a write that fails with its
// reason (EFBIG, EPIPE) and takes the failing write's path.
#pragma once

namespace textio {

void catchsignals();

}  // namespace textio
