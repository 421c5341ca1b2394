// Listing and granting over one object or a whole tree on Windows (see cacls_run_win32.h).
#include "tools/cacls/cacls_run_win32.h"

#include <windows.h>

#include <vector>

#include "tools/cacls/acl_text.h"
#include "tools/cacls/acl_win32.h"
#include "platform/win32/utf16.h"

namespace keldan::tools {
namespace {

using ObjectAction = std::function<bool(const std::wstring& path, bool folder, std::string& error)>;

// Carries the request, action and error sink through the recursion. These members are references,
// so a Walk must not outlive what they refer to.
struct Walk {
  const CaclsRequest& request;
  const ObjectAction& action;
  const TextSink& err;
  bool allOk = true;

  // False when the walk must stop (an error without /c).
  bool visit(const std::wstring& path, bool folder) {
    std::string error;
    if (action(path, folder, error)) return true;
    err("cacls: " + error);
    allOk = false;
    // With /c the walk goes on and only allOk records the error.
    return request.continueOnError;
  }

  // The objects below `folder`; junctions and links are changed but not entered.
  bool below(const std::wstring& folder) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return true;
    bool go = true;
    do {
      const std::wstring name = data.cFileName;
      // Both names appear in folder listings; entering "." would recurse without end. `continue`
      // jumps to the loop condition, so the next entry is still fetched.
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      const bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      const bool isLink = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
      // The object is handled before its contents. A stop at any depth makes `go` false in each
      // caller up to the root.
      go = visit(path, isFolder) && (!isFolder || isLink || below(path));
    } while (go && FindNextFileW(find, &data));
    FindClose(find);
    return go;
  }
};

// Paths of up to three characters are kept, so "C:\" stays the drive's root; "C:" would mean its
// current folder. "C:\a\" becomes "C:\a".
std::wstring withoutTrailingSeparator(std::wstring path) {
  while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  return path;
}

}  // namespace

int runCaclsWindows(const CaclsRequest& request, const TextSink& out, const TextSink& err) {
  const std::wstring root = withoutTrailingSeparator(platform::toWide(request.path));
  // One query answers both whether the path exists and, further down, whether it is a folder.
  const DWORD attributes = GetFileAttributesW(root.c_str());
  if (root.empty() || attributes == INVALID_FILE_ATTRIBUTES) {
    err("cacls: " + request.path + ": the path does not exist");
    return 1;
  }
  // Every grant is checked before the first change, so a refused one leaves the tree as it was.
  for (const CaclsGrant& grant : request.grants) {
    if (isEveryone(grant)) continue;
    err("cacls: cannot grant rights to " + grant.trustee + ": only Everyone is supported here");
    return 2;
  }
  ObjectAction action;
  if (request.grants.empty()) {
    action = [&](const std::wstring& path, bool, std::string& error) {
      std::vector<std::string> entries;
      if (!readAclEntries(path, entries, error)) return false;
      out(formatListing(platform::fromWide(path), entries));
      return true;
    };
  } else {
    action = [&](const std::wstring& path, bool folder, std::string& error) {
      // Each grant replaces Everyone's previous right, so the last one counts.
      for (const CaclsGrant& grant : request.grants)
        if (!setEveryoneRight(path, folder, grant.right, error)) return false;
      out((folder ? "processed dir: " : "processed file: ") + platform::fromWide(path) + "\n");
      return true;
    };
  }
  Walk walk{request, action, err};
  const bool rootFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  // The result of below is not needed: allOk already holds the action's failures.
  if (walk.visit(root, rootFolder) && request.recurse && rootFolder) walk.below(root);
  return walk.allOk ? 0 : 1;
}

}  // namespace keldan::tools
