// The multi-core step of the 2003 PE: asks (or reads the preset) whether to enable
// multiprocessor support, parks the three originals as the "one" backups, patches TXTSETUP.SIF
// and moves the seven multi-core files from 03PEMUC into the core and MYCD\AXPE.
//
// It does not undo anything: the close-time restore returns the backups and the multi-core files.
// The block entry of the 2003 PE (Button1 hidden, Label1 "正在准备...") is the pipeline's.
#pragma once
#include <string>

#include "app/step_context.h"

namespace keldan {

// Preset key and question of the step.
extern const char* const kMultiCorePresetKey;   // [PRESET] key of the step
extern const char* const kMultiCoreCaption;     // caption of its question
extern const char* const kMultiCoreRepairText;  // the repair message of the validity check

// The question text; the 128 MB note is part of it when the core has neither USB 3 marker file.
std::string multiCoreQuestionText(bool withMemoryNote);
// The question text for the core at root (its USB 3 marker files decide the note).
std::string multiCoreQuestionTextOf(const std::string& root);

// Whether a build runs the step: 03PECORE and 03PEMUC exist.
bool multiCoreStepApplies(const std::string& root);

// The pipeline step. Does nothing when 03PECORE or 03PEMUC is missing. Closes the main window
// when a backup cannot be parked (no message), or after the repair message when TXTSETUP.SIF
// cannot be patched, a multi-core file cannot be moved or the patched file cannot be saved.
void addMultiCoreSupport(const StepContext& ctx);

}  // namespace keldan
