// What one run shares between its steps, grouped by what it is: the choices of the run, its flags,
// the worker, the processor figures, the core sizes and the estimate. The main window owns it;
// Button1Click hands each step only the groups its signature names (app/step_context.h).
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "support/build_target.h"
#include "support/journal_undo.h"
#include "support/nt6_packaging.h"
#include "support/tool_report.h"

namespace keldan {

// The choices of the run, read by the steps as a value: the checked item, the U+ answers (ISO
// targets), the NT6 packaging and whether the captures must be full.
struct RunChoices {
  BuildTarget target = BuildTarget::None;  // the item checked at the click
  bool UPlusHidden = false;                // ISO target with U+ support, hidden (high-end) variant
  bool UPlusPlain = false;                 // ISO target with U+ support, not hidden
  Nt6Packaging ModeNt6x = Nt6Packaging::Undecided;
  // Every capture reads and compresses its whole tree, taking nothing from an earlier image
  // (--full-capture, or "Full capture" in the [KELDAN] section of SETTING.INI).
  bool fullCapture = false;
};

// The processor that runs the build, gathered by the machine report (or, without a 2003 PE, by the
// NT6 estimate).
struct ProcessorFigures {
  bool known = false;       // mhz, featureText and factor have been gathered
  int mhz = 0;              // measured clock; 0 when the host has no time-stamp counter
  unsigned count = 0;       // logical processors, read once per run; 0 until then
  std::string featureText;  // instruction set features, trimmed
  double factor = 0.0;      // speed factor; the NT6 estimate adjusts it for the cores
};

// The core checks: tree sizes and the free space of the workspace volume, in bytes (64-bit).
struct CoreSizes {
  bool known = false;  // the core checks have measured
  uint64_t size03pe = 0, sizeNt6x = 0, sizeMycd = 0;
  uint64_t freeBytes = 0;
};

// The worker: the command it runs (a capture or the hand-off) and its done flag, set by the
// worker thread and read by the wait loops. The command must not change while the worker runs.
// What its tool reported (a capture: what it captured, updated or reused) is there once done.
struct Worker {
  std::atomic<bool> done{false};
  std::string command;
  std::atomic<int> exitCode{-1};  // of the command, once done (-1: it could not start)
  ToolReport report;
};

struct BuildState {
  RunChoices choices;

  // Flags and facts of the run.
  // WorkRoot + "MYCD\AXPE\" from start-up, which every step reads (as StepContext::axpeDir). The
  // media output's last step reuses it for the UD launcher's list of images (the argument text it
  // started the launcher with), as the program always has; nothing reads it as a path after that.
  std::string AxpeDir;
  bool UdReady = false;  // the UD target passed its in-use test
  // Full paths of the NT6 boot-partition driver copies that this run made in the 2003 PE (hidden
  // U+). Only these are removed again: a driver file the 2003 PE had before is its own.
  std::vector<std::string> bootPartCopies;

  // The journals of another folder or machine that the user confirmed at start-up as this
  // workspace's: the reset and the close undo them.
  JournalTrust journalTrust;

  Worker worker;
  ProcessorFigures processor;
  CoreSizes sizes;
  // The seconds a capture is expected to take, which pace the bar.
  int CaptureSeconds = 0;
};

}  // namespace keldan
