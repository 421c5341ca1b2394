// The single-instance rule on POSIX: an abstract UNIX socket named after the window class (or
// KELDAN_INSTANCE), bound for the life of the process. The holder listens on it and answers each
// connection with its description (the workspace it works on), from a thread of its own; a later
// start that cannot claim the name connects and reads that answer.
#include "platform/instance.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

namespace keldan::platform {

namespace {

std::string instanceName(const std::string& windowClass) {
  const char* over = std::getenv("KELDAN_INSTANCE");
  return (over && *over) ? over : windowClass;
}

socklen_t addressOf(const std::string& name, struct sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  const size_t length = std::min(name.size(), sizeof address.sun_path - 1);
  std::memcpy(address.sun_path + 1, name.data(), length);  // leading NUL: the abstract namespace
  return static_cast<socklen_t>(offsetof(struct sockaddr_un, sun_path) + 1 + length);
}

// Answers every connection with the description, for the life of the process.
void answerConnections(int fd, std::string description) {
  std::thread([fd, description] {
    for (;;) {
      const int peer = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (peer < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        return;
      }
      size_t done = 0;
      while (done < description.size()) {
        const ssize_t n =
            ::send(peer, description.data() + done, description.size() - done, MSG_NOSIGNAL);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
      ::close(peer);
    }
  }).detach();
}

}  // namespace

bool claimSingleInstance(const std::string& windowClass, const std::string& description) {
  static std::mutex guard;
  static std::set<std::string> held;  // names this process already holds
  const std::string name = instanceName(windowClass);
  std::lock_guard<std::mutex> lock(guard);
  if (held.count(name)) return true;
  struct sockaddr_un address;
  const socklen_t size = addressOf(name, address);
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  if (::bind(fd, reinterpret_cast<struct sockaddr*>(&address), size) != 0) {
    ::close(fd);
    return false;
  }
  held.insert(name);  // the socket stays open until the process ends
  if (::listen(fd, 4) == 0) answerConnections(fd, description);
  return true;
}

std::string runningInstance(const std::string& windowClass) {
  struct sockaddr_un address;
  const socklen_t size = addressOf(instanceName(windowClass), address);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return "";
  std::string answer;
  if (::connect(fd, reinterpret_cast<struct sockaddr*>(&address), size) == 0) {
    constexpr int kWaitMs = 1000;
    char buffer[4096];
    for (;;) {
      struct pollfd ready {
        fd, POLLIN, 0
      };
      if (::poll(&ready, 1, kWaitMs) <= 0) break;
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      answer.append(buffer, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  return answer;
}

}  // namespace keldan::platform
