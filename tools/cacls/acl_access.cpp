// libacl reading and editing (see acl_access.h).
#include "tools/cacls/acl_access.h"

#include <acl/libacl.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "tools/cacls/account_grant.h"

namespace keldan::tools {
namespace {

// Reads and edits POSIX ACLs through libacl. Each public function first pins the object with a
// NoFollowObject, returns early with success for a link, and makes its ACL calls through the
// pinned path while that object lives. Reading turns the entries into AclItems; granting Everyone
// edits the "other" entry in place; granting an account converts the entries to PosixEntry, lets
// the account grant decide, and writes a newly built ACL or the mode bits. The deleter here gives
// libacl's memory back on every return path.
struct AclDeleter {
  void operator()(void* acl) const { acl_free(acl); }
};
using AclHandle = std::unique_ptr<struct __acl_ext, AclDeleter>;

// An id without an account entry is shown as its number, so the item still gets a name.
std::string userName(uid_t uid) {
  struct passwd* pw = getpwuid(uid);
  return pw ? pw->pw_name : std::to_string(uid);
}

std::string groupName(gid_t gid) {
  struct group* gr = getgrgid(gid);
  return gr ? gr->gr_name : std::to_string(gid);
}

// acl_get_perm gives 1 for a set bit, 0 for a clear one and -1 on error, so comparing with 1 makes
// a failed query count as a right not held.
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
  // Starts with all rights, so that an ACL without a mask entry limits nothing.
  unsigned mask = kPermRead | kPermWrite | kPermExecute;
  acl_entry_t entry;
  // acl_get_entry gives 1 for an entry, 0 at the end and -1 on error; the loop stops on both of
  // the latter.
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
        // Continues the entry loop, not just the switch: the mask is remembered but never listed
        // as an item.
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
    // acl_get_qualifier hands out allocated memory, which is the caller's to free once the name is
    // taken from it.
    if (qualifier) acl_free(qualifier);
    items.push_back(item);
  }
  // The mask is applied only after the whole ACL is read, since it may come after the entries it
  // limits. A named user with rw- under mask r-- is listed as r--; the owner and "other" are not
  // limited.
  for (AclItem& item : items) {
    if (item.tag == AclTag::User || item.tag == AclTag::OwningGroup || item.tag == AclTag::Group)
      item.perms &= mask;
  }
  return items;
}

// Replaces the rights of the "other" entry in the ACL held in memory; the caller still has to
// write it to the object. False when there is no such entry or a libacl call fails.
bool setOtherPerms(acl_t acl, unsigned perms) {
  acl_entry_t entry;
  for (int rc = acl_get_entry(acl, ACL_FIRST_ENTRY, &entry); rc == 1;
       rc = acl_get_entry(acl, ACL_NEXT_ENTRY, &entry)) {
    acl_tag_t tag;
    if (acl_get_tag_type(entry, &tag) != 0 || tag != ACL_OTHER) continue;
    acl_permset_t set;
    // Clearing first makes this a replacement: rwx with only read asked for ends as r--, not rwx.
    if (acl_get_permset(entry, &set) != 0 || acl_clear_perms(set) != 0) return false;
    if ((perms & kPermRead) && acl_add_perm(set, ACL_READ) != 0) return false;
    if ((perms & kPermWrite) && acl_add_perm(set, ACL_WRITE) != 0) return false;
    if ((perms & kPermExecute) && acl_add_perm(set, ACL_EXECUTE) != 0) return false;
    return acl_set_permset(entry, set) == 0;
  }
  return false;
}

// Reads errno as it stands, so it must be called right after the failure, before another call can
// change it.
std::string reason(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

// One object named without following a link at its end: the path of an O_PATH descriptor under
// /proc/self/fd reaches the object itself, so that the ACL calls (which follow links) can never be
// led to a link's target, even by a file swapped for a link after it was looked at.
class NoFollowObject {
 public:
  explicit NoFollowObject(const std::string& path) {
    // O_PATH needs no read permission on the object itself, and together with O_NOFOLLOW it opens
    // a link as the link instead of failing, which is what lets isLink answer.
    fd_ = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    // A failure leaves ok_ false; when only fstat failed, the destructor still closes the
    // descriptor.
    if (fd_ < 0 || ::fstat(fd_, &info_) != 0) return;
    ok_ = true;
    const std::string proc = "/proc/self/fd/" + std::to_string(fd_);
    struct stat seen;
    // Without /proc the path itself is used: the object was found no link just before.
    path_ = ::stat(proc.c_str(), &seen) == 0 && seen.st_ino == info_.st_ino ? proc : path;
  }
  ~NoFollowObject() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor a second time.
  NoFollowObject(const NoFollowObject&) = delete;
  NoFollowObject& operator=(const NoFollowObject&) = delete;

  bool ok() const { return ok_; }
  bool isLink() const { return S_ISLNK(info_.st_mode); }
  const struct stat& info() const { return info_; }
  // Valid only while this object lives: the path can contain the descriptor's number, which means
  // nothing after the close.
  const char* path() const { return path_.c_str(); }

 private:
  int fd_ = -1;
  bool ok_ = false;
  struct stat info_ {};
  std::string path_;
};

// Gives the entry exactly these rights, whatever it held before. The change is in memory only.
bool setPerms(acl_entry_t entry, unsigned perms) {
  acl_permset_t set;
  if (acl_get_permset(entry, &set) != 0 || acl_clear_perms(set) != 0) return false;
  if ((perms & kPermRead) && acl_add_perm(set, ACL_READ) != 0) return false;
  if ((perms & kPermWrite) && acl_add_perm(set, ACL_WRITE) != 0) return false;
  if ((perms & kPermExecute) && acl_add_perm(set, ACL_EXECUTE) != 0) return false;
  return acl_set_permset(entry, set) == 0;
}

// The entries of an access ACL in the grant's terms.
std::vector<PosixEntry> posixEntries(acl_t acl) {
  std::vector<PosixEntry> entries;
  acl_entry_t entry;
  for (int rc = acl_get_entry(acl, ACL_FIRST_ENTRY, &entry); rc == 1;
       rc = acl_get_entry(acl, ACL_NEXT_ENTRY, &entry)) {
    acl_tag_t tag;
    if (acl_get_tag_type(entry, &tag) != 0) continue;
    // Owner and owning group keep id 0, because their numbers come from the ObjectOwner passed
    // along with the entries.
    PosixEntry e;
    // The rights are kept as stored, not cut by the mask as in itemsOf: the grant needs the old
    // mask and the raw entries to work out the new ones.
    e.perms = entryPerms(entry);
    void* qualifier = nullptr;
    switch (tag) {
      case ACL_USER_OBJ:
        e.kind = EntryKind::Owner;
        break;
      case ACL_GROUP_OBJ:
        e.kind = EntryKind::OwningGroup;
        break;
      case ACL_MASK:
        e.kind = EntryKind::Mask;
        break;
      case ACL_OTHER:
        e.kind = EntryKind::Other;
        break;
      case ACL_USER:
        e.kind = EntryKind::User;
        qualifier = acl_get_qualifier(entry);
        if (qualifier) e.id = *static_cast<uid_t*>(qualifier);
        break;
      case ACL_GROUP:
        e.kind = EntryKind::Group;
        qualifier = acl_get_qualifier(entry);
        if (qualifier) e.id = *static_cast<gid_t*>(qualifier);
        break;
      default:
        continue;
    }
    if (qualifier) acl_free(qualifier);
    entries.push_back(e);
  }
  return entries;
}

// The entries of a mode without an ACL: owner, group and other.
std::vector<PosixEntry> modeEntries(mode_t mode) {
  // Mode 0640 gives owner rw-, group r-- and other nothing. The kPerm bits are taken to have the
  // same values as the mode's rwx bits.
  return {{EntryKind::Owner, 0, (mode >> 6) & 07u},
          {EntryKind::OwningGroup, 0, (mode >> 3) & 07u},
          {EntryKind::Other, 0, mode & 07u}};
}

acl_tag_t tagOf(EntryKind kind) {
  switch (kind) {
    case EntryKind::Owner:
      return ACL_USER_OBJ;
    case EntryKind::User:
      return ACL_USER;
    case EntryKind::OwningGroup:
      return ACL_GROUP_OBJ;
    case EntryKind::Group:
      return ACL_GROUP;
    case EntryKind::Mask:
      return ACL_MASK;
    case EntryKind::Other:
      return ACL_OTHER;
  }
  return ACL_OTHER;
}

// An access ACL made of the entries; nullptr when it cannot be built.
acl_t aclOf(const std::vector<PosixEntry>& entries) {
  // The handle owns the ACL through all the steps below, so each early return frees it.
  AclHandle acl(acl_init(static_cast<int>(entries.size())));
  if (!acl) return nullptr;
  acl_t raw = acl.get();
  for (const PosixEntry& e : entries) {
    acl_entry_t entry;
    if (acl_create_entry(&raw, &entry) != 0) return nullptr;
    // acl_create_entry may move the ACL and change raw. The handle lets go of the old pointer
    // without freeing it and takes the new one; a plain reset could free memory that is already
    // gone.
    acl.release();
    acl.reset(raw);
    if (acl_set_tag_type(entry, tagOf(e.kind)) != 0 || !setPerms(entry, e.perms)) return nullptr;
    if (e.kind == EntryKind::User) {
      // libacl reads the qualifier through a pointer to uid_t, or gid_t for a group, so the number
      // is first put into a variable of that type.
      uid_t uid = e.id;
      if (acl_set_qualifier(entry, &uid) != 0) return nullptr;
    } else if (e.kind == EntryKind::Group) {
      gid_t gid = e.id;
      if (acl_set_qualifier(entry, &gid) != 0) return nullptr;
    }
  }
  // acl_valid refuses, for example, named entries without a mask. On success the caller takes
  // ownership.
  return acl_valid(acl.get()) == 0 ? acl.release() : nullptr;
}

// `path` reaches the object, `shown` names it in errors.
bool grantAccess(const std::string& path, const std::string& shown, const struct stat& info,
                 unsigned perms, std::string& error) {
  AclHandle acl(acl_get_file(path.c_str(), ACL_TYPE_ACCESS));
  if (acl && setOtherPerms(acl.get(), perms) &&
      acl_set_file(path.c_str(), ACL_TYPE_ACCESS, acl.get()) == 0)
    return true;
  if (errno == ENOTSUP || errno == EOPNOTSUPP) {  // no ACLs here: the mode bits are the whole list
    // Only the last three bits are replaced, and setuid, setgid and sticky stay: 0750 with read
    // and execute becomes 0755.
    mode_t mode = (info.st_mode & 07777 & ~static_cast<mode_t>(07)) | perms;
    if (chmod(path.c_str(), mode) == 0) return true;
  }
  error = reason("cannot change the access list of", shown);
  return false;
}

bool grantDefault(const std::string& path, const std::string& shown, unsigned perms,
                  std::string& error) {
  AclHandle acl(acl_get_file(path.c_str(), ACL_TYPE_DEFAULT));
  // A folder without a default ACL yields an empty one, so its access ACL serves as the start. An
  // existing default ACL keeps its other entries.
  if (acl && acl_entries(acl.get()) == 0) acl.reset(acl_get_file(path.c_str(), ACL_TYPE_ACCESS));
  if (acl && setOtherPerms(acl.get(), perms) &&
      acl_set_file(path.c_str(), ACL_TYPE_DEFAULT, acl.get()) == 0)
    return true;
  error = reason("cannot set the inherited rights of", shown);
  return false;
}

}  // namespace

bool readObjectAcl(const std::string& hostPath, ObjectAcl& acl, std::string& error) {
  NoFollowObject object(hostPath);
  if (!object.ok()) {
    error = reason("cannot read", hostPath);
    return false;
  }
  // Old content is dropped so that it cannot mix with the new lists; when the open fails above,
  // acl is left untouched.
  acl = ObjectAcl{};
  if (object.isLink()) return true;  // a link lists no rights: its target is never read
  const struct stat& info = object.info();
  acl.isFolder = S_ISDIR(info.st_mode);
  AclHandle access(acl_get_file(object.path(), ACL_TYPE_ACCESS));
  if (!access) {
    error = reason("cannot read the access list of", hostPath);
    return false;
  }
  acl.access = itemsOf(access.get(), info);
  // Only folders have a default ACL. One that cannot be read leaves the defaults empty and is no
  // error.
  if (acl.isFolder) {
    AclHandle defaults(acl_get_file(object.path(), ACL_TYPE_DEFAULT));
    if (defaults) acl.defaults = itemsOf(defaults.get(), info);
  }
  return true;
}

bool grantEveryone(const std::string& hostPath, unsigned perms, std::string& error) {
  NoFollowObject object(hostPath);
  if (!object.ok()) {
    error = reason("cannot read", hostPath);
    return false;
  }
  if (object.isLink()) return true;  // links carry no rights of their own
  if (!grantAccess(object.path(), hostPath, object.info(), perms, error)) return false;
  // A file is finished after its access ACL; a folder succeeds only when the default ACL is set
  // too.
  return !S_ISDIR(object.info().st_mode) || grantDefault(object.path(), hostPath, perms, error);
}

bool grantAccount(const std::string& hostPath, const Account& who, unsigned granted,
                  std::string& error) {
  NoFollowObject object(hostPath);
  if (!object.ok()) {
    error = reason("cannot read", hostPath);
    return false;
  }
  if (object.isLink()) return true;  // a link is never followed, and has no rights of its own
  const struct stat& info = object.info();
  const bool folder = S_ISDIR(info.st_mode);
  // Read-only means that no class has a write bit: 0444 counts, 0464 does not. A folder never
  // counts.
  const unsigned needed =
      neededPerms(granted, folder, !folder && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0);
  const ObjectOwner owner{info.st_uid, info.st_gid};

  AclHandle current(acl_get_file(object.path(), ACL_TYPE_ACCESS));
  const bool aclsHere = current != nullptr;
  // Without a readable ACL, the mode's three classes stand in for the entries, so the same check
  // serves both cases.
  const std::vector<PosixEntry> entries =
      aclsHere ? posixEntries(current.get()) : modeEntries(info.st_mode);
  // Nothing has been written up to here, so an account that already holds the rights leaves the
  // object as it was.
  if (holdsPerms(entries, owner, who, needed)) return true;

  const std::vector<PosixEntry> changedEntries = withAccountGranted(entries, owner, who, needed);
  const std::string failure = "cannot give account " + std::to_string(who.uid) +
                              " the rights it needs on";
  if (who.uid == info.st_uid || !aclsHere) {
    // The owner's rights are the mode's owner bits; a file system without ACLs has only these.
    if (who.uid != info.st_uid) {
      // No system call failed here, so errno is set by hand for reason to turn into text.
      errno = ENOTSUP;
      error = reason(failure, hostPath);
      return false;
    }
    // Bits are only added: a folder of mode 0550 with full control needed becomes 0750. The group
    // bits, which show the mask when there is an ACL, stay as they are.
    const mode_t mode = (info.st_mode & 07777) | static_cast<mode_t>(needed << 6);
    if (chmod(object.path(), mode) == 0) return true;
    error = reason(failure, hostPath);
    return false;
  }
  // Null when the ACL could not be built. Otherwise one call replaces the whole access ACL, with
  // the new entry and its mask together.
  AclHandle changed(aclOf(changedEntries));
  if (changed && acl_set_file(object.path(), ACL_TYPE_ACCESS, changed.get()) == 0) return true;
  error = reason(failure, hostPath);
  return false;
}

}  // namespace keldan::tools
