// Temporary output file beside the target, renamed into place when complete (see temp_output.h).
#include "tools/common/temp_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace keldan::tools {
namespace {

mode_t creationMode() {
  // umask can only be read by setting it, so it is put back at once. A mask of 022 gives 0644.
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

TempOutput::~TempOutput() { discard(); }

bool TempOutput::open(const std::string& targetHostPath, std::string& error) {
  discard();
  target_ = targetHostPath;
  // Same folder as the target, so that rename stays within one file system. mkstemp overwrites the
  // X's in place and needs a writable array.
  std::string pattern = targetHostPath + ".part-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  fd_ = mkstemp(name.data());
  if (fd_ < 0) {
    error = "cannot create a file beside " + targetHostPath + ": " + std::strerror(errno);
    return false;
  }
  tempPath_ = name.data();
  return true;
}

bool TempOutput::linkTo(const std::string& source) {
  if (fd_ < 0 || linked_) return false;
  const std::string linkName = tempPath_ + "-link";
  // link refuses an existing name, so the link gets its own name and then replaces the temporary
  // file. On failure that file stays open for writing.
  if (link(source.c_str(), linkName.c_str()) != 0) return false;
  if (std::rename(linkName.c_str(), tempPath_.c_str()) != 0) {
    unlink(linkName.c_str());
    return false;
  }
  close(fd_);
  fd_ = -1;
  linked_ = true;
  return true;
}

bool TempOutput::commit(std::string& error) {
  // A linked file shares its mode with the source, so no fchmod here.
  if (linked_) {
    linked_ = false;
    if (std::rename(tempPath_.c_str(), target_.c_str()) != 0) {
      error = "cannot rename the finished file to " + target_ + ": " + std::strerror(errno);
      discard();
      return false;
    }
    tempPath_.clear();
    return true;
  }
  if (fd_ < 0) {
    error = "no output file is open";
    return false;
  }
  int fd = fd_;
  fd_ = -1;
  // mkstemp creates the file for its owner only; this gives it the usual mode.
  if (fchmod(fd, creationMode()) != 0 || close(fd) != 0) {
    error = "cannot finish " + tempPath_ + ": " + std::strerror(errno);
    discard();
    return false;
  }
  if (std::rename(tempPath_.c_str(), target_.c_str()) != 0) {
    error = "cannot rename the finished file to " + target_ + ": " + std::strerror(errno);
    discard();
    return false;
  }
  // The name is gone after the rename; clearing it keeps discard from unlinking it.
  tempPath_.clear();
  return true;
}

void TempOutput::discard() {
  // Can be called repeatedly: each step resets the state it acts on.
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  linked_ = false;
  if (!tempPath_.empty()) unlink(tempPath_.c_str());
  tempPath_.clear();
}

}  // namespace keldan::tools
