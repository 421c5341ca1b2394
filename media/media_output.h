// The media-output stage, the tail of Button1Click: the SETUPLDR image, the NT6X images of the UD
// disk, the hand-off to the sibling setup program MORVANT.EXE and the UD follow-up.
#pragma once
#include <string>
#include <vector>

#include "app/build_state.h"
#include "app/step_context.h"

namespace keldan {

struct MediaOutputTimings {
  // How long the UD follow-up waits for the sibling program to remove the scratch folder.
  unsigned scratchWaitSeconds = 600;
};

// What the stage reads of the run besides its choices.
struct MediaOutputInputs {
  bool udReady = false;  // the UD target passed its in-use test
  // The driver copies of the hidden-U+ preparation (the put-back before the UD hand-off).
  std::vector<std::string> bootPartCopies;
};

// The whole stage; it ends the run (ctx.ui.endRun()) or closes the window on a failure. Returns
// what AxpeDir holds from here on: the launcher's list after the UD follow-up, else ctx.axpeDir.
std::string mediaOutput(const StepContext& ctx, const RunChoices& choices,
                        const MediaOutputInputs& in, const MediaOutputTimings& timings = {});

}  // namespace keldan
