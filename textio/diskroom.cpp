#include "textio/diskroom.h"

#include <cstdio>
#include <map>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace textio {
namespace {

// The directory that holds path: what precedes its last '/', or "." when it has none.
std::string directoryof(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

struct Volume {
  double need = 0;     // bytes of the planned files on it
  double free = 0;     // bytes it can still take, counting what truncation gives back
  std::string first;   // the first planned file on it, named in the message
};

}  // namespace

std::string bytestext(double bytes) {
  const char* units[] = {"kB", "MB", "GB", "TB", "PB", "EB"};
  if (bytes < 1000) return std::to_string(static_cast<long long>(bytes)) + " bytes";
  int u = -1;
  while (bytes >= 1000 && u < 5) {
    bytes /= 1000;
    ++u;
  }
  char text[32];
  std::snprintf(text, sizeof text, bytes < 10 ? "%.2f %s" : bytes < 100 ? "%.1f %s" : "%.0f %s", bytes, units[u]);
  return text;
}

std::string diskshortfall(const std::vector<PlannedFile>& files) {
  std::map<unsigned long long, Volume> volumes;
  for (const PlannedFile& f : files) {
    struct stat st;
    double reclaimed = 0;
    if (::stat(f.path.c_str(), &st) == 0) {
      if (!S_ISREG(st.st_mode)) continue;
      reclaimed = double(st.st_blocks) * 512.0;
    }
    std::string dir = directoryof(f.path);
    struct stat dst;
    struct statvfs vfs;
    if (::stat(dir.c_str(), &dst) != 0 || ::statvfs(dir.c_str(), &vfs) != 0) continue;
    Volume& v = volumes[static_cast<unsigned long long>(dst.st_dev)];
    if (v.first.empty()) {
      // The blocks available to unprivileged users: the blocks kept back for root are not
      // counted (on some volumes they cannot be written at all).
      v.free = double(vfs.f_bavail) * double(vfs.f_frsize);
      v.first = f.path;
    }
    v.free += reclaimed;
    // A file's last block is taken whole.
    v.need += f.bytes + double(vfs.f_frsize);
  }
  for (const auto& [dev, v] : volumes)
    if (v.need > v.free)
      return "Not enough room on the disk: the data files need " + bytestext(v.need) +
             ", and the file system that holds " + v.first + " has " + bytestext(v.free) + " free.";
  return "";
}

}  // namespace textio
