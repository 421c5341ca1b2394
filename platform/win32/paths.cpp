// Paths on Windows: the host form is the Windows path itself (made absolute, "." and ".." folded
// by GetFullPathNameW); the short and long forms come from the system (a short form that still
// holds a blank, as on a volume without 8.3 names, counts as none), the program's location from
// its module. File contents are files.cpp's work.
#include "platform/paths.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <vector>

#include "platform/common/path_safety.h"
#include "platform/win32/short_names.h"
#include "platform/win32/wide.h"

namespace keldan::platform {

namespace {

// Calls a "fill this buffer, or tell me the size" function of the system until it fits.
template <typename Call>
std::wstring growingBuffer(Call call) {
  std::vector<wchar_t> buffer(MAX_PATH + 1);
  for (;;) {
    DWORD n = call(buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return L"";
    if (n < buffer.size()) return std::wstring(buffer.data(), n);
    buffer.resize(n + 1);
  }
}

std::wstring fullPath(const std::wstring& path) {
  return growingBuffer(
      [&](wchar_t* b, DWORD size) { return ::GetFullPathNameW(path.c_str(), size, b, nullptr); });
}

bool endsInSeparator(const std::string& path) {
  return !path.empty() && (path.back() == '\\' || path.back() == '/');
}

// Gives the system's answer the trailing backslash the argument had, and only then.
std::string keepTrailing(const std::string& asked, std::wstring answer) {
  if (answer.empty()) return "";
  answer = withoutTrailingSeparator(answer);
  if (endsInSeparator(asked) && answer.back() != L'\\') answer += L'\\';
  return fromWide(answer);
}

// The entry's own spelling of `name` in `folder` (which ends in "\\") when the two differ only in
// letter case; `name` itself otherwise (no such entry, a wildcard, or the short alias of a long
// name, which stays short).
std::wstring spelledName(const std::wstring& folder, const std::wstring& name) {
  if (name.empty() || name == L"." || name == L".." || name.find_first_of(L"*?") != name.npos)
    return name;
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileW((folder + name).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return name;
  ::FindClose(search);
  return _wcsicmp(found.cFileName, name.c_str()) == 0 ? std::wstring(found.cFileName) : name;
}

}  // namespace

std::string hostPath(const std::string& path) {
  if (path.empty()) return "";
  return fromWide(fullPath(widePath(path)));
}

std::string windowsPath(const std::string& hostName) { return hostPath(hostName); }

std::string usableShortForm(const std::string& path, const ShortNameLookup& lookup) {
  std::wstring wide = widePath(path);
  if (wide.empty()) return "";
  const std::string shortForm = keepTrailing(path, lookup(wide));
  return breaksCommandLines(shortForm) ? "" : shortForm;
}

std::string shortPathName(const std::string& path) {
  return usableShortForm(path, [](const std::wstring& wide) {
    return growingBuffer(
        [&](wchar_t* b, DWORD size) { return ::GetShortPathNameW(wide.c_str(), b, size); });
  });
}

std::string spelledOnDisk(const std::string& path) {
  const std::wstring wide = widePath(path);
  std::wstring out;
  size_t start = 0;
  while (start <= wide.size()) {
    size_t end = wide.find(L'\\', start);
    if (end == std::wstring::npos) end = wide.size();
    const std::wstring name = wide.substr(start, end - start);
    out += start == 0 ? name : spelledName(out, name);
    if (end == wide.size()) break;
    out += L'\\';
    start = end + 1;
  }
  return fromWide(out);
}

std::string longPathName(const std::string& path) {
  std::wstring wide = fullPath(widePath(path));
  if (wide.empty()) return "";
  return keepTrailing(path, growingBuffer([&](wchar_t* b, DWORD size) {
                        return ::GetLongPathNameW(wide.c_str(), b, size);
                      }));
}

std::string executablePath() {
  std::vector<wchar_t> buffer(MAX_PATH + 1);
  for (;;) {
    DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return "";
    if (n < buffer.size()) return fromWide(std::wstring(buffer.data(), n));
    buffer.resize(buffer.size() * 2);
  }
}

std::string windowsFolder() {
  std::wstring folder = growingBuffer(
      [](wchar_t* b, DWORD size) { return ::GetWindowsDirectoryW(b, static_cast<UINT>(size)); });
  for (auto& c : folder) {
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  }
  return fromWide(folder);
}

std::string currentFolder() {
  return fromWide(withoutTrailingSeparator(
      growingBuffer([](wchar_t* b, DWORD size) { return ::GetCurrentDirectoryW(size, b); })));
}

bool setCurrentFolder(const std::string& path) {
  std::wstring wide = widePath(path);
  return !wide.empty() && ::SetCurrentDirectoryW(wide.c_str()) != 0;
}

bool fitsPathLimit(const std::string& path) {
  constexpr size_t kLongPathLimit = 32767, kNameLimit = 255;
  const std::wstring wide = widePath(path);
  if (wide.empty() || wide.size() >= kLongPathLimit - 4) return false;  // room for "\\?\"
  size_t start = 0;
  while (start <= wide.size()) {
    const size_t end = std::min(wide.find(L'\\', start), wide.size());
    if (end - start > kNameLimit) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace keldan::platform
