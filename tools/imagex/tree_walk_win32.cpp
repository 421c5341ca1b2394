// The tree digest of a folder on Windows (see tree_walk_win32.h).
#include "tools/imagex/tree_walk_win32.h"

#include <windows.h>

#include <vector>

#include "platform/win32/utf16.h"
#include "tools/imagex/content_hash.h"
#include "tools/imagex/tree_digest.h"

namespace keldan::tools {
namespace {

constexpr SECURITY_INFORMATION kSecurityParts =
    OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;

// Collects the entries of one tree by recursion. The first failure sets why and ends every loop on
// the way up, so that reason is the one reported. The entries may come in any order, since
// treeDigestText sorts them.
class Walk {
 public:
  std::vector<DigestEntry> entries;
  std::string why;

  bool folder(const std::wstring& path, const std::string& relative, DWORD attributes);

 private:
  bool file(const std::wstring& path, const std::string& relative, const WIN32_FIND_DATAW& data);
  bool streams(const std::wstring& path, const std::string& relative, DWORD attributes);
  std::string security(const std::wstring& path);
  uint64_t linkGroup(const std::wstring& path);
  bool fail(const std::string& text) {
    why = text;
    return false;
  }
};

// The root's relative path is empty, so its children get no leading backslash, as the digest's
// path form demands.
std::string joined(const std::string& relative, const std::wstring& name) {
  return relative.empty() ? platform::fromWide(name) : relative + "\\" + platform::fromWide(name);
}

std::string Walk::security(const std::wstring& path) {
  DWORD needed = 0;
  // This first call has no buffer and only asks for the descriptor's size.
  GetFileSecurityW(path.c_str(), kSecurityParts, nullptr, 0, &needed);
  if (needed == 0) return "";
  std::string descriptor(needed, '\0');
  if (!GetFileSecurityW(path.c_str(), kSecurityParts, &descriptor[0], needed, &needed)) return "";
  return sha1Of(descriptor);
}

// The file's index for a file with several hard links (its group); 0 for one with one link.
uint64_t Walk::linkGroup(const std::wstring& path) {
  // Asking only for attributes and sharing everything lets this open a file that another program
  // has open for writing.
  HANDLE handle = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return 0;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  if (!known || info.nNumberOfLinks < 2) return 0;
  // The two halves form the 64-bit file index, and adding 1 keeps index 0 apart from group 0,
  // which means a single link. High 1 and low 2 give 0x100000003.
  return (uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow) + 1;
}

bool Walk::streams(const std::wstring& path, const std::string& relative, DWORD attributes) {
  WIN32_FIND_STREAM_DATA stream{};
  HANDLE find = FindFirstStreamW(path.c_str(), FindStreamInfoStandard, &stream, 0);
  if (find == INVALID_HANDLE_VALUE) return true;  // no streams, or a volume without them
  bool ok = true;
  do {
    std::wstring name = stream.cStreamName;  // ":NAME:$DATA"; the file's own data is "::$DATA"
    // In a do-while loop, continue jumps to the condition, so the next stream is still fetched.
    // The unnamed data is skipped because file() hashes it in the file's own entry.
    if (name == L"::$DATA") continue;
    const size_t end = name.rfind(L":$DATA");
    // For ":notes:$DATA" the suffix starts at 6, so 5 characters from position 1 give "notes".
    name = name.substr(1, end == std::wstring::npos ? std::wstring::npos : end - 1);
    // A stream carries its owner's attributes but no link group or descriptor; those stand in the
    // owner's own entry.
    DigestEntry entry{relative + ":" + platform::fromWide(name),
                      attributes,
                      static_cast<uint64_t>(stream.StreamSize.QuadPart),
                      "",
                      0,
                      ""};
    std::string error;
    if (entry.size > 0 &&
        !sha1OfFile(platform::fromWide(path + L":" + name), entry.size, entry.sha1, error))
      ok = fail(error);
    entries.push_back(entry);
  } while (ok && FindNextStreamW(find, &stream));
  FindClose(find);
  return ok;
}

bool Walk::file(const std::wstring& path, const std::string& relative,
                const WIN32_FIND_DATAW& data) {
  // The size comes in two 32-bit halves; without widening the high half first, the shift would
  // lose the size of files of 4 GiB and more.
  DigestEntry entry{
      relative, data.dwFileAttributes, uint64_t{data.nFileSizeHigh} << 32 | data.nFileSizeLow,
      "",       linkGroup(path),       security(path)};
  std::string error;
  if (entry.size > 0 && !sha1OfFile(platform::fromWide(path), entry.size, entry.sha1, error))
    return fail(error);
  entries.push_back(entry);
  return streams(path, relative, data.dwFileAttributes);
}

bool Walk::folder(const std::wstring& path, const std::string& relative, DWORD attributes) {
  entries.push_back(DigestEntry{relative, attributes, 0, "", 0, security(path)});
  if (!streams(path, relative, attributes)) return false;
  WIN32_FIND_DATAW data{};
  // FindExInfoBasic leaves out the short 8.3 names, which nothing here uses.
  HANDLE find = FindFirstFileExW((path + L"\\*").c_str(), FindExInfoBasic, &data,
                                 FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return fail("cannot list " + platform::fromWide(path));
  bool ok = true;
  do {
    const std::wstring name = data.cFileName;
    // Following "." or ".." would recurse without end or climb out of the tree.
    if (name == L"." || name == L"..") continue;
    const std::wstring child = path + L"\\" + name;
    // The reparse test comes before the directory test because a junction has both attributes, and
    // entering one could leave the tree or run in a circle.
    const std::string childRelative = joined(relative, name);
    if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
      ok = fail(platform::fromWide(child) + " is a reparse point");
    else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      ok = folder(child, childRelative, data.dwFileAttributes);
    else
      ok = file(child, childRelative, data);
  } while (ok && FindNextFileW(find, &data));
  // The error is read before FindClose, which may overwrite it. It counts only while ok holds,
  // since then it was FindNextFileW that ended the loop, either at the end of the list or on a
  // real failure.
  const DWORD listError = GetLastError();
  FindClose(find);
  if (ok && listError != ERROR_NO_MORE_FILES)
    return fail("cannot list " + platform::fromWide(path));
  return ok;
}

}  // namespace

// Walks the tree, turns the entries into the digest text and hashes that. The digest is written
// only after the whole walk succeeded, but a false result from the final length check comes after
// its fields were set, so callers must go by the return value.
bool folderDigest(const std::string& folder, FolderDigest& digest, std::string& why) {
  const std::wstring root = platform::toWide(folder);
  const DWORD attributes = GetFileAttributesW(root.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    why = "cannot read " + folder;
    return false;
  }
  Walk walk;
  if (!walk.folder(root, "", attributes)) {
    why = walk.why;
    return false;
  }
  digest.hex = hexText(sha256Of(treeDigestText(walk.entries)));
  digest.filesWithData = 0;
  // A Windows file name cannot contain a colon, so one in the relative path marks a named stream,
  // which is not counted.
  for (const DigestEntry& entry : walk.entries)
    if (entry.size > 0 && entry.path.find(':') == std::string::npos) ++digest.filesWithData;
  // A SHA-256 of 32 bytes gives 64 hex digits, so another length shows that the hash was not made.
  if (digest.hex.size() == 64) return true;
  why = "the system cannot hash the tree's description";
  return false;
}

}  // namespace keldan::tools
