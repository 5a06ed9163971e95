/*
 * Turns a caught exception into the error a run's end reports, and gives each kind its name.
 */
#include "program/runerror.h"

#include <new>

namespace textio {

RunError memoryfailure() { return RunError(1, Kind::memory, "Could not allocate memery!"); }

RunError runerrorof(std::exception_ptr e) {
  try {
    // Rethrowing lets the catch clauses sort by type; e must not be null.
    std::rethrow_exception(e);
  } catch (const RunError& r) {
    return r;
  } catch (const std::bad_alloc&) {
    return memoryfailure();
  }
}

const char* kindname(Kind k) {
  switch (k) {
    case Kind::usage: return "usage";
    case Kind::argument: return "argument";
    case Kind::input: return "input";
    case Kind::notopened: return "notopened";
    case Kind::writefailed: return "writefailed";
    case Kind::memory: return "memory";
    case Kind::notvouched: return "notvouched";
  }
  // Reached only by a value outside the enumerators.
  return "input";
}

}  // namespace textio
