// A new WIM with the request's compression (see wim_settings.h).
#include "tools/imagex/wim_settings.h"

namespace keldan::tools {
namespace {

// Maps a request's compression to wimlib's type and chunk size, once to create the WIM and once to
// state what the written file will have, so the two functions must change together.
constexpr uint32_t kChunkSize = 32768;

wimlib_compression_type wimlibType(WimCompression compression) {
  switch (compression) {
    case WimCompression::Maximum:
      return WIMLIB_COMPRESSION_TYPE_LZX;
    case WimCompression::Fast:
      return WIMLIB_COMPRESSION_TYPE_XPRESS;
    case WimCompression::None:
      return WIMLIB_COMPRESSION_TYPE_NONE;
  }
  // Reached only by a value that no case names.
  return WIMLIB_COMPRESSION_TYPE_XPRESS;
}

}  // namespace

WimSettings writtenSettings(const CaptureRequest& request) {
  if (request.compression == WimCompression::None) return {WIMLIB_COMPRESSION_TYPE_NONE, 0};
  return {wimlibType(request.compression), kChunkSize};
}

bool newWim(const CaptureRequest& request, WimHandle& wim, std::string& error) {
  WIMStruct* raw = nullptr;
  int rc = wimlib_create_new_wim(wimlibType(request.compression), &raw);
  // Owned before the chunk size is set, so the WIM is freed with the handle even if that call
  // fails.
  wim.reset(raw);
  if (rc == 0 && request.compression != WimCompression::None)
    rc = wimlib_set_output_chunk_size(raw, kChunkSize);
  if (rc != 0) error = "cannot start a WIM: " + wimlibError(rc);
  return rc == 0;
}

}  // namespace keldan::tools
