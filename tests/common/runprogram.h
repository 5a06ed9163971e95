// Running a built program in a directory of its own and reading back what it left.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

struct ProgramResult {
  int status = -1;  // exit status 0..255, or 1000 + signal number when killed
  std::string out, err;
};

// A fresh empty directory under the system's temporary directory, removed by ~TempDir.
struct TempDir {
  std::string path;
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string file(const std::string& name) const { return path + "/" + name; }
};

// Runs program with args in directory cwd, standard input empty; standard output and error
// are captured. With filelimit >= 0 no file it writes may grow beyond that many bytes (a write
// past it fails with EFBIG); with memlimit >= 0 its address space is limited to that many bytes.
ProgramResult runprogram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& cwd, long filelimit = -1, long memlimit = -1);

// program with args started in cwd on the given standard input, output and error; prepare, when
// given, runs in the child just before the exec (limits, signal actions). waitchild waits for it:
// the exit status, or 1000 + signal number.
pid_t startchild(const std::string& program, const std::vector<std::string>& args, const std::string& cwd, int infd,
                 int outfd, int errfd, const std::function<void()>& prepare = {});
int waitchild(pid_t pid);

// The same with standard output and error on the given descriptors (a device, a pipe, a
// terminal); returns the exit status, or 1000 + signal number.
int runattached(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                int outfd, int errfd, long filelimit = -1, long memlimit = -1);

// A resource limit for the program, soft and hard: setrlimit's resource and its value.
struct Limit {
  int resource;
  long value;
};

// runprogram under the given limits, with every signal at its default action (a file-size
// limit sends SIGXFSZ unless the program ignores it). With quiet, standard output goes to
// /dev/null (no file the limits apply to) and out stays empty.
ProgramResult runlimited(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                         const std::vector<Limit>& limits, bool quiet = false);

std::string readfile(const std::string& path);
void writefile(const std::string& path, const std::string& text);
bool fileexists(const std::string& path);
// Names in a directory, sorted; empty when it does not exist.
std::vector<std::string> listdir(const std::string& path);

// "" when equal, else the first line where they differ (both versions): keeps failures short.
std::string firstdifference(const std::string& got, const std::string& want);

// printf into a std::string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// A parameter's name as a test name: letters and digits kept, anything else an underscore.
std::string testname(const char* name);
