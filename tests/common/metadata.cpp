// metadataSnapshot: lstat and the extended attributes of every entry (see metadata.h).
#include "tests/common/metadata.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <cstdio>
#include <filesystem>

namespace keldan::testkit {

namespace {

namespace fs = std::filesystem;

// Turns each entry into one line of text, so that comparing two snapshots is a plain string
// comparison. metadataSnapshot walks the tree and calls describe for each entry, which joins the
// lstat fields with the extended attributes gathered here. Symbolic links are described
// themselves, not followed.
std::string extendedAttributes(const std::string& path) {
  char names[4096];
  const ssize_t length = ::llistxattr(path.c_str(), names, sizeof names);
  std::string text;
  // The names lie one after another, each ended by a zero byte, so the step is the name's length
  // plus one. A failed listing gives -1 and the loop does not run.
  for (ssize_t i = 0; i < length; i += static_cast<ssize_t>(std::string(names + i).size()) + 1) {
    char value[512];
    const ssize_t n = ::lgetxattr(path.c_str(), names + i, value, sizeof value);
    text += std::string(" ") + (names + i) + "=";
    // A value that cannot be read, for instance one longer than the buffer, gives n = -1 and
    // leaves nothing after the "=".
    for (ssize_t k = 0; k < n; ++k) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(value[k]));
      text += hex;
    }
  }
  return text;
}

std::string describe(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return "unreadable";
  char text[160];
  std::snprintf(text, sizeof text, "mode %o mtime %lld.%09ld ctime %lld.%09ld",
                static_cast<unsigned>(st.st_mode), static_cast<long long>(st.st_mtim.tv_sec),
                st.st_mtim.tv_nsec, static_cast<long long>(st.st_ctim.tv_sec), st.st_ctim.tv_nsec);
  return text + extendedAttributes(path);
}

}  // namespace

MetadataSnapshot metadataSnapshot(const std::string& hostRoot) {
  MetadataSnapshot snap;
  snap["."] = describe(hostRoot);
  std::error_code ec;
  // A walk error ends the loop, and the snapshot then holds the entries met so far.
  for (auto it = fs::recursive_directory_iterator(hostRoot, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    snap[fs::relative(it->path(), hostRoot).generic_u8string()] = describe(it->path().string());
  return snap;
}

std::vector<std::string> compareMetadata(const MetadataSnapshot& before,
                                         const MetadataSnapshot& after) {
  std::vector<std::string> diffs;
  for (const auto& [name, text] : before) {
    const auto it = after.find(name);
    if (it == after.end())
      diffs.push_back("missing " + name);
    else if (it->second != text)
      diffs.push_back(name + ": " + text + " -> " + it->second);
  }
  for (const auto& [name, text] : after)
    if (before.find(name) == before.end()) diffs.push_back("added " + name);
  return diffs;
}

}  // namespace keldan::testkit
