// A grant to one account on POSIX, decided on the entries of an object's access ACL: what the
// account needs, whether it already holds that, and the entries after the grant.
//
// The access-rights repair on Linux gives the running user what it needs to change and remove
// every file of a tree, and nothing to anyone else: nothing when the account already can (its own
// files, root), the owner's entry when it owns the object, else a named entry for it. Everyone
// else keeps the rights they had. Pure data; reading and writing the ACL is acl_access.h.
#pragma once
#include <vector>

namespace keldan::tools {

enum class EntryKind { Owner, User, OwningGroup, Group, Mask, Other };

struct PosixEntry {
  EntryKind kind = EntryKind::Other;
  unsigned id = 0;     // the user or group number of a named entry
  unsigned perms = 0;  // kPerm* bits of acl_model.h, as stored
  bool operator==(const PosixEntry& o) const {
    return kind == o.kind && id == o.id && perms == o.perms;
  }
};

struct Account {
  unsigned uid = 0;
  std::vector<unsigned> gids;  // every group the account is in
};

struct ObjectOwner {
  unsigned uid = 0, gid = 0;
};

// What the account needs over an object for the granted right: a folder the right as it is (read,
// write and execute for full control: list, add and remove entries); a file the right without
// execute, and without write when the file is read-only (no write bit at all: the Windows
// read-only attribute, which a grant must not clear).
unsigned neededPerms(unsigned granted, bool folder, bool readOnlyFile);

// True when the account holds every one of `needed` by the POSIX ACL check (root always does).
bool holdsPerms(const std::vector<PosixEntry>& acl, const ObjectOwner& owner,
                const Account& who, unsigned needed);

// The entries after giving the account `needed`: the owner's entry when it owns the object, else
// its named entry (made when missing). The mask then holds the account's rights, and every other
// entry of the group class is cut to what the old mask let through, so that no one else gains a
// right (a minimal ACL gets its mask here).
std::vector<PosixEntry> withAccountGranted(std::vector<PosixEntry> acl, const ObjectOwner& owner,
                                           const Account& who, unsigned needed);

}  // namespace keldan::tools
