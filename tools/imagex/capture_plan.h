// The decisions of a capture against an earlier image, as plain values: which files take their
// data's hash from the earlier image without being read (their key is among the earlier image's
// keys and the earlier image holds the same path with the same size and a known hash), and
// whether the tree has the earlier tree's shape (every path, attribute, size and hard-link group
// the same; the data may still differ). Pure.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "tools/imagex/earlier_image.h"
#include "tools/imagex/file_keys.h"
#include "tools/imagex/wim_listing.h"

namespace keldan::tools {

// identities[i] is the identity of entries[i]'s file when it has one that may be trusted.
std::vector<bool> trustedEntries(const std::vector<ImageEntry>& entries,
                                 const std::vector<std::optional<FileIdentity>>& identities,
                                 const EarlierImage& earlier);

// The tree digest's text with every data hash left out.
std::string shapeText(const std::vector<ImageEntry>& entries);

// The SHA-256 of the tree digest's text in lower-case hex.
std::string treeDigest(const std::vector<ImageEntry>& entries);

}  // namespace keldan::tools
