#include "program/runcontext.h"

namespace textio {
namespace {

thread_local RunContext* bound = nullptr;

}  // namespace

RunContext& thisrun() {
  if (bound) return *bound;
  // Never destroyed: the exit handler of a program may still read it.
  static RunContext* own = new RunContext;
  return *own;
}

RunContext* boundrun() { return bound; }

RunScope::RunScope(RunContext& c) : before(bound) { bound = &c; }

RunScope::RunScope(RunContext* c) : before(bound) {
  if (c) bound = c;
}

RunScope::~RunScope() { bound = before; }

}  // namespace textio
