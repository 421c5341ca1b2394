// Volume facts on Windows: the file-system name and flags (GetVolumeInformationW) and the total
// free bytes (GetDiskFreeSpaceExW) of the volume that holds a path.
#include "platform/volume.h"

#include <windows.h>

#include <vector>

#include "platform/win32/wide.h"

namespace keldan::platform {

namespace {

// "C:" names the drive, not its current folder: ask about "C:\".
std::wstring volumeQueryPath(const std::string& path) {
  std::wstring wide = widePath(path);
  if (wide.size() == 2 && wide[1] == L':') wide += L'\\';
  return wide;
}

}  // namespace

bool volumeFsName(const std::string& root, std::string& name) {
  wchar_t fileSystem[MAX_PATH + 1] = {};
  if (!::GetVolumeInformationW(volumeQueryPath(root).c_str(), nullptr, 0, nullptr, nullptr, nullptr,
                               fileSystem, MAX_PATH + 1))
    return false;
  std::wstring upper = fileSystem;
  for (auto& c : upper) {
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  }
  name = fromWide(upper);
  return true;
}

bool isAcceptedFileSystem(const std::string& upperName) {
  return upperName == "NTFS" || upperName == "EXFAT";
}

bool volumeKeepsAccessRights(const std::string& path) {
  const std::wstring wide = volumeQueryPath(path);
  std::vector<wchar_t> root(wide.size() + MAX_PATH + 2);
  if (wide.empty() ||
      !::GetVolumePathNameW(wide.c_str(), root.data(), static_cast<DWORD>(root.size())))
    return true;
  DWORD flags = 0;
  if (!::GetVolumeInformationW(root.data(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0))
    return true;
  return (flags & FILE_PERSISTENT_ACLS) != 0;
}

uint64_t volumeFreeBytes(const std::string& path) {
  ULARGE_INTEGER available, total, free;
  if (!::GetDiskFreeSpaceExW(volumeQueryPath(path).c_str(), &available, &total, &free)) return 0;
  return free.QuadPart;
}

}  // namespace keldan::platform
