// The validity test of a captured image: the WIM magic and, where a whole header is there, its
// word that the image was finished.
#include "support/wim_image.h"

#include <cstdint>

#include "platform/files.h"

namespace keldan {

namespace {

const std::string kWimMagic("MSWIM\0\0\0", 8);
constexpr size_t kHeaderSize = 208;
constexpr uint32_t kWriteInProgress = 0x40;  // set while the image is written, cleared at its end
constexpr size_t kFlagsAt = 16, kBlobTableAt = 48, kXmlDataAt = 72;

uint64_t littleEndian(const std::string& bytes, size_t at, size_t count) {
  uint64_t value = 0;
  for (size_t i = count; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

}  // namespace

bool hasWimMagic(const std::string& head) {
  return head.compare(0, kWimMagic.size(), kWimMagic) == 0;
}

bool isFinishedWimHead(const std::string& head) {
  if (!hasWimMagic(head)) return false;
  if (head.size() < kHeaderSize || littleEndian(head, 8, 4) != kHeaderSize) return true;
  // A resource header starts with its 7-byte size in the file: the table of the image's data and
  // its XML description are written last, so an image cut short has neither.
  return (littleEndian(head, kFlagsAt, 4) & kWriteInProgress) == 0 &&
         littleEndian(head, kBlobTableAt, 7) != 0 && littleEndian(head, kXmlDataAt, 7) != 0;
}

bool isWimImage(const std::string& path) {
  std::string head;
  return platform::readFileHead(path, kHeaderSize, head) && isFinishedWimHead(head);
}

bool isUnfinishedWimImage(const std::string& path) {
  std::string head;
  return platform::fileExists(path) && platform::readFileHead(path, kHeaderSize, head) &&
         hasWimMagic(head) && !isFinishedWimHead(head);
}

}  // namespace keldan
