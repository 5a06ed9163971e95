/* A preload library that makes the N-th call of one function fail, once or from then on.
 *
 *   FAILCALL_FUNC  read, write, close, fclose, fflush, open, fopen, malloc, calloc, realloc,
 *                  mmap or pthread_create (unset: nothing fails, the calls are only counted)
 *   FAILCALL_AT    the 1-based index of the first failing call
 *   FAILCALL_MODE  once (default) or persistent
 *   FAILCALL_COUNTS  a file that gets "name count" lines for every function at exit
 *   FAILCALL_TRACE   set: the stack of the first failing call on standard error
 *   FAILCALL_LATER   set: count nothing until failcall_arm() is called (the Python driver calls
 *                    it through ctypes just before the module's call), and leave stdio alone
 *
 * glibc's stdio reads and writes through internal calls no preload can reach, so every stream
 * fopen opens, and standard output and error, are made cookie streams over the real
 * descriptor: their reads, writes and closes then pass through read, write and close here, and
 * fileno still gives the descriptor. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

enum { F_READ, F_WRITE, F_CLOSE, F_FCLOSE, F_FFLUSH, F_OPEN, F_FOPEN, F_MALLOC, F_CALLOC, F_REALLOC, F_MMAP,
       F_PTHREAD, F_COUNT };
static const char* const names[F_COUNT] = {"read",   "write",  "close",   "fclose", "fflush", "open",
                                           "fopen",  "malloc", "calloc",  "realloc", "mmap", "pthread_create"};

static int target = -1;
static long failat = 0;
static int persistent = 0;
static int armed = 0;
static int programmode = 0;
static long calls[F_COUNT];

extern void* __libc_malloc(size_t);
extern void* __libc_calloc(size_t, size_t);
extern void* __libc_realloc(void*, size_t);

static FILE* (*real_fopen)(const char*, const char*);
static int (*real_fclose)(FILE*);
static int (*real_fflush)(FILE*);
static int (*real_pthread_create)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

/* For the Python driver, through ctypes. */
void failcall_arm(void);
void failcall_disarm(void);
long failcall_count(const char* name);

/* True when this call of function f is to fail. */
static int trace = 0;
static int fails(int f) {
  if (!__atomic_load_n(&armed, __ATOMIC_ACQUIRE)) return 0;
  long n = __atomic_add_fetch(&calls[f], 1, __ATOMIC_RELAXED);
  if (f != target) return 0;
  const int failing = persistent ? n >= failat : n == failat;
  if (failing && trace && (n == failat || trace > 1)) {
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), 2);
  }
  return failing;
}

void failcall_arm(void) { __atomic_store_n(&armed, 1, __ATOMIC_RELEASE); }
/* Nothing fails or is counted any more (the Python driver, once the module's call returned). */
void failcall_disarm(void) { __atomic_store_n(&armed, 0, __ATOMIC_RELEASE); }
long failcall_count(const char* name) {
  for (int f = 0; f < F_COUNT; ++f)
    if (strcmp(names[f], name) == 0) return __atomic_load_n(&calls[f], __ATOMIC_RELAXED);
  return -1;
}

/* ---- the system calls ---- */

static ssize_t sysread(int fd, void* buf, size_t n) { return syscall(SYS_read, fd, buf, n); }
static ssize_t syswrite(int fd, const void* buf, size_t n) { return syscall(SYS_write, fd, buf, n); }

ssize_t read(int fd, void* buf, size_t n) {
  if (fails(F_READ)) { errno = EIO; return -1; }
  return sysread(fd, buf, n);
}

ssize_t write(int fd, const void* buf, size_t n) {
  if (fails(F_WRITE)) { errno = EIO; return -1; }
  return syswrite(fd, buf, n);
}

int close(int fd) {
  if (fails(F_CLOSE)) { syscall(SYS_close, fd); errno = EIO; return -1; }
  return (int)syscall(SYS_close, fd);
}

static int openflags(const char* path, int flags, mode_t mode) {
  return (int)syscall(SYS_openat, AT_FDCWD, path, flags, mode);
}

int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = va_arg(ap, mode_t);
    va_end(ap);
  }
  if (fails(F_OPEN)) { errno = EACCES; return -1; }
  return openflags(path, flags, mode);
}
int open64(const char* path, int flags, ...) __attribute__((alias("open")));

void* mmap(void* addr, size_t len, int prot, int flags, int fd, off_t off) {
  if (fails(F_MMAP)) { errno = ENOMEM; return MAP_FAILED; }
  return (void*)syscall(SYS_mmap, addr, len, prot, flags, fd, off);
}
void* mmap64(void* addr, size_t len, int prot, int flags, int fd, off_t off) __attribute__((alias("mmap")));

/* ---- the allocator ---- */

void* malloc(size_t n) {
  if (fails(F_MALLOC)) { errno = ENOMEM; return NULL; }
  return __libc_malloc(n);
}

void* calloc(size_t k, size_t n) {
  if (fails(F_CALLOC)) { errno = ENOMEM; return NULL; }
  return __libc_calloc(k, n);
}

void* realloc(void* p, size_t n) {
  if (fails(F_REALLOC)) { errno = ENOMEM; return NULL; }
  return __libc_realloc(p, n);
}

/* ---- threads ---- */

int pthread_create(pthread_t* t, const pthread_attr_t* attr, void* (*start)(void*), void* arg) {
  if (fails(F_PTHREAD)) return EAGAIN;
  return real_pthread_create(t, attr, start, arg);
}

/* ---- stdio over the descriptors ---- */

enum { slots = 256 };
static FILE* slotfile[slots];
static int slotfd[slots];
static pthread_mutex_t slotlock = PTHREAD_MUTEX_INITIALIZER;

static ssize_t cookieread(void* c, char* buf, size_t n) { return read((int)(long)c, buf, n); }
static ssize_t cookiewrite(void* c, const char* buf, size_t n) {
  ssize_t w = write((int)(long)c, buf, n);
  return w < 0 ? 0 : w; /* stdio's cookie convention: 0 is an error */
}
static int cookieseek(void* c, off64_t* pos, int whence) {
  off64_t p = (off64_t)syscall(SYS_lseek, (int)(long)c, *pos, whence);
  if (p < 0) return -1;
  *pos = p;
  return 0;
}
static int cookieclose(void* c) { return close((int)(long)c); }

static FILE* wrapfd(int fd, const char* mode) {
  cookie_io_functions_t io = {cookieread, cookiewrite, cookieseek, cookieclose};
  FILE* f = fopencookie((void*)(long)fd, mode, io);
  if (!f) return NULL;
  pthread_mutex_lock(&slotlock);
  for (int i = 0; i < slots; ++i)
    if (!slotfile[i]) { slotfile[i] = f; slotfd[i] = fd; break; }
  pthread_mutex_unlock(&slotlock);
  return f;
}

static void unslot(FILE* f) {
  pthread_mutex_lock(&slotlock);
  for (int i = 0; i < slots; ++i)
    if (slotfile[i] == f) slotfile[i] = NULL;
  pthread_mutex_unlock(&slotlock);
}

int fileno(FILE* f) {
  int fd = -2;
  pthread_mutex_lock(&slotlock);
  for (int i = 0; i < slots; ++i)
    if (slotfile[i] == f) fd = slotfd[i];
  pthread_mutex_unlock(&slotlock);
  return fd != -2 ? fd : fileno_unlocked(f);
}

static int modeflags(const char* mode) {
  int plus = strchr(mode, '+') != NULL;
  int flags = O_CLOEXEC * (strchr(mode, 'e') != NULL);
  switch (mode[0]) {
    case 'r': return flags | (plus ? O_RDWR : O_RDONLY);
    case 'w': return flags | (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    case 'a': return flags | (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
  }
  return -1;
}

FILE* fopen(const char* path, const char* mode) {
  if (fails(F_FOPEN)) { errno = EMFILE; return NULL; }
  if (!programmode && !__atomic_load_n(&armed, __ATOMIC_ACQUIRE)) return real_fopen(path, mode);
  int flags = modeflags(mode);
  if (flags < 0) { errno = EINVAL; return NULL; }
  int fd = openflags(path, flags, 0666);
  if (fd < 0) return NULL;
  FILE* f = wrapfd(fd, mode);
  if (!f) syscall(SYS_close, fd);
  return f;
}
FILE* fopen64(const char* path, const char* mode) __attribute__((alias("fopen")));

int fclose(FILE* f) {
  const int failing = fails(F_FCLOSE);
  unslot(f);
  int r = real_fclose(f);
  if (failing) { errno = EIO; return EOF; }
  return r;
}

int fflush(FILE* f) {
  if (fails(F_FFLUSH)) { errno = EIO; return EOF; }
  return real_fflush(f);
}

/* ---- set-up and the counts at exit ---- */

__attribute__((constructor)) static void setup(void) {
  real_fopen = (FILE * (*)(const char*, const char*)) dlsym(RTLD_NEXT, "fopen");
  real_fclose = (int (*)(FILE*))dlsym(RTLD_NEXT, "fclose");
  real_fflush = (int (*)(FILE*))dlsym(RTLD_NEXT, "fflush");
  real_pthread_create = (int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*))dlsym(RTLD_NEXT, "pthread_create");
  const char* func = getenv("FAILCALL_FUNC");
  const char* at = getenv("FAILCALL_AT");
  const char* mode = getenv("FAILCALL_MODE");
  for (int f = 0; func && f < F_COUNT; ++f)
    if (strcmp(func, names[f]) == 0) target = f;
  failat = at ? atol(at) : 0;
  persistent = mode && strcmp(mode, "persistent") == 0;
  if (getenv("FAILCALL_TRACE")) {
    void* frames[4];
    backtrace(frames, 4); /* loads the unwinder now, not inside a failing call */
    trace = strcmp(getenv("FAILCALL_TRACE"), "all") == 0 ? 2 : 1;
  }
  if (getenv("FAILCALL_LATER")) return;
  programmode = 1;
  /* Standard output as the C library would buffer it: by lines on a terminal, else in blocks;
     standard error unbuffered. */
  FILE* out = wrapfd(1, "w");
  FILE* err = wrapfd(2, "w");
  if (out) { setvbuf(out, NULL, isatty(1) ? _IOLBF : _IOFBF, BUFSIZ); stdout = out; }
  if (err) { setvbuf(err, NULL, _IONBF, 0); stderr = err; }
  failcall_arm();
}

__attribute__((destructor)) static void report(void) {
  const char* path = getenv("FAILCALL_COUNTS");
  if (!path) return;
  int fd = openflags(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return;
  char line[64];
  for (int f = 0; f < F_COUNT; ++f) {
    int n = snprintf(line, sizeof line, "%s %ld\n", names[f], __atomic_load_n(&calls[f], __ATOMIC_RELAXED));
    syswrite(fd, line, (size_t)n);
  }
  syscall(SYS_close, fd);
}
