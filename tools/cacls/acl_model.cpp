// Trustee names and rights of the ACL model (see acl_model.h).
#include "tools/cacls/acl_model.h"

namespace keldan::tools {

// Turns an ACL item into its trustee text, compares the trustees of two items, and maps a cacls
// right to permission bits, all without shared state.
std::string trusteeName(const AclItem& item) {
  switch (item.tag) {
    case AclTag::Owner:
    case AclTag::User:
      return "Unix User\\" + item.name;
    case AclTag::OwningGroup:
    case AclTag::Group:
      return "Unix Group\\" + item.name;
    case AclTag::Other:
      return "Everyone";
  }
  return "";
}

// The tag counts too: a user and a group may have the same name, and the owner's entry differs
// from a named entry for the same user.
bool sameTrustee(const AclItem& a, const AclItem& b) { return a.tag == b.tag && a.name == b.name; }

// With just three bits to express a right, full control and change differ only in execute.
unsigned permsForRight(CaclsRight right) {
  switch (right) {
    case CaclsRight::Full:
      return kPermRead | kPermWrite | kPermExecute;
    case CaclsRight::Change:
      return kPermRead | kPermWrite;
    case CaclsRight::Write:
      return kPermWrite;
    case CaclsRight::Read:
      return kPermRead | kPermExecute;
    case CaclsRight::None:
      return 0;
  }
  return 0;
}

}  // namespace keldan::tools
