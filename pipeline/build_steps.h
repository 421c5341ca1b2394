// The build steps that Button1Click calls, as replaceable functions, each with the signature that
// says what it may touch: the step context (app/step_context.h) and the parts of the build state it
// reads (as values) or writes (by reference, or as its result, which Button1Click keeps).
//
// The executable wires in the real steps (defaultBuildSteps); tests put recording fakes in their
// place. A step left empty is passed over, and the run's record says so.
//
// Two kinds of step, by where their code lives. A step of a core folder or of the media output
// (core03/, corent6/, media/) is a member here: the pipeline reaches those folders only through
// this table, and its tests run Button1Click with fakes in their place. A step of the pipeline's
// own (pipeline/: the scratch-folder reset, the preset questions, the boot files, the in-use test
// of the UD disk) runs before the PE cores for every target and is called directly by
// Button1Click, as it is tested with the driver. Both kinds take the step context, or the parts
// of it they use, change workspace files only through support/fileops.h and park by the rows of
// support/parked_items.h.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/build_state.h"
#include "app/step_context.h"
#include "media/media_output.h"

namespace keldan {

class MainForm;

struct BuildSteps {
  // NT6 built-in or external: the run's ModeNt6x.
  std::function<Nt6Packaging(const StepContext&)> neizhint6wim;
  // 2003 PE multi-core support.
  std::function<void(const StepContext&)> addMultiCoreSupport;
  // Over-trim questions and the free-space check: the sizes of the cores.
  std::function<CoreSizes(const StepContext&)> checkCoreSizes;
  // Machine report and the 03PE capture estimate into Memo1: the CaptureSeconds of the 2003 PE.
  std::function<int(const StepContext&, const CoreSizes&, ProcessorFigures&)> machineReport;
  // 2003 PE capture with its scripts, layout and restores, paced by CaptureSeconds.
  std::function<void(const StepContext&, const RunChoices&, const std::vector<std::string>&, int)>
      capture03pe;
  // NT6 start-up script (with the access-rights repair).
  std::function<void(const StepContext&, const RunChoices&)> injectNt6xScript;
  // NT6 capture with its estimate and restores: the CaptureSeconds of the NT6 PE.
  std::function<int(const StepContext&, const RunChoices&, ProcessorFigures&)> captureNt6x;
  // SETUPLDR image, two-part image, hand-off, UD follow-up; it also ends the run. Its result is
  // what AxpeDir holds from then on.
  std::function<std::string(const StepContext&, const RunChoices&, const MediaOutputInputs&)>
      mediaOutput;
};

// The steps of this executable.
BuildSteps defaultBuildSteps();

// Hands the PE cores' put-backs to the close-time restore (support/core_put_backs.h); the program
// calls it once at its start, before any window or restore runs.
void registerCorePutBacks();

// The confirm handler: the whole build, from the click to the end of the run. Here the window
// meets the pipeline: it reads the checked item and hands each step its context and its parts of
// the build state.
void Button1Click(MainForm& form, const BuildSteps& steps);

}  // namespace keldan
