// The SETUPLDR image: packs the GRUB4DOS loader, parks what must stay out of the image, runs
// oscdimg over MYCD into Mini_DirER.ISO in the current folder, and puts the workspace back.
#pragma once
#include "app/restore.h"
#include "app/step_context.h"

namespace keldan {

// Runs on the GUI thread for the SETUPLDR target. Every path ends with the close-time restore by
// `putBack`; a path that failed (no image, an unpack or pack error, a backup that could not be put
// back) closes the window, which ends the run. Otherwise it returns and the caller ends the run.
void buildSetupldrIso(const StepContext& ctx, const PutBackPlan& putBack);

}  // namespace keldan
