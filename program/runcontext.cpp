#include "program/runcontext.h"

#include <new>

namespace textio {
namespace {

// In the static block of thread storage: a module the interpreter loads would otherwise get it
// on first use in each thread, from an allocation whose failure ends the process.
[[gnu::tls_model("initial-exec")]] thread_local RunContext* bound = nullptr;

}  // namespace

RunContext& thisrun() {
  if (bound) return *bound;
  // Never destroyed: the exit handler of a program may still read it. In static storage, so that
  // its first use (startprogram, or the exit handler) allocates nothing.
  alignas(RunContext) static unsigned char storage[sizeof(RunContext)];
  static RunContext* own = new (storage) RunContext;
  return *own;
}

RunContext* boundrun() { return bound; }

RunScope::RunScope(RunContext& c) : before(bound) { bound = &c; }

RunScope::RunScope(RunContext* c) : before(bound) {
  if (c) bound = c;
}

RunScope::~RunScope() { bound = before; }

}  // namespace textio
