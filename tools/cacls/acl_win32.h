// An object's access list on Windows: its entries as cacls lists them (the DACL's allowed and
// denied entries in their order, trustees named "DOMAIN\Name" or by SID string), and Everyone's
// right set on it (edit: Everyone's own entries are replaced, the others kept; inherited by files
// and subfolders on a folder). Windows builds only.
#pragma once
#include <string>
#include <vector>

#include "tools/cacls/cacls_args.h"

namespace keldan::tools {

// entries: UTF-8. False with a one-line reason.
bool readAclEntries(const std::wstring& path, std::vector<std::string>& entries,
                    std::string& error);
bool setEveryoneRight(const std::wstring& path, bool folder, CaclsRight right, std::string& error);

}  // namespace keldan::tools
