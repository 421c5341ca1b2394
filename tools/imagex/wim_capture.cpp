// Capture with wimlib into a temporary file beside the WIM, then rename (see wim_capture.h).
#include "tools/imagex/wim_capture.h"

#include <wimlib.h>

#include <filesystem>
#include <memory>

#include "platform/paths.h"
#include "tools/common/temp_output.h"

namespace keldan::tools {
namespace {

constexpr uint32_t kChunkSize = 32768;

struct WimDeleter {
  void operator()(WIMStruct* wim) const { wimlib_free(wim); }
};
using WimHandle = std::unique_ptr<WIMStruct, WimDeleter>;

wimlib_compression_type wimlibType(WimCompression compression) {
  switch (compression) {
    case WimCompression::Maximum:
      return WIMLIB_COMPRESSION_TYPE_LZX;
    case WimCompression::Fast:
      return WIMLIB_COMPRESSION_TYPE_XPRESS;
    case WimCompression::None:
      return WIMLIB_COMPRESSION_TYPE_NONE;
  }
  return WIMLIB_COMPRESSION_TYPE_XPRESS;
}

std::string wimlibError(int code) {
  const char* text = wimlib_get_error_string(static_cast<wimlib_error_code>(code));
  return text ? text : "wimlib error " + std::to_string(code);
}

bool resolvePaths(const CaptureRequest& request, std::string& source, std::string& target,
                  std::string& error) {
  source = platform::hostPath(request.source);
  std::error_code ec;
  if (source.empty() || !std::filesystem::is_directory(source, ec)) {
    error = "the source folder " + request.source + " does not exist";
    return false;
  }
  target = platform::hostPath(request.wimFile);
  if (target.empty() || std::filesystem::is_directory(target, ec)) {
    error = "cannot write the WIM file " + request.wimFile;
    return false;
  }
  return true;
}

bool buildImage(const CaptureRequest& request, const std::string& source, WimHandle& wim,
                std::string& error) {
  WIMStruct* raw = nullptr;
  int rc = wimlib_create_new_wim(wimlibType(request.compression), &raw);
  wim.reset(raw);
  if (rc == 0 && request.compression != WimCompression::None)
    rc = wimlib_set_output_chunk_size(raw, kChunkSize);
  if (rc != 0) {
    error = "cannot start a WIM: " + wimlibError(rc);
    return false;
  }
  int flags = WIMLIB_ADD_FLAG_WINCONFIG | (request.boot ? WIMLIB_ADD_FLAG_BOOT : 0);
  rc = wimlib_add_image(raw, source.c_str(), request.name.c_str(), nullptr, flags);
  if (rc == 0 && !request.description.empty())
    rc = wimlib_set_image_descripton(raw, 1, request.description.c_str());
  if (rc != 0) {
    error = "cannot capture " + request.source + ": " + wimlibError(rc);
    return false;
  }
  return true;
}

}  // namespace

bool captureToWim(const CaptureRequest& request, std::string& error) {
  std::string source, target;
  if (!resolvePaths(request, source, target, error)) return false;
  wimlib_set_print_errors(false);

  WimHandle wim;
  if (!buildImage(request, source, wim, error)) return false;

  TempOutput output;
  if (!output.open(target, error)) return false;
  // The temporary file is reserved under a unique name; wimlib writes it by that name.
  int rc = wimlib_write(wim.get(), output.tempPath().c_str(), WIMLIB_ALL_IMAGES, 0, 0);
  if (rc != 0) {
    error = "cannot write " + request.wimFile + ": " + wimlibError(rc);
    return false;
  }
  return output.commit(error);
}

}  // namespace keldan::tools
