// libacl reading and editing (see acl_access.h).
#include "tools/cacls/acl_access.h"

#include <acl/libacl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/acl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace keldan::tools {
namespace {

struct AclDeleter {
  void operator()(void* acl) const { acl_free(acl); }
};
using AclHandle = std::unique_ptr<struct __acl_ext, AclDeleter>;

std::string userName(uid_t uid) {
  struct passwd* pw = getpwuid(uid);
  return pw ? pw->pw_name : std::to_string(uid);
}

std::string groupName(gid_t gid) {
  struct group* gr = getgrgid(gid);
  return gr ? gr->gr_name : std::to_string(gid);
}

unsigned entryPerms(acl_entry_t entry) {
  acl_permset_t set;
  if (acl_get_permset(entry, &set) != 0) return 0;
  return (acl_get_perm(set, ACL_READ) == 1 ? kPermRead : 0) |
         (acl_get_perm(set, ACL_WRITE) == 1 ? kPermWrite : 0) |
         (acl_get_perm(set, ACL_EXECUTE) == 1 ? kPermExecute : 0);
}

// The items of one ACL in its own order, group-class rights limited by the mask.
std::vector<AclItem> itemsOf(acl_t acl, const struct stat& info) {
  std::vector<AclItem> items;
  unsigned mask = kPermRead | kPermWrite | kPermExecute;
  acl_entry_t entry;
  for (int rc = acl_get_entry(acl, ACL_FIRST_ENTRY, &entry); rc == 1;
       rc = acl_get_entry(acl, ACL_NEXT_ENTRY, &entry)) {
    acl_tag_t tag;
    acl_get_tag_type(entry, &tag);
    AclItem item;
    item.perms = entryPerms(entry);
    void* qualifier = nullptr;
    switch (tag) {
      case ACL_USER_OBJ:
        item.tag = AclTag::Owner;
        item.name = userName(info.st_uid);
        break;
      case ACL_GROUP_OBJ:
        item.tag = AclTag::OwningGroup;
        item.name = groupName(info.st_gid);
        break;
      case ACL_OTHER:
        item.tag = AclTag::Other;
        break;
      case ACL_MASK:
        mask = item.perms;
        continue;
      case ACL_USER:
        qualifier = acl_get_qualifier(entry);
        item.tag = AclTag::User;
        item.name = qualifier ? userName(*static_cast<uid_t*>(qualifier)) : "?";
        break;
      case ACL_GROUP:
        qualifier = acl_get_qualifier(entry);
        item.tag = AclTag::Group;
        item.name = qualifier ? groupName(*static_cast<gid_t*>(qualifier)) : "?";
        break;
      default:
        continue;
    }
    if (qualifier) acl_free(qualifier);
    items.push_back(item);
  }
  for (AclItem& item : items) {
    if (item.tag == AclTag::User || item.tag == AclTag::OwningGroup || item.tag == AclTag::Group)
      item.perms &= mask;
  }
  return items;
}

bool setOtherPerms(acl_t acl, unsigned perms) {
  acl_entry_t entry;
  for (int rc = acl_get_entry(acl, ACL_FIRST_ENTRY, &entry); rc == 1;
       rc = acl_get_entry(acl, ACL_NEXT_ENTRY, &entry)) {
    acl_tag_t tag;
    if (acl_get_tag_type(entry, &tag) != 0 || tag != ACL_OTHER) continue;
    acl_permset_t set;
    if (acl_get_permset(entry, &set) != 0 || acl_clear_perms(set) != 0) return false;
    if ((perms & kPermRead) && acl_add_perm(set, ACL_READ) != 0) return false;
    if ((perms & kPermWrite) && acl_add_perm(set, ACL_WRITE) != 0) return false;
    if ((perms & kPermExecute) && acl_add_perm(set, ACL_EXECUTE) != 0) return false;
    return acl_set_permset(entry, set) == 0;
  }
  return false;
}

std::string reason(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

bool grantAccess(const std::string& path, const struct stat& info, unsigned perms,
                 std::string& error) {
  AclHandle acl(acl_get_file(path.c_str(), ACL_TYPE_ACCESS));
  if (acl && setOtherPerms(acl.get(), perms) &&
      acl_set_file(path.c_str(), ACL_TYPE_ACCESS, acl.get()) == 0)
    return true;
  if (errno == ENOTSUP || errno == EOPNOTSUPP) {  // no ACLs here: the mode bits are the whole list
    mode_t mode = (info.st_mode & 07777 & ~static_cast<mode_t>(07)) | perms;
    if (chmod(path.c_str(), mode) == 0) return true;
  }
  error = reason("cannot change the access list of", path);
  return false;
}

bool grantDefault(const std::string& path, unsigned perms, std::string& error) {
  AclHandle acl(acl_get_file(path.c_str(), ACL_TYPE_DEFAULT));
  if (acl && acl_entries(acl.get()) == 0) acl.reset(acl_get_file(path.c_str(), ACL_TYPE_ACCESS));
  if (acl && setOtherPerms(acl.get(), perms) &&
      acl_set_file(path.c_str(), ACL_TYPE_DEFAULT, acl.get()) == 0)
    return true;
  error = reason("cannot set the inherited rights of", path);
  return false;
}

}  // namespace

bool readObjectAcl(const std::string& hostPath, ObjectAcl& acl, std::string& error) {
  struct stat info;
  if (stat(hostPath.c_str(), &info) != 0) {
    error = reason("cannot read", hostPath);
    return false;
  }
  acl = ObjectAcl{};
  acl.isFolder = S_ISDIR(info.st_mode);
  AclHandle access(acl_get_file(hostPath.c_str(), ACL_TYPE_ACCESS));
  if (!access) {
    error = reason("cannot read the access list of", hostPath);
    return false;
  }
  acl.access = itemsOf(access.get(), info);
  if (acl.isFolder) {
    AclHandle defaults(acl_get_file(hostPath.c_str(), ACL_TYPE_DEFAULT));
    if (defaults) acl.defaults = itemsOf(defaults.get(), info);
  }
  return true;
}

bool grantEveryone(const std::string& hostPath, unsigned perms, std::string& error) {
  struct stat info;
  if (lstat(hostPath.c_str(), &info) != 0) {
    error = reason("cannot read", hostPath);
    return false;
  }
  if (S_ISLNK(info.st_mode)) return true;  // links carry no rights of their own
  if (!grantAccess(hostPath, info, perms, error)) return false;
  return !S_ISDIR(info.st_mode) || grantDefault(hostPath, perms, error);
}

}  // namespace keldan::tools
