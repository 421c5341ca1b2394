// Raw-data resources on Windows: FindResourceExW (language 2052) or FindResourceW, then
// LoadResource, on the running executable.
#include "platform/resources.h"

#include <windows.h>

#include "platform/win32/wide.h"

namespace keldan::platform {

// The returned view points straight into the executable's mapped image: nothing is copied or
// freed, and it stays valid until the process ends.
std::optional<std::string_view> programResource(const std::string& name) {
  std::wstring wide = toWide(name);
  const WORD chinese = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);  // 2052
  HRSRC found = ::FindResourceExW(nullptr, RT_RCDATA, wide.c_str(), chinese);
  // Without a Simplified Chinese entry, the system picks the language; this call takes name before
  // type, the reverse of the one above.
  if (found == nullptr) found = ::FindResourceW(nullptr, wide.c_str(), RT_RCDATA);
  if (found == nullptr) return std::nullopt;
  HGLOBAL loaded = ::LoadResource(nullptr, found);
  const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
  if (bytes == nullptr) return std::nullopt;
  // The length comes from the resource entry, so zero bytes inside the data are kept.
  return std::string_view(static_cast<const char*>(bytes), ::SizeofResource(nullptr, found));
}

}  // namespace keldan::platform
