// The tree digest of a captured image: one text that lists every entry of the image by its path,
// attributes, size, content hash, hard-link group and security descriptor, in a fixed order, whose
// SHA-256 is kept in the image's XML. Two trees with the same digest give the same image but for file times (times
// are left out on purpose: a build rewrites its start-up script with the same bytes every time).
// Both imagex builds (wimlib, WIMGAPI) list their entries and hash the text their own way.
//
// The text, version 1: the line "keldan tree digest 1", then per entry (the root included, as the
// empty path), sorted by the bytes of the path:
//   PATH TAB ATTRIBUTES TAB SIZE TAB CONTENT TAB LINK TAB SECURITY LF
// PATH: UTF-8, relative to the root, "\" between names; a named stream is PATH ":" NAME.
// ATTRIBUTES: eight lower-case hex digits. SIZE: decimal bytes of the (unnamed) data.
// CONTENT: the 40 lower-case hex digits of the data's SHA-1, or "-" when there are no bytes.
// LINK: for a file with several hard links in the tree, the first of its paths in the same order;
// else empty. SECURITY: the 40 hex digits of the SHA-1 of the security descriptor the image keeps
// for the entry, or "-" when it keeps none.
// Pure: it reads no file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace keldan::tools {

struct DigestEntry {
  std::string path;        // as in the text
  uint32_t attributes = 0;
  uint64_t size = 0;
  std::string sha1;        // 20 bytes; empty when there is no data
  uint64_t linkGroup = 0;  // the same non-zero number for every path of one file; 0: one path
  std::string security;    // 20 bytes: the SHA-1 of its security descriptor; empty when none
};

// The text above.
std::string treeDigestText(std::vector<DigestEntry> entries);

// Lower-case hex of bytes.
std::string hexText(const std::string& bytes);

}  // namespace keldan::tools
