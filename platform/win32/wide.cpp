// UTF-8 and UTF-16 conversion for the wide system calls, path text helpers, the long-path form
// and error texts.
#include "platform/win32/wide.h"

#include <windows.h>

#include <vector>

namespace keldan::platform {

std::wstring toWide(const std::string& utf8) {
  if (utf8.empty()) return L"";
  int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string fromWide(const std::wstring& wide) {
  if (wide.empty()) return "";
  int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                        nullptr, nullptr);
  return out;
}

std::string fromWide(const wchar_t* wide) { return fromWide(std::wstring(wide ? wide : L"")); }

std::wstring widePath(const std::string& path) {
  std::wstring out = toWide(path);
  for (auto& c : out) {
    if (c == L'/') c = L'\\';
  }
  return out;
}

namespace {

bool isRoot(const std::wstring& path) {
  return (path.size() == 3 && path[1] == L':' && path[2] == L'\\') || path == L"\\";
}

}  // namespace

std::wstring withoutTrailingSeparator(const std::wstring& path) {
  std::wstring out = path;
  while (out.size() > 1 && out.back() == L'\\' && !isRoot(out)) out.pop_back();
  return out;
}

std::wstring childOf(const std::wstring& folder, const std::wstring& name) {
  if (!folder.empty() && folder.back() == L'\\') return folder + name;
  return folder + L"\\" + name;
}

std::wstring parentOf(const std::wstring& path) {
  std::wstring p = withoutTrailingSeparator(path);
  size_t slash = p.rfind(L'\\');
  if (slash == std::wstring::npos) return L"";
  std::wstring parent = p.substr(0, slash);
  if (parent.size() == 2 && parent[1] == L':') parent += L'\\';
  return parent;
}

namespace {

bool isAbsoluteDrivePath(const std::wstring& path) {
  return path.size() >= 3 && path[1] == L':' && path[2] == L'\\';
}

bool isUncPath(const std::wstring& path) { return path.rfind(L"\\\\", 0) == 0; }

std::wstring fullPathName(const std::wstring& path) {
  std::vector<wchar_t> buffer(path.size() + MAX_PATH + 1);
  for (;;) {
    const DWORD n =
        ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (n == 0) return L"";
    if (n < buffer.size()) return std::wstring(buffer.data(), n);
    buffer.resize(n + 1);
  }
}

}  // namespace

std::wstring systemPath(const std::wstring& path) {
  if (path.rfind(L"\\\\?\\", 0) == 0) return path;  // already in the long-path form
  const bool absolute = isAbsoluteDrivePath(path) || isUncPath(path);
  if (absolute && path.size() < kLongPathFrom) return path;
  const std::wstring full = fullPathName(path);
  if (full.size() < kLongPathFrom) return path;
  if (isUncPath(full)) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

std::string systemMessage(unsigned long code) {
  wchar_t* text = nullptr;
  ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = text ? fromWide(text) : std::string();
  if (text) ::LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.'))
    message.pop_back();
  return message.empty() ? "error " + std::to_string(code) : message;
}

std::wstring nameOf(const std::wstring& path) {
  std::wstring p = withoutTrailingSeparator(path);
  size_t slash = p.rfind(L'\\');
  return slash == std::wstring::npos ? p : p.substr(slash + 1);
}

}  // namespace keldan::platform
