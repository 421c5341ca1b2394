// Trust and shape of a capture against an earlier image (see capture_plan.h).
#include "tools/imagex/capture_plan.h"

#include <algorithm>

#include "tools/imagex/content_hash.h"

namespace keldan::tools {

// Compares a scanned tree with an earlier image, to find files whose hash can be taken over and to
// give trees comparable texts. An entry is trusted only if it passes every check in turn; any
// doubt leaves it false, so that its data has to be read. The entries and identities must run in
// parallel, one identity slot per entry.
std::vector<bool> trustedEntries(const std::vector<ImageEntry>& entries,
                                 const std::vector<std::optional<FileIdentity>>& identities,
                                 const EarlierImage& earlier) {
  std::vector<bool> trusted(entries.size(), false);
  for (size_t i = 0; i < entries.size(); ++i) {
    const ImageEntry& entry = entries[i];
    if (!entry.hasData() || !entry.stream.empty() || !identities[i]) continue;
    const auto at = earlier.byPath.find(entry.path);
    if (at == earlier.byPath.end()) continue;
    const ImageEntry& before = earlier.entries[at->second];
    if (before.size != entry.size || before.sha1.empty() || before.isDirectory()) continue;
    // The binary search needs fileKeys in ascending order. The key joins path and identity, so a
    // known identity under another path does not match.
    trusted[i] = std::binary_search(earlier.fileKeys.begin(), earlier.fileKeys.end(),
                                    fileKey(entry.path, *identities[i]));
  }
  return trusted;
}

std::string shapeText(const std::vector<ImageEntry>& entries) {
  std::vector<DigestEntry> shape = digestEntries(entries);
  // With the hashes cleared, two trees that differ only in file data give the same text.
  for (DigestEntry& entry : shape) entry.sha1.clear();
  return treeDigestText(shape);
}

std::string treeDigest(const std::vector<ImageEntry>& entries) {
  return hexText(sha256Of(treeDigestText(digestEntries(entries))));
}

}  // namespace keldan::tools
