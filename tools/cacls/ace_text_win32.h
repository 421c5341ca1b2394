// cacls's text for one Windows access-control entry, and the access masks a cacls right grants.
//
// An entry is "TRUSTEE:" + its inheritance flags in cacls's order, "(OI)" object inherit, "(CI)"
// container inherit, "(IO)" inherit only, "(ID)" inherited, + the right: F full control, C change,
// R read, W write, N a denying entry, "(special access:)" any other mask. Pure; the ACL itself is
// read and written by acl_win32.h.
#pragma once
#include <cstdint>
#include <string>

#include "tools/cacls/cacls_args.h"

namespace keldan::tools {

// The ACE header's flag bits (OBJECT_INHERIT_ACE 0x1, CONTAINER_INHERIT_ACE 0x2,
// INHERIT_ONLY_ACE 0x8, INHERITED_ACE 0x10) as cacls shows them.
std::string aceFlagsText(unsigned aceFlags);

// The right letter of an access mask (generic rights count as the file rights they map to).
std::string aceRightText(uint32_t mask, bool allowed);

// "TRUSTEE:(flags)RIGHT".
std::string aceEntry(const std::string& trustee, unsigned aceFlags, uint32_t mask, bool allowed);

// The file access mask of a cacls right (N: 0, which revokes the trustee's entries).
uint32_t rightMask(CaclsRight right);

}  // namespace keldan::tools
