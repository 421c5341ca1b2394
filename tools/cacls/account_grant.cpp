// The account grant on ACL entries (see account_grant.h).
#include "tools/cacls/account_grant.h"

#include <algorithm>

#include "tools/cacls/acl_model.h"

namespace keldan::tools {
namespace {

// Tests and grants permission bits for one account on a plain list of ACL entries, without
// touching a file. neededPerms trims the granted right to what the object calls for, holdsPerms
// checks that result against the entries, and withAccountGranted builds the list that satisfies
// the check. Both of the latter take the mask from maskOf, so a right counts as held only as far
// as the mask lets it through.
constexpr unsigned kAllPerms = kPermRead | kPermWrite | kPermExecute;

bool inGroup(const Account& who, unsigned gid) {
  return std::find(who.gids.begin(), who.gids.end(), gid) != who.gids.end();
}

bool isGroupClass(const PosixEntry& e) {
  return e.kind == EntryKind::User || e.kind == EntryKind::OwningGroup ||
         e.kind == EntryKind::Group;
}

unsigned maskOf(const std::vector<PosixEntry>& acl) {
  for (const PosixEntry& e : acl)
    if (e.kind == EntryKind::Mask) return e.perms;
  return kAllPerms;  // a minimal ACL has no mask: the group entry counts as it stands
}

bool covers(unsigned perms, unsigned needed) { return (perms & needed) == needed; }

}  // namespace

unsigned neededPerms(unsigned granted, bool folder, bool readOnlyFile) {
  if (folder) return granted;
  // Full control (rwx) becomes rw- on an ordinary file and r-- on a read-only one.
  unsigned needed = granted & ~kPermExecute;
  return readOnlyFile ? (needed & ~kPermWrite) : needed;
}

bool holdsPerms(const std::vector<PosixEntry>& acl, const ObjectOwner& owner,
                const Account& who, unsigned needed) {
  if (who.uid == 0) return true;
  const unsigned mask = maskOf(acl);
  // The owner's entry alone decides and the mask does not limit it: an owner with r-- is refused
  // write even when a group entry would allow it.
  if (who.uid == owner.uid) {
    for (const PosixEntry& e : acl)
      if (e.kind == EntryKind::Owner) return covers(e.perms, needed);
    return false;
  }
  // A named entry ends the search, also when it refuses.
  for (const PosixEntry& e : acl)
    if (e.kind == EntryKind::User && e.id == who.uid) return covers(e.perms & mask, needed);
  bool matchedGroup = false;
  for (const PosixEntry& e : acl) {
    const bool match = (e.kind == EntryKind::OwningGroup && inGroup(who, owner.gid)) ||
                       (e.kind == EntryKind::Group && inGroup(who, e.id));
    if (!match) continue;
    matchedGroup = true;
    // One group entry must cover everything needed: r-- from one group and -w- from another do not
    // add up to rw-.
    if (covers(e.perms & mask, needed)) return true;
  }
  if (matchedGroup) return false;
  for (const PosixEntry& e : acl)
    if (e.kind == EntryKind::Other) return covers(e.perms, needed);
  return false;
}

std::vector<PosixEntry> withAccountGranted(std::vector<PosixEntry> acl, const ObjectOwner& owner,
                                           const Account& who, unsigned needed) {
  if (who.uid == owner.uid) {
    for (PosixEntry& e : acl)
      if (e.kind == EntryKind::Owner) e.perms |= needed;
    return acl;
  }
  // The old mask has to be read before any entry changes, as the loop below cuts the entries with
  // it.
  const unsigned oldMask = maskOf(acl);
  bool named = false;
  for (PosixEntry& e : acl) {
    if (!isGroupClass(e)) continue;
    // With mask r--, a group stored as rwx becomes r--, so a mask widened to rw- for the account
    // does not bring its write right back.
    e.perms &= oldMask;  // what everyone of the group class holds stays as it was
    if (e.kind == EntryKind::User && e.id == who.uid) {
      e.perms |= needed;
      named = true;
    }
  }
  if (!named) acl.push_back({EntryKind::User, who.uid, needed});
  // The new mask is the union of the group class: group r-- and the account's rw- give rw-.
  unsigned mask = 0;
  for (const PosixEntry& e : acl)
    if (isGroupClass(e)) mask |= e.perms;
  bool hasMask = false;
  for (PosixEntry& e : acl) {
    if (e.kind != EntryKind::Mask) continue;
    e.perms = mask;
    hasMask = true;
  }
  if (!hasMask) acl.push_back({EntryKind::Mask, 0, mask});
  return acl;
}

}  // namespace keldan::tools
