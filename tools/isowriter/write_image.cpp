// One image file, written, checked and renamed (see write_image.h).
#include "tools/isowriter/write_image.h"

#include "tools/isowriter/host_files.h"
#include "tools/isowriter/image_check.h"
#include "tools/isowriter/layout.h"
#include "tools/isowriter/shared_copies.h"

namespace keldan::iso {

// Runs the steps as a chain in which the first failure leaves its reason in error. The target's
// writer is created only once the plan stands, and the same layout drives both the writing and the
// check. commit comes last, so an image that fails its check never reaches it.
bool writeIsoFile(const ImageInput& input, const std::string& targetPath,
                  const ProgressFn& progress, std::string& error, const AfterWriteFn& afterWrite) {
  SharedCopies shared;
  Layout layout;
  if (!findSharedCopies(input, input.storeIdenticalOnce, shared, error) ||
      !planLayout(input, shared, layout, error))
    return false;
  HostWriter out;
  if (!out.create(targetPath, error) || !writeImage(input, layout, out, progress, error))
    return false;
  if (afterWrite) afterWrite(out.tempPath());
  std::string problem;
  if (!checkImage(out.tempPath(), input, layout, problem)) {
    error = "the written image failed its check (" + problem + "); no image was kept";
    return false;
  }
  return out.commit(error);
}

}  // namespace keldan::iso
