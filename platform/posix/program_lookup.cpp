// Finding the program file a command line names: a Windows-form path is mapped to the host, a
// bare name is searched in the program's folder, the current folder and PATH, ignoring ASCII
// case. Starting the program is in process.cpp.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/paths.h"
#include "platform/posix/host_names.h"
#include "platform/posix/process_parts.h"

namespace keldan::platform {

namespace {

bool isRegularFile(const std::string& host) {
  struct stat st;
  return ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool hasExtension(const std::string& name) {
  size_t cut = name.find_last_of("\\/");
  std::string last = cut == std::string::npos ? name : name.substr(cut + 1);
  return last.find('.') != std::string::npos;
}

// The bare name in one folder, exactly or ignoring case, as a runnable file.
std::string findInFolder(const std::string& folder, const std::string& name) {
  std::string exact = (folder == "/" ? "" : folder) + "/" + name;
  if (isRegularFile(exact) && ::access(exact.c_str(), X_OK) == 0) return exact;
  std::string other = findEntryIgnoringCase(folder, name);
  if (other.empty()) return "";
  std::string candidate = (folder == "/" ? "" : folder) + "/" + other;
  return isRegularFile(candidate) && ::access(candidate.c_str(), X_OK) == 0 ? candidate : "";
}

std::vector<std::string> searchFolders() {
  std::vector<std::string> folders = {executableHostFolder(), currentHostFolder()};
  const char* path = std::getenv("PATH");
  std::string list = path ? path : "";
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    std::string folder = list.substr(start, end - start);
    folders.push_back(folder.empty() ? currentHostFolder() : folder);
    start = end + 1;
  }
  return folders;
}

}  // namespace

std::string findProgram(const std::string& name) {
  if (name.empty()) return "";
  std::vector<std::string> names = {name};
  if (!hasExtension(name)) names.push_back(name + ".exe");
  if (name.find_first_of("\\/:") != std::string::npos) {
    for (const auto& n : names) {
      std::string host = hostPath(n);
      if (!host.empty() && isRegularFile(host)) return host;
    }
    return "";
  }
  for (const auto& folder : searchFolders()) {
    for (const auto& n : names) {
      std::string found = findInFolder(folder, n);
      if (!found.empty()) return found;
    }
  }
  return "";
}

}  // namespace keldan::platform
