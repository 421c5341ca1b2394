// The single-instance rule on POSIX: an abstract UNIX socket named after the window class (or
// KELDAN_INSTANCE), bound for the life of the process. Nothing is ever sent over it.
#include "platform/instance.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

namespace keldan::platform {

bool claimSingleInstance(const std::string& windowClass) {
  static std::mutex guard;
  static std::set<std::string> held;  // names this process already holds
  const char* over = std::getenv("KELDAN_INSTANCE");
  std::string name = (over && *over) ? over : windowClass;
  std::lock_guard<std::mutex> lock(guard);
  if (held.count(name)) return true;
  struct sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  size_t length = std::min(name.size(), sizeof address.sun_path - 1);
  std::memcpy(address.sun_path + 1, name.data(), length);  // leading NUL: the abstract namespace
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  socklen_t size = static_cast<socklen_t>(offsetof(struct sockaddr_un, sun_path) + 1 + length);
  if (::bind(fd, reinterpret_cast<struct sockaddr*>(&address), size) != 0) {
    ::close(fd);
    return false;
  }
  held.insert(name);  // the socket stays open until the process ends
  return true;
}

}  // namespace keldan::platform
