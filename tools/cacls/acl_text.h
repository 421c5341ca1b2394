// cacls's text form of an object's ACLs.
//
// One entry per trustee, "TRUSTEE:(flags)RIGHT". On a folder, an entry whose default ACL entry
// has the same rights is inherited by files and subfolders: "(OI)(CI)"; a default entry that
// differs (or has no access counterpart) is listed on its own as "(OI)(CI)(IO)" (inherit only).
// POSIX ACLs do not record where an entry came from, so every entry is explicit and "(ID)"
// never appears. Rights: rwx F, rw- C, r-x and r-- R, -wx and -w- W, --- N; --x has no cacls
// letter and shows as "(special access:)" followed by FILE_EXECUTE on the next line.
// The listing is the path, a blank and the first entry, then each further entry indented to
// the same column, then an empty line.
#pragma once
#include <string>
#include <vector>

#include "tools/cacls/acl_model.h"

namespace keldan::tools {

std::string rightText(unsigned perms);
std::vector<std::string> caclsEntries(const ObjectAcl& acl);
std::string formatListing(const std::string& path, const std::vector<std::string>& entries);

}  // namespace keldan::tools
