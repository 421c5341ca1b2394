// readAclEntries and setEveryoneRight on the Win32 security calls (see acl_win32.h).
#include "tools/cacls/acl_win32.h"

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include "tools/cacls/ace_text_win32.h"
#include "platform/win32/utf16.h"

namespace keldan::tools {
namespace {

// The security descriptor and DACL of a file object, released with it.
struct FileDacl {
  // `dacl` points into the block that `descriptor` owns, so only the descriptor is freed. A copy
  // of this struct would free it twice.
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  PACL dacl = nullptr;
  ~FileDacl() {
    if (descriptor) LocalFree(descriptor);
  }
  DWORD read(const std::wstring& path) {
    // The error code is the return value, not GetLastError. Called once per object, since a second
    // read would drop the first descriptor unfreed.
    return GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                 nullptr, &dacl, nullptr, &descriptor);
  }
};

std::string trusteeName(PSID sid) {
  wchar_t name[256], domain[256];
  DWORD nameSize = 256, domainSize = 256;
  SID_NAME_USE use;
  // On success domainSize no longer counts the terminator. Everyone has an empty domain, and the
  // test keeps it from showing as "\Everyone".
  if (LookupAccountSidW(nullptr, sid, name, &nameSize, domain, &domainSize, &use))
    return domainSize == 0 || domain[0] == L'\0'
               ? platform::fromWide(name)
               : platform::fromWide(domain) + "\\" + platform::fromWide(name);
  wchar_t* text = nullptr;
  // A SID that cannot be resolved to an account is shown in its "S-1-..." form.
  if (!ConvertSidToStringSidW(sid, &text)) return "?";
  const std::string out = platform::fromWide(text);
  LocalFree(text);
  return out;
}

std::string reason(const std::string& what, const std::wstring& path, DWORD code) {
  return what + " " + platform::fromWide(path) + ": " + platform::systemMessage(code);
}

}  // namespace

bool readAclEntries(const std::wstring& path, std::vector<std::string>& entries,
                    std::string& error) {
  FileDacl object;
  const DWORD rc = object.read(path);
  if (rc != ERROR_SUCCESS) {
    error = reason("cannot read the access list of", path, rc);
    return false;
  }
  entries.clear();
  // An empty DACL is different: it has no entries, grants nothing, and leaves the list empty.
  if (!object.dacl) {  // no DACL at all: everyone has every right
    entries.push_back("Everyone:F");
    return true;
  }
  for (DWORD i = 0; i < object.dacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(object.dacl, i, &ace)) continue;
    const auto* header = static_cast<const ACE_HEADER*>(ace);
    const bool allowed = header->AceType == ACCESS_ALLOWED_ACE_TYPE;
    // Other entry types can have another layout, so the cast below must not see them.
    if (!allowed && header->AceType != ACCESS_DENIED_ACE_TYPE) continue;
    // Allowed and denied entries share one layout: header, mask, SID.
    auto* entry = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    // SidStart is the first field of the variable-length SID, so its address serves as the PSID.
    entries.push_back(
        aceEntry(trusteeName(&entry->SidStart), header->AceFlags, entry->Mask, allowed));
  }
  return true;
}

bool setEveryoneRight(const std::wstring& path, bool folder, CaclsRight right, std::string& error) {
  FileDacl object;
  DWORD rc = object.read(path);
  if (rc != ERROR_SUCCESS) {
    error = reason("cannot read the access list of", path, rc);
    return false;
  }
  // The trustee below points at this buffer, so it must live until SetEntriesInAclW returns.
  BYTE everyone[SECURITY_MAX_SID_SIZE];
  DWORD sidSize = sizeof(everyone);
  if (!CreateWellKnownSid(WinWorldSid, nullptr, everyone, &sidSize)) {
    error = reason("cannot name Everyone for", path, GetLastError());
    return false;
  }
  EXPLICIT_ACCESSW access = {};
  access.grfAccessPermissions = rightMask(right);
  // None removes Everyone's entries and adds no denied one; other rights replace what Everyone
  // had.
  access.grfAccessMode = right == CaclsRight::None ? REVOKE_ACCESS : SET_ACCESS;
  access.grfInheritance =
      folder ? static_cast<DWORD>(OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE) : NO_INHERITANCE;
  access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  access.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
  access.Trustee.ptstrName = reinterpret_cast<LPWSTR>(everyone);
  PACL changed = nullptr;
  // The new list is a separate allocation, and the object changes only in the next call.
  rc = SetEntriesInAclW(1, &access, object.dacl, &changed);
  if (rc == ERROR_SUCCESS) {
    // Only the DACL is written; owner and group stay. The list is freed whether or not this
    // succeeds, and rc carries either call's failure to the check below.
    rc = SetNamedSecurityInfoW(const_cast<LPWSTR>(path.c_str()), SE_FILE_OBJECT,
                               DACL_SECURITY_INFORMATION, nullptr, nullptr, changed, nullptr);
    LocalFree(changed);
  }
  if (rc != ERROR_SUCCESS) {
    error = reason("cannot change the access list of", path, rc);
    return false;
  }
  return true;
}

}  // namespace keldan::tools
