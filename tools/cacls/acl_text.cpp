// cacls listing text (see acl_text.h).
#include "tools/cacls/acl_text.h"

namespace keldan::tools {
namespace {

// The pointer refers into `items`; nullptr means no entry for that trustee. Rights are not
// compared.
const AclItem* findTrustee(const std::vector<AclItem>& items, const AclItem& wanted) {
  for (const AclItem& item : items) {
    if (sameTrustee(item, wanted)) return &item;
  }
  return nullptr;
}

std::string entryText(const AclItem& item, const std::string& flags) {
  std::string head = trusteeName(item) + ":" + flags;
  // FILE_EXECUTE goes on a second line, padded by the head's width: after "Everyone:" that is nine
  // blanks.
  if (item.perms == kPermExecute)
    return head + "(special access:)\n" + std::string(head.size(), ' ') + "FILE_EXECUTE";
  return head + rightText(item.perms);
}

}  // namespace

std::string rightText(unsigned perms) {
  bool r = perms & kPermRead, w = perms & kPermWrite, x = perms & kPermExecute;
  // Wider sets come first: read with execute (5) fails two tests and gives R.
  if (r && w && x) return "F";
  if (r && w) return "C";
  if (r) return "R";
  if (w) return "W";
  if (x) return "(special access:)";
  return "N";
}

std::vector<std::string> caclsEntries(const ObjectAcl& acl) {
  std::vector<std::string> entries;
  // Either way this is a temporary vector that lives until the function returns, so pointers into
  // it stay valid.
  const std::vector<AclItem>& defaults = acl.isFolder ? acl.defaults : std::vector<AclItem>{};
  for (const AclItem& item : acl.access) {
    const AclItem* inherited = findTrustee(defaults, item);
    bool inheritsSame = inherited && inherited->perms == item.perms;
    entries.push_back(entryText(item, inheritsSame ? "(OI)(CI)" : ""));
  }
  for (const AclItem& item : defaults) {
    const AclItem* own = findTrustee(acl.access, item);
    // Equal defaults were already listed above as "(OI)(CI)". Access rwx with default r-x gives F
    // there and "(OI)(CI)(IO)R" here.
    if (!own || own->perms != item.perms) entries.push_back(entryText(item, "(OI)(CI)(IO)"));
  }
  return entries;
}

std::string formatListing(const std::string& path, const std::vector<std::string>& entries) {
  std::string indent(path.size() + 1, ' ');
  std::string text = path;
  for (size_t i = 0; i < entries.size(); ++i) {
    std::string entry = entries[i];
    // The search resumes behind the inserted blanks. For a path of 4 characters the indent is 5.
    for (size_t nl = entry.find('\n'); nl != std::string::npos;
         nl = entry.find('\n', nl + 1 + indent.size()))
      entry.insert(nl + 1, indent);
    text += (i == 0 ? " " : indent) + entry + "\n";
  }
  if (entries.empty()) text += "\n";
  return text + "\n";
}

}  // namespace keldan::tools
