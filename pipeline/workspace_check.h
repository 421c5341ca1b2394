// The check of the command line (--check): what the workspace offers and why, worked out from the
// same decisions the start-up checks and a build make, without changing anything: no attribute,
// no scratch folder, no moved file.
//
// It gathers: the start-up plan (a failed check and its message, the boot files whose
// attributes start-up would set), each target offered or what rules it out, the questions a
// build of the target would ask with their presets, the core sizes with their minimums and the
// free space, the capture estimates, and what such a build would change for good.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/startup_plan.h"
#include "core03/core_sizes.h"
#include "pipeline/question_plan.h"
#include "support/build_target.h"

namespace keldan {

struct TargetReport {
  BuildTarget target = BuildTarget::None;
  TargetRuling ruling;
};

struct WorkspaceCheck {
  std::string workRoot;  // WorkRoot ("" when the short form cannot be had)
  StartupPlan startup;
  std::vector<TargetReport> targets;  // in the order of kBuildTargets
  BuildTarget preselected = BuildTarget::None;
  BuildTarget target = BuildTarget::None;  // the one whose questions are listed
  std::vector<PlannedQuestion> questions;
  bool coresMeasured = false;  // the core checks would run (03PECORE exists)
  CoreMeasure measure;
  std::optional<int> estimate03pe;   // seconds; nothing when that capture would not run
  std::optional<int> estimateNt6x;   // seconds; nothing when that capture would not run
  std::vector<std::string> lasting;  // what a build of the target would change for good
  bool scratchLeftOver = false;      // QIMPETEMP exists: a run left it (the next start clears it)
};

// requested: the --target word's target, or None for the item start-up preselects.
WorkspaceCheck checkWorkspace(const std::string& workspaceFolder, BuildTarget requested);

}  // namespace keldan
