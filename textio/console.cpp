#include "textio/console.h"

namespace textio {

Console& console() {
  // One per process, as standard output is: set before a run, not while one prints.
  static Console c;
  return c;
}

}  // namespace textio
