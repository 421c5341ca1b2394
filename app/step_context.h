// What every build step may reach besides its own inputs and outputs: the window's dialogs and
// the close (StepUi), the report (Memo1 and the bar), the workspace paths fixed at start-up, the
// tool catalogue, the process runner and the worker.
//
// It carries no build state: a step names in its own signature the choices it reads (RunChoices,
// as a value) and the parts of BuildState it reads or writes, and returns what it decides.
// Button1Click builds a context for each step from the main window; tests build one on a fixture.
#pragma once
#include <string>

#include "app/build_state.h"
#include "app/report_view.h"
#include "support/process_runner.h"
#include "support/step_ui.h"
#include "support/toolstore.h"

namespace keldan {

struct StepContext {
  StepUi& ui;                     // label, bar, messages, questions, abort/fail/close, end of run
  ReportView& report;             // Memo1 and the bar's position
  std::string root;               // WorkRoot: short form of the program folder, trailing backslash
  std::string axpeDir;            // AxpeDir: root + "MYCD\AXPE\" from start-up
  std::string longProgramFolder;  // the program's folder in its long form (for messages)
  const ToolStore& tools;         // the embedded tool catalogue
  const ProcessRunner& runner;
  Worker& worker;  // the one worker thread of the run

  // Unpacks a catalogue row or fails (error, then the close): a step's way to place a tool.
  void unpackOrFail(const std::string& name, const std::string& target) const;
};

}  // namespace keldan
