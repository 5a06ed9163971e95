/*
 * Finds a thread count and a stack size from the environment or the system, and learns by creating
 * threads how many can exist together. Environment text passes through strict parsers, and text
 * they reject gives way to what the system reports. The trial gets its stack size from the same
 * lookup and holds its threads at a gate in the caller's frame, so they must be joined before that
 * frame goes.
 */
#include "threads/threads.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>
#include <vector>

namespace textio {
namespace {

// "size[B|K|M|G]", blanks around, kilobytes without a unit; -1 when not of that form.
double stacksetting(const char* text) {
  if (text == nullptr) return -1;
  char* end = nullptr;
  while (std::isspace(static_cast<unsigned char>(*text))) ++text;
  // Checked before strtod, which by itself would also take a sign, "inf" or "nan".
  if (!std::isdigit(static_cast<unsigned char>(*text))) return -1;
  double v = std::strtod(text, &end);
  while (std::isspace(static_cast<unsigned char>(*end))) ++end;
  double unit = 1024;
  switch (std::tolower(static_cast<unsigned char>(*end))) {
    case 'b': unit = 1; ++end; break;
    case 'k': unit = 1024; ++end; break;
    case 'm': unit = 1024.0 * 1024; ++end; break;
    case 'g': unit = 1024.0 * 1024 * 1024; ++end; break;
    default: break;
  }
  while (std::isspace(static_cast<unsigned char>(*end))) ++end;
  // Anything left after the unit rejects the text: "2 m" gives 2097152 and "512" gives 524288, but
  // "2mb" stops at the b and gives -1.
  return *end == '\0' ? v * unit : -1;
}

// The threads wait, asleep, until every one is created.
struct Gate {
  pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t opened = PTHREAD_COND_INITIALIZER;
  bool open = false;
};

void* waitatgate(void* arg) {
  Gate& g = *static_cast<Gate*>(arg);
  pthread_mutex_lock(&g.lock);
  while (!g.open) pthread_cond_wait(&g.opened, &g.lock);
  pthread_mutex_unlock(&g.lock);
  return nullptr;
}

// The numbers of "n[,n...]", each positive and decimal with blanks around; false when the text
// is of another form.
bool threadlist(const char* text, unsigned long& first) {
  bool head = true;
  for (;;) {
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    if (*text == '\0') return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long v = std::strtoul(text, &end, 10);
    // strtoul wraps "-2" round to a huge value, which the cast to long shows as negative; overflow
    // is seen through errno, hence cleared before each number.
    if (errno != 0 || end == text || long(v) <= 0) return false;
    // Written before the rest of the list is checked: "4,x" leaves 4 here and still returns false,
    // so first counts only on true.
    if (head) first = v;
    head = false;
    text = end;
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    if (*text == '\0') return true;
    if (*text != ',') return false;
    ++text;
  }
}

// The processors this thread may run on, else those online.
int processors() {
  // EINVAL means the mask is smaller than the kernel's, so the size doubles and the call is
  // repeated; another error goes to the online count.
  for (int count = 1024; count <= (1 << 20); count *= 2) {
    cpu_set_t* set = CPU_ALLOC(std::size_t(count));
    if (set == nullptr) break;
    const std::size_t size = CPU_ALLOC_SIZE(std::size_t(count));
    const int got = pthread_getaffinity_np(pthread_self(), size, set);
    const int n = got == 0 ? CPU_COUNT_S(size, set) : 0;
    CPU_FREE(set);
    if (got == 0 && n > 0) return n;
    if (got != EINVAL) break;
  }
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? int(std::min<long>(online, INT_MAX)) : 1;
}

}  // namespace

int giventhreads() {
  unsigned long first = 0;
  const char* text = std::getenv("OMP_NUM_THREADS");
  if (text != nullptr && threadlist(text, first)) return int(std::min<unsigned long>(first, INT_MAX));
  return processors();
}

void warnmalformedthreads() {
  unsigned long first = 0;
  const char* text = std::getenv("OMP_NUM_THREADS");
  if (text != nullptr && !threadlist(text, first))
    std::fputs("\nlibgomp: Invalid value for environment variable OMP_NUM_THREADS\n", stderr);
}

double threadstack() {
  for (const char* name : {"OMP_STACKSIZE", "GOMP_STACKSIZE"}) {
    double s = stacksetting(std::getenv(name));
    if (s > 0) return s;
  }
  pthread_attr_t attr;
  std::size_t size = 8u << 20;
  if (pthread_getattr_default_np(&attr) == 0) {
    pthread_attr_getstacksize(&attr, &size);
    pthread_attr_destroy(&attr);
  }
  return double(size);
}

int startablethreads(int wanted) {
  if (wanted <= 1) return 1;
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return 1;
  const double stack = threadstack();
  // Without either variable the attribute keeps the system default. The bound keeps the conversion
  // from double within std::size_t's range.
  if (std::getenv("OMP_STACKSIZE") || std::getenv("GOMP_STACKSIZE"))
    if (stack < 1e18 && pthread_attr_setstacksize(&attr, std::size_t(stack)) != 0) {
      pthread_attr_destroy(&attr);
      return 1;
    }
  Gate gate;
  std::vector<pthread_t> made;
  // Reserved before any thread exists, so push_back cannot throw while threads are waiting on the
  // gate.
  made.reserve(std::size_t(wanted - 1));
  for (int i = 1; i < wanted; ++i) {
    pthread_t t;
    // The first refusal ends the trial: with wanted 8 and the fifth creation failing, four were
    // made and the result is 5.
    if (pthread_create(&t, &attr, waitatgate, &gate) != 0) break;
    made.push_back(t);
  }
  pthread_attr_destroy(&attr);
  pthread_mutex_lock(&gate.lock);
  // Set under the lock, so a thread between its test and its wait cannot miss the broadcast; one
  // arriving later finds the gate open.
  gate.open = true;
  pthread_cond_broadcast(&gate.opened);
  pthread_mutex_unlock(&gate.lock);
  for (pthread_t t : made) pthread_join(t, nullptr);
  return 1 + int(made.size());
}

}  // namespace textio
