// The 2003 PE start-up script step: parks each workspace PECMD.INI in the scratch folder and
// writes the rewritten one in its place (loader or basic variant), places the UD tool and its
// loader INI for the UD target, and puts the parked scripts back after the capture.
//
// The text rewrite itself is in pe03_script.h; the capture is in pe03_capture.h.
#pragma once
#include <functional>
#include <string>

#include "app/build_state.h"
#include "app/step_context.h"

namespace keldan {

enum class Inject03Variant { Basic, Loader };

// The two scripts (pass 1, pass 2) and their parked copies are the parked items Script03Pass1 and
// Script03Pass2 (support/parked_items.h).

// The four UD loader files, relative to WorkRoot, in the order they are deleted after capture.
extern const char* const k03UdLoaderFiles[4];

struct Inject03Outcome {
  enum class Kind { Done, LayoutBroken, Failed } kind = Kind::Done;
  std::string text;  // the message for LayoutBroken and Failed
};

// Runs the passes and reports instead of closing. A script already replaced stays replaced; the
// caller puts it back (restore03peScripts) before it closes. Failed covers what would lose a
// script or leave a tool half placed: a script that cannot be read, parked or written, and a UD
// tool or loader INI that cannot be written.
// Reads the target and the U+ choices (the WIMTOOL line, the UD loader files).
Inject03Outcome runInject03peScripts(const StepContext& ctx, const RunChoices& choices,
                                     Inject03Variant variant);

// The step as the capture calls it: on a broken layout or a failure the scripts already replaced
// are put back first, then `undoMore` (what the caller changed before, if anything), then the
// message is shown and the main window closes.
void inject03peScripts(const StepContext& ctx, const RunChoices& choices, Inject03Variant variant,
                       const std::function<void()>& undoMore = {});

// Puts the parked scripts back over the generated ones; does nothing for a script not parked.
void restore03peScripts(const std::string& workRoot);

// After the capture: deletes the four UD loader files for the UD target (results
// ignored), then restore03peScripts.
void cleanUp03peScripts(const std::string& workRoot, BuildTarget target);

}  // namespace keldan
