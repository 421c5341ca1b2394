// oscdimg's whole job: the source folder, the boot entries and the options of a parsed command
// line become one ISO image file at the target, through our ISO writer.
#pragma once
#include <string>

#include "tools/isowriter/write_image.h"
#include "tools/oscdimg/oscdimg_args.h"

namespace keldan::tools {

// The image input of a request: names, times, limits and boot entries as oscdimg's options ask.
// False with a one-line reason (source or boot file missing).
bool oscdimgInput(const MasterRequest& request, iso::ImageInput& input, std::string& error);

// False with a one-line reason; then nothing is left at the target. `progress` hears the bytes
// of the image written so far of its size; `afterWrite` is for tests.
bool masterImage(const MasterRequest& request, std::string& error,
                 const iso::AfterWriteFn& afterWrite = nullptr,
                 const iso::ProgressFn& progress = nullptr);

}  // namespace keldan::tools
