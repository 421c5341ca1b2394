// An object's POSIX ACLs as cacls sees them, and how POSIX entries map to cacls trustees.
//
// Trustees: the POSIX "other" class is "Everyone"; the owner and named users are
// "Unix User\NAME", the owning group and named groups "Unix Group\NAME" (the names Samba gives
// unmapped POSIX ids; a number when the id has no name). Rights of the group class are the
// effective ones (limited by the mask). Pure data; reading and writing is acl_access.h.
#pragma once
#include <string>
#include <vector>

#include "tools/cacls/cacls_args.h"

namespace keldan::tools {

constexpr unsigned kPermRead = 4, kPermWrite = 2, kPermExecute = 1;

enum class AclTag { Owner, User, OwningGroup, Group, Other };

struct AclItem {
  AclTag tag = AclTag::Other;
  std::string name;    // user or group name (empty for Other)
  unsigned perms = 0;  // kPerm* bits, effective
};

struct ObjectAcl {
  bool isFolder = false;
  std::vector<AclItem> access;
  std::vector<AclItem> defaults;  // folders only; empty when the folder has no default ACL
};

std::string trusteeName(const AclItem& item);
bool sameTrustee(const AclItem& a, const AclItem& b);

// POSIX permission bits for a cacls right: F rwx, C rw-, W -w-, R r-x, N ---.
unsigned permsForRight(CaclsRight right);

}  // namespace keldan::tools
