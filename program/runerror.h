// A run that cannot go on: the one error the libraries throw. It carries what the programs
// print and return (the message, the stream it goes to, the exit status) and what kind of
// failure it is, so that a caller other than a program (the Python module, the fuzz harness)
// can tell the failures apart without reading the message.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace textio {

enum class Kind {
  usage,        // the command line has the wrong number of arguments
  argument,     // an argument's value no run can use
  input,        // an input file's content, or a run its input makes impossible
  notopened,    // an input file or a data file that cannot be opened
  writefailed,  // a data file or the output that cannot be written or has no room
  memory,       // the memory the run needs is not there
  notvouched,   // phiatint finds no values it can vouch for
};

// Where a program prints the message: standard error, except for the two lines gridcasc and
// gridjet have always printed on standard output (their usage and "Can not open files, exit!").
enum class Stream { err, out };

struct RunError : std::exception {
  int status = -1;
  Kind kind = Kind::input;
  std::string message;  // one or more lines, without the last line break
  Stream stream = Stream::err;

  RunError(int s, Kind k, std::string m, Stream where = Stream::err)
      : status(s), kind(k), message(std::move(m)), stream(where) {}
  const char* what() const noexcept override { return message.c_str(); }
};

// The failure of a run that found no memory, as every program reports it.
RunError memoryfailure();

// What an exception that ended a run means: a RunError as it is, a failed allocation as
// memoryfailure(); anything else is rethrown.
RunError runerrorof(std::exception_ptr e);

// Kind's name, as the Python module gives it ("usage", "notopened", ...).
const char* kindname(Kind k);

}  // namespace textio
