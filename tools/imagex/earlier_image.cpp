// Opening and checking the earlier image (see earlier_image.h).
#include "tools/imagex/earlier_image.h"

#include "tools/imagex/file_keys.h"
#include "tools/imagex/image_record.h"
#include "tools/imagex/wim_settings.h"

namespace keldan::tools {
namespace {

// Opens an earlier WIM and accepts it only if a new capture can build on it: intact, a single
// image of the requested name, the same settings and a readable record of its capture. The checks
// run before the entries and blobs are listed, and the first failure ends the work with a reason
// phrased to follow a subject, such as "has no integrity table". A property that is absent reads
// as "".
std::string property(WIMStruct* wim, const char* name) {
  const char* value = wimlib_get_image_property(wim, 1, name);
  return value ? value : "";
}

// A SHA-256 has 32 bytes, hence 64 hex digits; upper-case digits are refused.
bool isHexDigest(const std::string& text) {
  return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The settings a capture of this request writes against those of the earlier WIM.
bool sameSettings(const CaptureRequest& request, const wimlib_wim_info& info) {
  // Beyond the compression type and chunk size, the file must be an ordinary whole WIM: not
  // pipable, not split into parts, and holding both metadata and file data.
  const WimSettings wanted = writtenSettings(request);
  return static_cast<int>(info.compression_type) == wanted.compressionType &&
         info.chunk_size == wanted.chunkSize && !info.pipable && info.total_parts == 1 &&
         !info.resource_only && !info.metadata_only;
}

bool readRecord(EarlierImage& earlier, std::string& reason) {
  WIMStruct* wim = earlier.wim.get();
  // The tool mark is checked before the digest and keys are read as this tool's record.
  if (property(wim, kToolProperty) != kWimlibToolMark) {
    reason = "was made by another tool";
    return false;
  }
  earlier.digest = property(wim, kDigestProperty);
  if (!isHexDigest(earlier.digest) || !decodeKeys(property(wim, kFileKeysProperty), earlier.fileKeys)) {
    reason = "has an unreadable record of its capture";
    return false;
  }
  earlier.description = property(wim, "DESCRIPTION");
  return true;
}

}  // namespace

bool openEarlierImage(const std::string& hostPath, const CaptureRequest& request,
                      EarlierImage& earlier, std::string& reason) {
  WIMStruct* raw = nullptr;
  int rc = wimlib_open_wim(hostPath.c_str(), WIMLIB_OPEN_FLAG_CHECK_INTEGRITY, &raw);
  // Ownership passes to earlier before rc is looked at; raw is only borrowed from here on, and no
  // return below has to free it.
  earlier.wim.reset(raw);
  if (rc != 0) {
    reason = "cannot be read (" + wimlibError(rc) + ")";
    return false;
  }
  wimlib_wim_info info{};
  // The open flag verifies an integrity table only if there is one, so its presence is checked
  // separately.
  if (wimlib_get_wim_info(raw, &info) != 0 || !info.has_integrity_table) {
    reason = "has no integrity table";
    return false;
  }
  if (info.image_count != 1 || wimlib_get_image_name(raw, 1) != request.name) {
    reason = "is not a single image named " + request.name;
    return false;
  }
  if (!sameSettings(request, info)) {
    reason = "was written with other compression settings";
    return false;
  }
  if (!readRecord(earlier, reason)) return false;
  std::string error;
  if (!listImage(raw, 1, earlier.entries, error) || !storedBlobs(raw, earlier.blobs, error)) {
    reason = "cannot be read (" + error + ")";
    return false;
  }
  // Each path maps to its index in entries, so entries must not be reordered afterwards.
  for (size_t i = 0; i < earlier.entries.size(); ++i) earlier.byPath[earlier.entries[i].path] = i;
  // boot_index counts from 1, and 0 means that no image is bootable.
  earlier.boot = info.boot_index == 1;
  return true;
}

}  // namespace keldan::tools
