// Starting the built program with its standard streams in files, and the small file helpers
// the tests compare with.
#include "runprogram.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

ScratchDir::ScratchDir() {
  // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string; it then
  // holds the name of the created directory.
  std::string pattern = (std::filesystem::temp_directory_path() / "linecasc-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  dir = pattern;
}

ScratchDir::~ScratchDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

RunResult runlinecasc(const ScratchDir& dir, const std::vector<std::string>& args, long filelimit) {
  std::vector<std::string> words{LINECASC_PATH};
  words.insert(words.end(), args.begin(), args.end());
  // These pointers refer into the strings of words, which must stay unchanged until execv; the
  // closing null marks the end of the list.
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  const std::string outpath = dir.path(".stdout"), errpath = dir.path(".stderr");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // The program runs in the scratch directory: relative paths in args lie there.
    int in = open("/dev/null", O_RDONLY);
    int out = open(outpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // _exit ends the child without running the parent's exit handlers or flushing its copied stdio
    // buffers a second time. Status 127 thus stands for a failed setup as well as a failed execv.
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
        chdir(dir.dir.c_str()) != 0)
      _exit(127);
    // The limit and the ignored signal both survive execv. The limit also covers the captured
    // output and error files.
    if (filelimit >= 0) {
      // Writes past the limit then fail with EFBIG instead of raising SIGXFSZ.
      signal(SIGXFSZ, SIG_IGN);
      struct rlimit lim{rlim_t(filelimit), rlim_t(filelimit)};
      setrlimit(RLIMIT_FSIZE, &lim);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  RunResult res;
  res.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  res.out = readfile(outpath);
  res.err = readfile(errpath);
  // Both texts are in memory by now, so the directory keeps only what the program itself left.
  std::filesystem::remove(outpath);
  std::filesystem::remove(errpath);
  return res;
}

void writefile(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
}

std::string readfile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

bool fileexists(const std::string& path) { return std::filesystem::exists(path); }

std::string firstdifference(const std::string& expected, const std::string& actual) {
  if (expected == actual) return "";
  // start is the offset of the current line in both texts, since everything before i is equal. For
  // "a\nb" against "a\nc" the loop stops at i = 2 with line = 2 and start = 2, giving "b" and "c".
  std::size_t line = 1, start = 0;
  std::size_t i = 0;
  while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) {
    if (expected[i] == '\n') ++line, start = i + 1;
    ++i;
  }
  // A text that ends before this line shows as <end>: "a\n" against "a\nb" gives <end> and "b".
  // Without a closing newline, substr runs to the end of the text.
  auto lineat = [start](const std::string& s) {
    std::size_t end = s.find('\n', start);
    return start >= s.size() ? std::string("<end>") : s.substr(start, end - start);
  };
  return "line " + std::to_string(line) + ": expected \"" + lineat(expected) + "\", got \"" + lineat(actual) + "\"";
}
