// POSIX mapping of Windows-form paths: drive Z: is the host root, both separators split, "." and
// ".." fold lexically, and each component is found exactly or else ignoring ASCII case.
// It does not read or write file contents (files.cpp does).
#include "platform/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <vector>

#include "platform/common/path_safety.h"
#include "platform/posix/host_names.h"

namespace keldan::platform {

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool hostEntryExists(const std::string& hostName) {
  struct stat st;
  return ::lstat(hostName.c_str(), &st) == 0;
}

// The components of a path below the root, "." and ".." folded; ".." at the root stays there.
std::vector<std::string> foldedComponents(const std::string& text) {
  std::vector<std::string> parts;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isSeparator(text[i])) ++i;
    size_t start = i;
    while (i < text.size() && !isSeparator(text[i])) ++i;
    std::string part = text.substr(start, i - start);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  return parts;
}

std::string joinHost(const std::vector<std::string>& parts) {
  if (parts.empty()) return "/";
  std::string out;
  for (const auto& p : parts) out += "/" + p;
  return out;
}

// Turns a Windows- or host-form path into an absolute host-form text (not yet resolved).
// False for a drive other than Z:.
bool absoluteHostText(const std::string& path, std::string& out) {
  std::string rest = path;
  if (rest.size() >= 2 && rest[1] == ':' && isalpha(static_cast<unsigned char>(rest[0]))) {
    if (rest[0] != 'Z' && rest[0] != 'z') return false;
    rest = rest.substr(2);
    if (rest.empty() || !isSeparator(rest[0])) rest = currentHostFolder() + "/" + rest;
  } else if (rest.empty() || !isSeparator(rest[0])) {
    rest = currentHostFolder() + "/" + rest;
  }
  out = rest;
  return true;
}

}  // namespace

std::string currentHostFolder() {
  std::vector<char> buffer(PATH_MAX);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return "/";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

std::string findEntryIgnoringCase(const std::string& hostFolder, const std::string& name) {
  DIR* dir = ::opendir(hostFolder.c_str());
  if (dir == nullptr) return "";
  std::string found;
  while (struct dirent* entry = ::readdir(dir)) {
    if (equalsIgnoringAsciiCase(entry->d_name, name)) {
      found = entry->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

bool equalsIgnoringAsciiCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  }
  return true;
}

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string hostPath(const std::string& path) {
  std::string text;
  if (!absoluteHostText(path, text)) return "";
  std::vector<std::string> parts = foldedComponents(text);
  std::string exact = joinHost(parts);
  if (hostEntryExists(exact)) return exact;
  std::string resolved;
  size_t i = 0;
  for (; i < parts.size(); ++i) {
    std::string candidate = resolved + "/" + parts[i];
    if (!hostEntryExists(candidate)) {
      std::string other = findEntryIgnoringCase(resolved.empty() ? "/" : resolved, parts[i]);
      if (other.empty()) break;  // missing: this and the rest keep the caller's spelling
      candidate = resolved + "/" + other;
    }
    resolved = candidate;
  }
  for (; i < parts.size(); ++i) resolved += "/" + parts[i];
  return resolved.empty() ? "/" : resolved;
}

bool fitsPathLimit(const std::string& path) {
  // The host form is the text itself, "Z:" dropped (a lookup ignoring letter case keeps every
  // length), so no folder is read here.
  std::string text;
  if (path.empty() || !absoluteHostText(path, text)) return false;
  return text.size() < PATH_MAX;
}

std::string windowsPath(const std::string& hostName) {
  std::string absolute = hostName;
  if (absolute.empty() || absolute[0] != '/') absolute = currentHostFolder() + "/" + absolute;
  std::string out = "Z:";
  for (char c : absolute) out += (c == '/') ? '\\' : c;
  if (out == "Z:") out += '\\';
  return out;
}

std::string shortPathName(const std::string& path) {
  if (path.empty() || breaksCommandLines(path)) return "";
  std::string host = hostPath(path);
  if (host.empty() || !hostEntryExists(host)) return "";
  return path;
}

std::string spelledOnDisk(const std::string& path) {
  std::string host = hostPath(path);
  return host.empty() ? path : windowsPath(host);
}

std::string longPathName(const std::string& path) {
  std::string host = hostPath(path);
  if (host.empty() || !hostEntryExists(host)) return "";
  std::string out = windowsPath(host);
  bool trailing = !path.empty() && isSeparator(path.back());
  if (trailing && out.back() != '\\') out += '\\';
  return out;
}

std::string executableHostPath() {
  std::vector<char> buffer(PATH_MAX);
  for (;;) {
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return "";
    if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), n);
    buffer.resize(buffer.size() * 2);
  }
}

std::string executableHostFolder() {
  std::string exe = executableHostPath();
  size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : exe.substr(0, slash);
}

std::string executablePath() {
  std::string exe = executableHostPath();
  return exe.empty() ? "" : windowsPath(exe);
}

std::string windowsFolder() { return ""; }

std::string currentFolder() { return windowsPath(currentHostFolder()); }

bool setCurrentFolder(const std::string& path) {
  std::string host = hostPath(path);
  return !host.empty() && ::chdir(host.c_str()) == 0;
}

}  // namespace keldan::platform
