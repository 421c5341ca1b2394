// The build steps that Button1Click calls, as replaceable functions.
//
// The executable wires in the real steps (defaultBuildSteps); tests put recording fakes in their
// place. A step left empty is passed over, and the run's record says so.
#pragma once
#include <functional>
#include <string>

namespace keldan {

class MainForm;

struct BuildSteps {
  using Step = std::function<void(MainForm&)>;
  std::function<void(MainForm&, const std::string& root)> neizhint6wim;  // NT6 built-in or external
  Step addMultiCoreSupport;  // 2003 PE multi-core support
  Step checkCoreSizes;       // over-trim questions and the free-space check
  Step machineReport;        // machine report and the 03PE capture estimate into Memo1
  Step capture03pe;          // 2003 PE capture with its scripts, layout and restores
  Step injectNt6xScript;     // NT6 start-up script (with the access-rights repair)
  Step captureNt6x;          // NT6 capture with its estimate and restores
  Step mediaOutput;          // SETUPLDR image, two-part image, hand-off, UD follow-up; it
                             // also ends the run
};

// The steps of this executable.
BuildSteps defaultBuildSteps();

// The confirm handler: the whole build, from the click to the end of the run.
void Button1Click(MainForm& form, const BuildSteps& steps);

}  // namespace keldan
