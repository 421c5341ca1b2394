// The capture of one PE tree into its WIM, on the earlier image where imagex can build on it.
//
// Before: the step has freed the WIM's name (support/tool_output.h), which set the earlier image
// aside. imagex runs on the worker (captureOnWorker) and is told through its environment where
// that earlier image lies (KELDAN_EARLIER_WIM) and whether the run asks for a full capture
// (KELDAN_FULL_CAPTURE); the runner gives it its report file (support/tool_report.h).
// After: the image stands when imagex exited 0 and a file stands under the name; an image imagex
// says it kept (the tree was unchanged) stands only when it is still the set-aside earlier image
// (support/kept_image.h). Without a report (a vendor's imagex) the tool captured the whole tree.
// What a standing image's capture did goes into the run's story.
//
// It does not judge the image's contents (support/wim_image.h), let the earlier image go or
// report a failure: the step does those.
#pragma once
#include <string>

#include "app/step_context.h"
#include "support/tool_output.h"
#include "support/tool_report.h"
#include "support/wait_loops.h"

namespace keldan {

struct TreeCaptureRequest {
  std::string tree;     // "03PECORE", "NT6XCORE": names the tree in the report line
  std::string command;  // the imagex command line
  int captureSeconds = 0;
  std::string progressPrefix;
  SettlePause settle = SettlePause::After03pe;
  bool fullCapture = false;  // take nothing from the earlier image
};

struct TreeCapture {
  bool stands = false;    // an image of this run stands under the name
  CaptureOutcome outcome;  // what the capture did (captured, when the tool did not say)
  std::string reportLine;  // captureOutcomeLine of it
};

// The environment entries imagex gets: name, value (an empty value is "not set" to imagex).
ToolEnvironment captureEnvironment(const std::string& earlierSaved, bool fullCapture);

TreeCapture captureTree(const StepContext& ctx, const TreeCaptureRequest& request,
                        const OutputSlot& slot);

}  // namespace keldan
