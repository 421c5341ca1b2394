// The immutable flag through the file-system ioctl (what chattr does).
#include "tests/common/immutable.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace keldan::testkit {

namespace {

// Turns the flag on in the constructor and off in the destructor, the latter only when setting it
// had worked.
bool setImmutable(const std::string& host, bool on) {
  const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  // The flags just read are changed in one bit and written back whole, so the entry's other flags
  // stay.
  flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
  done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return done;
}

}  // namespace

Immutable::Immutable(const std::string& hostPath) : host_(hostPath) {
  ok_ = setImmutable(host_, true);
}

Immutable::~Immutable() {
  if (ok_) setImmutable(host_, false);
}

}  // namespace keldan::testkit
