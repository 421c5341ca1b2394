// The decision to keep an earlier WIM (see wimgapi_reuse.h).
#include "tools/imagex/wimgapi_reuse.h"

#include "tools/imagex/image_record.h"
#include "tools/imagex/wimgapi_text.h"

namespace keldan::tools {
namespace {

// WIM_INFO's attributes of a file that is not one whole WIM: resource only, metadata only,
// spanned.
constexpr uint32_t kNotWholeWim = 0x1 | 0x2 | 0x10;

// Capital letters are refused too, since the final comparison of digests is an exact string match.
bool isHexDigest(const std::string& text) {
  return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace

// The first check that fails gives the reason. The digest comes last, so "the tree has changed"
// means that everything else matched.
std::string reuseRefusal(const EarlierWimFacts& earlier, const CaptureRequest& request,
                         const std::string& treeDigest) {
  const ImageInformation& record = earlier.information;
  if (earlier.imageCount != 1 || record.name != request.name)
    return "the earlier image is not a single image named " + request.name;
  // Only the masked bits count: attributes 0x12 leave 0x12 and refuse the file, while 0x20 leaves
  // 0 and passes.
  if (earlier.totalParts != 1 || (earlier.attributes & kNotWholeWim) != 0)
    return "the earlier image is not a whole WIM";
  if (earlier.compression != wimgapiCompression(request.compression))
    return "the earlier image was written with other compression settings";
  if (record.tool != kWimgapiToolMark) return "the earlier image was made by another tool";
  // An image recorded without a digest reads back as an empty string and stops here. Without this
  // check it would equal an empty treeDigest below, and the image would be kept with nothing known
  // about its tree.
  if (!isHexDigest(record.digest))
    return "the earlier image has an unreadable record of its capture";
  // The count is already known to be 1, so a bootable image must have boot index 1.
  if (earlier.bootIndex != (request.boot ? 1u : 0u) || record.description != request.description)
    return "the earlier image has another boot flag or description";
  if (record.digest != treeDigest) return "the tree has changed since the earlier image";
  return "";
}

}  // namespace keldan::tools
