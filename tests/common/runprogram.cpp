/*
 * Forks and execs a program, waits for it, and returns its exit status with what it wrote; small
 * helpers beside it handle files, directories and text for test messages. The two capturing runs
 * send output to files in a TempDir and read them back after the child has ended, so a talkative
 * program cannot stall on a full pipe. Limits and signal actions are set in the child between fork
 * and exec, which leaves the test process's own untouched.
 */
#include "tests/common/runprogram.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "mwtest.XXXXXX").string();
  // mkdtemp writes the real name over the X's in tmpl, so the buffer must be writable.
  if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path = tmpl;
}

TempDir::~TempDir() {
  // The error_code overload does not throw on a failed removal, which would be fatal in a
  // destructor; the error is dropped.
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

pid_t startchild(const std::string& program, const std::vector<std::string>& args, const std::string& cwd, int infd,
                 int outfd, int errfd, const std::function<void()>& prepare) {
  pid_t pid = ::fork();
  if (pid == 0) {
    // Changing directory first means a relative program path is looked up from cwd. _exit skips
    // the exit handlers and stdio buffers copied from the parent.
    if (::chdir(cwd.c_str()) != 0) ::_exit(127);
    ::dup2(infd, 0);
    ::dup2(outfd, 1);
    ::dup2(errfd, 2);
    if (prepare) prepare();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  return pid;
}

int waitchild(pid_t pid) {
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  // A child killed by signal 9 gives 1009, which no exit status can equal.
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 1000 + WTERMSIG(wstatus);
}

namespace {

// The child's standard input: empty.
int emptyinput() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

}  // namespace

int runattached(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                int outfd, int errfd, long filelimit, long memlimit) {
  const int in = emptyinput();
  const pid_t pid = startchild(program, args, cwd, in, outfd, errfd, [&] {
    // Ignored signals stay ignored across exec, so a write past the limit fails instead of killing
    // the program. Zero is a real limit; negative means none.
    if (filelimit >= 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      struct rlimit lim{rlim_t(filelimit), rlim_t(filelimit)};
      ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    if (memlimit >= 0) {
      struct rlimit lim{rlim_t(memlimit), rlim_t(memlimit)};
      ::setrlimit(RLIMIT_AS, &lim);
    }
  });
  ::close(in);
  return waitchild(pid);
}

ProgramResult runprogram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& cwd, long filelimit, long memlimit) {
  TempDir capture;
  std::string outpath = capture.file("out"), errpath = capture.file("err");
  int out = ::open(outpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  int err = ::open(errpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ProgramResult res;
  res.status = runattached(program, args, cwd, out, err, filelimit, memlimit);
  ::close(out);
  ::close(err);
  res.out = readfile(outpath);
  res.err = readfile(errpath);
  return res;
}

ProgramResult runlimited(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                         const std::vector<Limit>& limits, bool quiet) {
  TempDir capture;
  std::string outpath = quiet ? "/dev/null" : capture.file("out"), errpath = capture.file("err");
  int out = ::open(outpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  int err = ::open(errpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ProgramResult res;
  const int in = emptyinput();
  res.status = waitchild(startchild(program, args, cwd, in, out, err, [&] {
    // Exec resets handlers but keeps ignored signals ignored, so a SIG_IGN inherited from the test
    // process has to be undone here.
    for (int sig : {SIGXFSZ, SIGPIPE, SIGINT, SIGTERM, SIGHUP}) ::signal(sig, SIG_DFL);
    for (const Limit& l : limits) {
      struct rlimit lim{rlim_t(l.value), rlim_t(l.value)};
      // 126 tells a refused limit apart from 127, the failed chdir or exec.
      if (::setrlimit(l.resource, &lim) != 0) ::_exit(126);
    }
  }));
  ::close(in);
  ::close(out);
  ::close(err);
  if (!quiet) res.out = readfile(outpath);
  res.err = readfile(errpath);
  return res;
}

std::string readfile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writefile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

bool fileexists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

std::vector<std::string> listdir(const std::string& path) {
  std::vector<std::string> names;
  std::error_code ec;
  // For a missing directory the ec overload gives the end iterator, so the loop makes no pass.
  // Directory order is unspecified, hence the sort.
  for (const auto& e : std::filesystem::directory_iterator(path, ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string format(const char* fmt, ...) {
  va_list ap, ap2;
  va_start(ap, fmt);
  // The first vsnprintf only measures and uses up ap, so the second needs its own copy. For "%d"
  // with 42, n is 2, the buffer has 3 bytes to fit the terminator, and the resize drops it.
  va_copy(ap2, ap);
  int n = std::vsnprintf(nullptr, 0, fmt, ap);
  va_end(ap);
  std::string s(std::size_t(n) + 1, '\0');
  std::vsnprintf(s.data(), s.size(), fmt, ap2);
  va_end(ap2);
  s.resize(std::size_t(n));
  return s;
}

std::string firstdifference(const std::string& got, const std::string& want) {
  if (got == want) return "";
  std::size_t line = 1, start = 0, i = 0;
  for (; i < got.size() && i < want.size() && got[i] == want[i]; ++i)
    if (got[i] == '\n') ++line, start = i + 1;
  auto lineat = [&](const std::string& s) {
    std::size_t end = s.find('\n', start);
    std::string l = start <= s.size() ? s.substr(start, end == std::string::npos ? std::string::npos : end - start) : "";
    return l.size() > 300 ? l.substr(0, 300) + "..." : l;
  };
  return format("line %zu differs (sizes %zu and %zu):\n got: [%s]\nwant: [%s]", line, got.size(), want.size(),
                lineat(got).c_str(), lineat(want).c_str());
}

std::string testname(const char* name) {
  std::string n;
  for (const char* p = name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return n;
}
