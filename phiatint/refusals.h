// phiatint's refusals of input it cannot use, each ending the run with its message: shared by
// the program and the Python module.
#pragma once

#include <string>

#include "phiatint/values/intoperator.h"
#include "phiatint/mask/latticemask.h"
#include "program/runerror.h"
#include "memory/storage.h"

namespace phiatint {

// A RunError with the message "phiatint: <text>.": of kind notvouched for status 2, else input;
// or of the kind given.
[[noreturn]] void fail(int status, const std::string& text);
[[noreturn]] void fail(int status, textio::Kind kind, const std::string& text);

// A value as the messages print it ("%.6g").
std::string number(double v);

// More unknowns at the integer points than a dense solver takes.
void checkintsize(const IntPoints& pts);

// An operator at the integer points whose scale hides the eigenvalue 1 (status 2).
void checkoperatorscale(double scale);

// More unknowns on the transition operator's window than a dense solver takes; else their count.
long long checktransitionsize(const LatticeMask& P);

// The analysis's dense matrices, booked against the run's memory budget while the booking
// lives: the operator at the integer points with its eigenvalues and its values' system, and
// the transition operator on its symmetric sequences with its two Schur forms and their
// reordering. Counted at 48 bytes per squared unknown of each: measured at the peak, 37 bytes per
// squared transition unknown (tensor B-splines of 289 to 2401 unknowns, the integer points'
// share included). memoryfailure() ("Could not allocate memery!", status 1) where they would not
// fit, before the large ones are formed.
textio::Booking bookdensematrices(long long transitionunknowns, long long intunknowns);

}  // namespace phiatint
