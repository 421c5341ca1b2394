// Listing and granting over one object or a whole tree (see cacls_run.h).
#include "tools/cacls/cacls_run.h"

#include <filesystem>
#include <functional>
#include <string>

#include "platform/paths.h"
#include "tools/cacls/acl_access.h"
#include "tools/cacls/acl_text.h"

namespace keldan::tools {
namespace {

namespace fs = std::filesystem;
using ObjectAction = std::function<bool(const std::string& hostPath, std::string& error)>;

// Runs the action on the root and, with /t, on every object below it (links are not followed).
bool forEachObject(const std::string& root, const CaclsRequest& request, const ObjectAction& action,
                   std::ostream& err) {
  bool allOk = true;
  // True means go on. With /c a failure still returns true, and only allOk remembers it for the
  // result.
  auto visit = [&](const std::string& path) {
    std::string error;
    if (action(path, error)) return true;
    err << "cacls: " << error << "\n";
    allOk = false;
    return request.continueOnError;
  };
  if (!visit(root)) return false;
  std::error_code ec;
  // symlink_status does not follow a link, so a root that links to a folder is visited but not
  // entered.
  if (!request.recurse || !fs::is_directory(fs::symlink_status(root, ec))) return allOk;
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
  // increment reports failure in ec and leaves the iterator at the end, so ec ends the loop and is
  // tested again after it.
  for (; !ec && it != end; it.increment(ec)) {
    if (!visit(it->path().string())) return false;
  }
  // A broken walk stops the run even with /c.
  if (ec) {
    err << "cacls: cannot walk " << platform::windowsPath(root) << ": " << ec.message() << "\n";
    return false;
  }
  return allOk;
}

bool listObject(const std::string& hostPath, std::ostream& out, std::string& error) {
  ObjectAcl acl;
  // The list is read in full before printing, so a failed object leaves no partial output.
  if (!readObjectAcl(hostPath, acl, error)) return false;
  out << formatListing(platform::windowsPath(hostPath), caclsEntries(acl));
  return true;
}

bool grantObject(const std::string& hostPath, const CaclsRequest& request, std::ostream& out,
                 std::string& error) {
  for (const CaclsGrant& grant : request.grants) {
    if (!grantEveryone(hostPath, permsForRight(grant.right), error)) return false;
  }
  std::error_code ec;
  // A link to a folder counts as a file here, since the link itself is examined.
  bool folder = fs::is_directory(fs::symlink_status(hostPath, ec));
  out << (folder ? "processed dir: " : "processed file: ") << platform::windowsPath(hostPath)
      << "\n";
  return true;
}

}  // namespace

int runCacls(const CaclsRequest& request, std::ostream& out, std::ostream& err) {
  std::string root = platform::hostPath(request.path);
  std::error_code ec;
  // A dangling link passes, because its own status is asked for.
  if (root.empty() || !fs::exists(fs::symlink_status(root, ec))) {
    err << "cacls: " << request.path << ": the path does not exist\n";
    return 1;
  }
  // The actions hold references to this call's arguments, which is enough because forEachObject
  // runs them before it returns.
  ObjectAction action;
  if (request.grants.empty()) {
    action = [&](const std::string& path, std::string& error) {
      return listObject(path, out, error);
    };
  } else {
    action = [&](const std::string& path, std::string& error) {
      return grantObject(path, request, out, error);
    };
  }
  return forEachObject(root, request, action, err) ? 0 : 1;
}

}  // namespace keldan::tools
