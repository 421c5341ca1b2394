// The ISO writer's machine access on POSIX (see host_files.h): lstat/readdir, pread with
// SEEK_DATA/SEEK_HOLE, a mkstemp file beside the target, rename. Paths in the Windows form and
// the hidden attribute go through the platform layer, names to code page 936 through iconv.
#include "tools/isowriter/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace keldan::iso {

// Files of 2 GiB and more and dates after 2038 on a 32-bit build too (the build's
// _FILE_OFFSET_BITS=64 and _TIME_BITS=64).
static_assert(sizeof(off_t) >= 8, "file offsets must be 64-bit (_FILE_OFFSET_BITS=64)");
static_assert(sizeof(time_t) >= 8, "times must be 64-bit (_TIME_BITS=64)");

namespace {

std::string reason() { return std::strerror(errno); }

// One entry, never following a link. False with no error for an entry that is gone (removed
// after its folder was listed); false with the reason for anything else the image cannot hold as
// it is: a link (its target may lie anywhere, and an image holds no links), an entry that is
// neither a file nor a folder, or one that cannot be looked at.
bool entryOf(const std::string& path, const std::string& name, HostEntry& entry,
             std::string& error) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) error = "cannot read " + path + ": " + reason();
    return false;
  }
  if (S_ISLNK(info.st_mode)) {
    error = path + " is a link: an image holds no links, and a link is never followed";
    return false;
  }
  if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) {
    error = path + " is neither a file nor a folder";
    return false;
  }
  entry.name = name;
  entry.folder = S_ISDIR(info.st_mode);
  entry.size = entry.folder ? 0 : static_cast<uint64_t>(info.st_size);
  entry.mtime = static_cast<int64_t>(info.st_mtime);
  entry.hidden = (platform::getAttributes(path) & platform::kAttrHidden) != 0;
  entry.identity = std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
  return true;
}

mode_t creationMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool listFolder(const std::string& path, std::vector<HostEntry>& entries, std::string& error) {
  DIR* dir = opendir(path.c_str());
  if (!dir) {
    error = "cannot read the folder " + path + ": " + reason();
    return false;
  }
  bool ok = true;
  errno = 0;
  while (dirent* d = readdir(dir)) {
    std::string name = d->d_name;
    HostEntry entry;
    if (name == "." || name == "..") continue;
    if (entryOf(path + "/" + name, name, entry, error)) {
      entries.push_back(entry);
    } else if (!error.empty()) {
      ok = false;
      break;
    }
    errno = 0;
  }
  if (ok && errno != 0) {
    error = "cannot read the folder " + path + ": " + reason();
    ok = false;
  }
  closedir(dir);
  return ok;
}

bool statPath(const std::string& path, HostEntry& entry, std::string& error) {
  size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (entryOf(path, name, entry, error)) return true;
  if (error.empty()) error = path + " does not exist";
  return false;
}

std::string resolvePath(const std::string& toolPath) { return platform::hostPath(toolPath); }

std::vector<std::string> commandArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

std::string ansiName(const std::string& utf8) { return platform::utf8ToCp936(utf8); }

int64_t hostClockSeconds() {
  static_assert(sizeof(time_t) >= 8, "the clock needs a 64-bit time_t on POSIX");
  return static_cast<int64_t>(::time(nullptr));
}

HostReader::~HostReader() {
  if (handle_ >= 0) close(static_cast<int>(handle_));
}

bool HostReader::open(const std::string& path, std::string& error) {
  path_ = path;
  // A file swapped for a link after the listing is refused (ELOOP), never followed.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  struct stat info;
  if (fd < 0 || fstat(fd, &info) != 0) {
    error = "cannot read " + path + ": " + reason();
    if (fd >= 0) close(fd);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {  // (O_NONBLOCK: a pipe put there in between never blocks)
    error = "cannot read " + path + ": not a file";
    close(fd);
    return false;
  }
  handle_ = fd;
  size_ = static_cast<uint64_t>(info.st_size);
  posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return true;
}

bool HostReader::read(char* buffer, size_t size, size_t& got, bool& hole, std::string& error) {
  int fd = static_cast<int>(handle_);
  got = 0;
  hole = false;
  if (position_ >= regionEnd_) {
    off_t data = lseek(fd, static_cast<off_t>(position_), SEEK_DATA);
    if (data < 0 && errno == ENXIO) {  // nothing but a hole up to the end
      regionIsHole_ = true;
      regionEnd_ = size_ > position_ ? size_ : position_;
    } else if (data > static_cast<off_t>(position_)) {
      regionIsHole_ = true;
      regionEnd_ = static_cast<uint64_t>(data);
    } else {
      off_t end = data < 0 ? -1 : lseek(fd, static_cast<off_t>(position_), SEEK_HOLE);
      regionIsHole_ = false;
      regionEnd_ = end > static_cast<off_t>(position_) ? static_cast<uint64_t>(end) : UINT64_MAX;
    }
  }
  if (regionIsHole_) {
    uint64_t left = regionEnd_ - position_;
    got = static_cast<size_t>(left < size ? left : size);
    hole = got > 0;
    position_ += got;
    return true;
  }
  uint64_t left = regionEnd_ - position_;
  size_t want = static_cast<size_t>(left < size ? left : size);
  ssize_t n;
  do {
    n = pread(fd, buffer, want, static_cast<off_t>(position_));
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    error = "cannot read " + path_ + ": " + reason();
    return false;
  }
  got = static_cast<size_t>(n);
  position_ += got;
  if (n == 0) regionEnd_ = position_;  // the end of the file
  return true;
}

bool HostReader::readAt(uint64_t offset, char* buffer, size_t size, std::string& error) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = pread(static_cast<int>(handle_), buffer + done, size - done,
                      static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = "cannot read " + path_ + " at byte " + std::to_string(offset + done) +
              (n < 0 ? ": " + reason() : ": the file ends there");
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

HostWriter::~HostWriter() { discard(); }

bool HostWriter::create(const std::string& targetPath, std::string& error) {
  discard();
  target_ = targetPath;
  std::string pattern = targetPath + ".part-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) {
    error = "cannot create a file beside " + targetPath + ": " + reason();
    return false;
  }
  handle_ = fd;
  tempPath_ = name.data();
  return true;
}

bool HostWriter::write(const char* data, size_t size, std::string& error) {
  while (size > 0) {
    ssize_t n = ::write(static_cast<int>(handle_), data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = "cannot write " + tempPath_ + ": " + reason();
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool HostWriter::skip(uint64_t size, std::string& error) {
  if (lseek(static_cast<int>(handle_), static_cast<off_t>(size), SEEK_CUR) >= 0) return true;
  error = "cannot write " + tempPath_ + ": " + reason();
  return false;
}

bool HostWriter::finish(uint64_t size, std::string& error) {
  int fd = static_cast<int>(handle_);
  handle_ = -1;
  bool ok = ftruncate(fd, static_cast<off_t>(size)) == 0 && fchmod(fd, creationMode()) == 0;
  if (close(fd) != 0) ok = false;
  if (!ok) error = "cannot finish " + tempPath_ + ": " + reason();
  return ok;
}

bool HostWriter::commit(std::string& error) {
  if (std::rename(tempPath_.c_str(), target_.c_str()) != 0) {
    error = "cannot rename the finished image to " + target_ + ": " + reason();
    return false;
  }
  tempPath_.clear();
  return true;
}

void HostWriter::discard() {
  if (handle_ >= 0) close(static_cast<int>(handle_));
  handle_ = -1;
  if (!tempPath_.empty()) unlink(tempPath_.c_str());
  tempPath_.clear();
}

}  // namespace keldan::iso
