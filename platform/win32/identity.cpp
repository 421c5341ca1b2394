// Folder, machine and random identities on Windows: the volume serial number and file ID of an
// open folder handle, the MachineGuid of the Cryptography key (the 64-bit view, also from a 32-bit
// program), RtlGenRandom.
#include "platform/identity.h"

#include <windows.h>
// RtlGenRandom is exported by ADVAPI32 as SystemFunction036.
#define SystemFunction036 NTAPI SystemFunction036
#include <ntsecapi.h>
#undef SystemFunction036

#include <vector>

#include "platform/win32/wide.h"

namespace keldan::platform {

FolderIdentity folderIdentity(const std::string& path) {
  FolderIdentity id;
  if (path.empty()) return id;
  // FILE_FLAG_BACKUP_SEMANTICS opens a folder; without FILE_FLAG_OPEN_REPARSE_POINT a junction or
  // link on the way is followed, as the user reaches the folder.
  HANDLE h = ::CreateFileW(widePath(path).c_str(), FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return id;
  BY_HANDLE_FILE_INFORMATION info;
  if (::GetFileInformationByHandle(h, &info) &&
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    id.known = true;
    id.volume = info.dwVolumeSerialNumber;
    id.file = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  }
  ::CloseHandle(h);
  return id;
}

std::string machineIdentity() {
  HKEY key;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Cryptography", 0,
                      KEY_READ | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
    return "";
  std::vector<wchar_t> buffer(128, L'\0');
  DWORD size = static_cast<DWORD>((buffer.size() - 1) * sizeof(wchar_t));
  DWORD type = 0;
  const LONG status = ::RegQueryValueExW(key, L"MachineGuid", nullptr, &type,
                                         reinterpret_cast<BYTE*>(buffer.data()), &size);
  ::RegCloseKey(key);
  if (status != ERROR_SUCCESS || type != REG_SZ) return "";
  const std::string id = fromWide(buffer.data());
  for (char c : id)
    if (c <= 0x20 || c >= 0x7f) return "";
  return id;
}

std::string randomIdentity() {
  unsigned char bytes[16];
  if (!::SystemFunction036(bytes, sizeof bytes)) return "";
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  for (unsigned char b : bytes) {
    text += kHex[b >> 4];
    text += kHex[b & 15];
  }
  return text;
}

}  // namespace keldan::platform
