// Paths on Windows: the host form is the Windows path itself (made absolute, "." and ".." folded
// by GetFullPathNameW); the short and long forms come from the system, the program's location
// from its module. File contents are files.cpp's work.
#include "platform/paths.h"

#include <windows.h>

#include <vector>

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

}  // namespace

std::string hostPath(const std::string& path) {
  if (path.empty()) return "";
  return fromWide(fullPath(widePath(path)));
}

std::string windowsPath(const std::string& hostName) { return hostPath(hostName); }

std::string shortPathName(const std::string& path) {
  std::wstring wide = widePath(path);
  if (wide.empty()) return "";
  return keepTrailing(path, growingBuffer([&](wchar_t* b, DWORD size) {
                        return ::GetShortPathNameW(wide.c_str(), b, size);
                      }));
}

std::string spelledOnDisk(const std::string& path) { return path; }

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

}  // namespace keldan::platform
