// The kept earlier image (see kept_image.h).
#include "support/kept_image.h"

#include "platform/files.h"
#include "support/wim_image.h"

namespace keldan {

namespace {

// Compares the first 208 bytes of two files; an empty earlierSaved, a failed read or a differing
// byte gives false.
constexpr size_t kHeaderSize = 208;

}  // namespace

bool isKeptEarlierImage(const std::string& path, const std::string& earlierSaved) {
  std::string kept, earlier;
  // The size test keeps two equal but shorter files from passing as a match.
  return !earlierSaved.empty() && platform::readFileHead(path, kHeaderSize, kept) &&
         platform::readFileHead(earlierSaved, kHeaderSize, earlier) &&
         kept.size() == kHeaderSize && kept == earlier && isFinishedWimHead(kept);
}

}  // namespace keldan
