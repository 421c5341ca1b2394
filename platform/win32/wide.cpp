// Path text helpers and the long-path form for the wide system calls.
#include "platform/win32/wide.h"

#include <windows.h>

#include <vector>

namespace keldan::platform {

// Prepares path text for the wide file calls. widePath comes first, since the helpers that split
// and join look only for backslashes. They work on the text alone and never ask whether a path
// exists. systemPath comes last, just before a system call, and uses fullPathName to resolve a
// path against the current folder.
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
  // An empty folder gives "\name", which starts at the root of the drive and is not relative.
  return folder + L"\\" + name;
}

std::wstring parentOf(const std::wstring& path) {
  std::wstring p = withoutTrailingSeparator(path);
  size_t slash = p.rfind(L'\\');
  if (slash == std::wstring::npos) return L"";
  std::wstring parent = p.substr(0, slash);
  // "C:\a" is cut to "C:", which would mean the drive's current folder, so the separator returns.
  // The parent of "C:\" is "C:\" itself, so a loop that climbs must stop there.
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
    // On success n leaves out the terminator; when the buffer is too small, n is the size needed
    // with it.
    if (n < buffer.size()) return std::wstring(buffer.data(), n);
    buffer.resize(n + 1);
  }
}

}  // namespace

std::wstring systemPath(const std::wstring& path) {
  if (path.rfind(L"\\\\?\\", 0) == 0) return path;  // already in the long-path form
  const bool absolute = isAbsoluteDrivePath(path) || isUncPath(path);
  if (absolute && path.size() < kLongPathFrom) return path;
  // A relative path's own length says nothing: 10 characters under a 235-character folder make 246
  // and need the long form.
  const std::wstring full = fullPathName(path);
  // Also covers a failed fullPathName, whose empty result sends the path back unchanged.
  if (full.size() < kLongPathFrom) return path;
  if (isUncPath(full)) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

std::wstring nameOf(const std::wstring& path) {
  std::wstring p = withoutTrailingSeparator(path);
  size_t slash = p.rfind(L'\\');
  // A root such as "C:\" has nothing after its separator and gives an empty name.
  return slash == std::wstring::npos ? p : p.substr(slash + 1);
}

}  // namespace keldan::platform
