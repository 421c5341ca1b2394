// Search and copy of the UD file (see ud_fetch.h).
#include "boot/udtool/ud_fetch.h"

#include <algorithm>

namespace keldan::udtool {
namespace {

// Builds a search order of drives, copies the requested file from the first root that has it to
// the target drive, and reports the outcome in a FetchResult. Letters are folded to upper case
// before they are compared, so the INI's drive, the target and the drives present can be matched
// directly.
char upperLetter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

std::string rootPath(char drive, const std::string& name) {
  return std::string(1, drive) + ":\\" + name;
}

}  // namespace

// A path without a leading letter and colon, such as a UNC path, gives 0, which fetchUdFile takes
// as no preferred drive.
char driveOfPath(const std::string& path) {
  if (path.size() >= 2 && path[1] == ':') {
    char c = upperLetter(path[0]);
    if (c >= 'A' && c <= 'Z') return c;
  }
  return 0;
}

FetchResult fetchUdFile(const UdLoadRequest& request, char iniDrive, const DriveAccess& access) {
  FetchResult result;
  char target = upperLetter(request.targetDrive);
  result.target = rootPath(target, request.fileName);

  std::vector<char> order;
  iniDrive = upperLetter(iniDrive);
  std::vector<char> present = access.drives();
  for (char& c : present) c = upperLetter(c);
  std::sort(present.begin(), present.end());
  // With the INI on D, target X and drives C, D and X present, the order becomes D, C.
  if (iniDrive && iniDrive != target &&
      std::find(present.begin(), present.end(), iniDrive) != present.end())
    order.push_back(iniDrive);
  for (char c : present)
    if (c != target && c != iniDrive && std::find(order.begin(), order.end(), c) == order.end())
      order.push_back(c);

  for (char drive : order) {
    std::string candidate = rootPath(drive, request.fileName);
    if (!access.isFile(candidate)) continue;
    result.source = candidate;
    // A failed copy ends the search; later drives are not tried.
    if (!access.copyFile(candidate, result.target)) {
      result.message = "Cannot copy " + candidate + " to " + result.target;
      return result;
    }
    result.ok = true;
    result.message = "Copied " + candidate + " to " + result.target;
    return result;
  }
  // Nowhere else: a copy from an earlier run may already be in place.
  if (access.isFile(result.target)) {
    result.ok = true;
    result.source = result.target;
    result.message = result.target + " is already in place";
    return result;
  }
  result.message = "Cannot find " + request.fileName + " in the root of any drive";
  return result;
}

}  // namespace keldan::udtool
