// The tree digest's text (see tree_digest.h).
#include "tools/imagex/tree_digest.h"

#include <algorithm>
#include <map>
#include <utility>

namespace keldan::tools {
namespace {

std::string hex8(uint32_t value) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text(8, '0');
  // Digits are filled from the right, lowest four bits first, so the leading zeros stay: 0x20
  // gives "00000020".
  for (int i = 7; i >= 0; --i, value >>= 4) text[static_cast<size_t>(i)] = kDigits[value & 15];
  return text;
}

}  // namespace

std::string hexText(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  // The unsigned type matters: a signed char of 0x80 or more would give a negative index.
  for (unsigned char byte : bytes) {
    text.push_back(kDigits[byte >> 4]);
    text.push_back(kDigits[byte & 15]);
  }
  return text;
}

std::string treeDigestText(std::vector<DigestEntry> entries) {
  // Sorting makes the text independent of the order in which a caller listed its entries, and it
  // must come before the group pass, which relies on it.
  std::sort(entries.begin(), entries.end(),
            [](const DigestEntry& a, const DigestEntry& b) { return a.path < b.path; });
  // A link group -> its first path in the sorted order and how many of its paths the tree holds.
  std::map<uint64_t, std::pair<std::string, size_t>> groups;
  for (const DigestEntry& entry : entries) {
    if (entry.linkGroup == 0) continue;
    // emplace leaves an existing group alone, so the first path in sorted order stays while the
    // count grows.
    auto& group = groups.emplace(entry.linkGroup, std::make_pair(entry.path, 0)).first->second;
    ++group.second;
  }
  std::string text = "keldan tree digest 1\n";
  for (const DigestEntry& entry : entries) {
    text += entry.path + '\t' + hex8(entry.attributes) + '\t' + std::to_string(entry.size) + '\t';
    text += entry.sha1.empty() ? "-" : hexText(entry.sha1);
    text += '\t';
    // A group with one path in the tree (its other links lie outside) leaves the field empty. If
    // "a" and "b" share group 7, both lines carry "a".
    if (entry.linkGroup != 0 && groups[entry.linkGroup].second > 1)
      text += groups[entry.linkGroup].first;
    text += '\t';
    text += entry.security.empty() ? "-" : hexText(entry.security);
    text += '\n';
  }
  return text;
}

}  // namespace keldan::tools
