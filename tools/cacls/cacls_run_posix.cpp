// Listing and granting over one object or a whole tree (see cacls_run_posix.h).
#include "tools/cacls/cacls_run_posix.h"

#include <grp.h>
#include <pwd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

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
  // The result says whether to continue, not whether the action worked; allOk keeps the latter for
  // the exit code.
  auto visit = [&](const std::string& path) {
    std::string error;
    if (action(path, error)) return true;
    err << "cacls: " << error << "\n";
    allOk = false;
    return request.continueOnError;
  };
  // The root comes before its contents, and the iterator likewise yields a folder before what is
  // in it.
  if (!visit(root)) return false;
  std::error_code ec;
  if (!request.recurse || !fs::is_directory(fs::symlink_status(root, ec))) return allOk;
  // A folder that cannot be read is an error, never skipped: its objects would keep their rights.
  fs::recursive_directory_iterator it(root, fs::directory_options::none, ec), end;
  // The iterator does not enter links to folders by default. After a failed step it equals end, so
  // only ec tells an error from a finished walk.
  for (; !ec && it != end; it.increment(ec)) {
    if (!visit(it->path().string())) return false;
  }
  if (ec) {
    err << "cacls: cannot walk " << platform::windowsPath(root) << ": " << ec.message() << "\n";
    return false;
  }
  return allOk;
}

bool listObject(const std::string& hostPath, std::ostream& out, std::string& error) {
  ObjectAcl acl;
  if (!readObjectAcl(hostPath, acl, error)) return false;
  out << formatListing(platform::windowsPath(hostPath), caclsEntries(acl));
  return true;
}

// The account a grant names: a user name, or a user number; with every group it is in.
bool resolveAccount(const std::string& name, Account& who, std::string& error) {
  // The name is tried first, so a user named "100" wins over user number 100.
  const struct passwd* pw = getpwnam(name.c_str());
  char* end = nullptr;
  const unsigned long number = std::strtoul(name.c_str(), &end, 10);
  // *end is the terminator only if the whole word was a number: "12ab" stops at "a". An empty name
  // also ends there, hence the separate test.
  if (!pw && !name.empty() && *end == '\0') pw = getpwuid(static_cast<uid_t>(number));
  // A full number without an account is accepted and becomes the uid as it stands.
  if (!pw && (name.empty() || *end != '\0')) {
    error = "no account named " + name;
    return false;
  }
  who = Account{};
  who.uid = pw ? pw->pw_uid : static_cast<unsigned>(number);
  if (!pw) return true;  // a number without a name: no groups to look up
  int count = 64;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  // When the array is too small, the call fails and sets count to the size needed: with 100 groups
  // the first try fails and the second fills 100. On success count is the number found, so the
  // unused tail is left out.
  while (getgrouplist(pw->pw_name, pw->pw_gid, groups.data(), &count) < 0)
    groups.resize(static_cast<size_t>(count));
  who.gids.assign(groups.begin(), groups.begin() + count);
  return true;
}

// One grant made ready for use on each object. `account` is filled only when `everyone` is false.
struct GrantTo {
  unsigned perms = 0;
  bool everyone = false;
  Account account;
};

bool grantObject(const std::string& hostPath, const std::vector<GrantTo>& grants,
                 std::ostream& out, std::string& error) {
  // Grants apply in the order given. A failure leaves the earlier ones in place and prints no
  // "processed" line.
  for (const GrantTo& grant : grants) {
    const bool done = grant.everyone ? grantEveryone(hostPath, grant.perms, error)
                                     : grantAccount(hostPath, grant.account, grant.perms, error);
    if (!done) return false;
  }
  std::error_code ec;
  bool folder = fs::is_directory(fs::symlink_status(hostPath, ec));
  out << (folder ? "processed dir: " : "processed file: ") << platform::windowsPath(hostPath)
      << "\n";
  return true;
}

}  // namespace

int runCacls(const CaclsRequest& request, std::ostream& out, std::ostream& err) {
  std::string root = platform::hostPath(request.path);
  std::error_code ec;
  if (root.empty() || !fs::exists(fs::symlink_status(root, ec))) {
    err << "cacls: " << request.path << ": the path does not exist\n";
    return 1;
  }
  ObjectAction action;
  if (request.grants.empty()) {
    action = [&](const std::string& path, std::string& error) {
      return listObject(path, out, error);
    };
  } else {
    std::vector<GrantTo> grants;
    // Accounts are resolved once, before any object is touched, so an unknown name changes
    // nothing.
    for (const CaclsGrant& grant : request.grants) {
      GrantTo to;
      to.perms = permsForRight(grant.right);
      to.everyone = isEveryone(grant);
      std::string error;
      if (!to.everyone && !resolveAccount(grant.trustee, to.account, error)) {
        err << "cacls: " << error << "\n";
        return 2;
      }
      grants.push_back(to);
    }
    // The grants are copied because the vector ends with this block, while the action runs later.
    // `out` belongs to the caller and outlives the action.
    action = [&out, grants](const std::string& path, std::string& error) {
      return grantObject(path, grants, out, error);
    };
  }
  return forEachObject(root, request, action, err) ? 0 : 1;
}

}  // namespace keldan::tools
