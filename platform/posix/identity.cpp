// Folder, machine and random identities on POSIX: stat's device and inode, the machine-id file,
// getrandom(2).
#include "platform/identity.h"

#include <sys/random.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>

#include "platform/paths.h"

namespace keldan::platform {

FolderIdentity folderIdentity(const std::string& path) {
  FolderIdentity id;
  if (path.empty()) return id;
  const std::string host = hostPath(path);
  struct stat st;
  if (host.empty() || ::stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return id;
  id.known = true;
  id.volume = static_cast<uint64_t>(st.st_dev);
  id.file = static_cast<uint64_t>(st.st_ino);
  return id;
}

namespace {

// The first line of a file when it is printable ASCII (at most 128 characters); "" otherwise.
std::string printableFirstLine(const char* file) {
  std::ifstream in(file, std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line) || line.size() > 128) return "";
  for (char c : line)
    if (c <= 0x20 || c >= 0x7f) return "";
  return line;
}

}  // namespace

std::string machineIdentity() {
  for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::string id = printableFirstLine(file);
    if (!id.empty()) return id;
  }
  return "";
}

std::string randomIdentity() {
  unsigned char bytes[16];
  size_t have = 0;
  while (have < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + have, sizeof bytes - have, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return "";
    have += static_cast<size_t>(n);
  }
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  for (unsigned char b : bytes) {
    text += kHex[b >> 4];
    text += kHex[b & 15];
  }
  return text;
}

}  // namespace keldan::platform
