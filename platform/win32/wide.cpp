// UTF-8 and UTF-16 conversion for the wide system calls, and path text helpers.
#include "platform/win32/wide.h"

#include <windows.h>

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

std::wstring nameOf(const std::wstring& path) {
  std::wstring p = withoutTrailingSeparator(path);
  size_t slash = p.rfind(L'\\');
  return slash == std::wstring::npos ? p : p.substr(slash + 1);
}

}  // namespace keldan::platform
