// What one run shares between its steps: the choices of the run, its flags, the worker, the
// processor figures, the core sizes and the estimate. The main window owns it; a step reads and
// writes only the fields its header names.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "support/nt6_packaging.h"

namespace keldan {

// The processor that runs the build, gathered by the machine report (or, without a 2003 PE, by the
// NT6 estimate).
struct ProcessorFigures {
  bool known = false;       // mhz, featureText and the factor have been gathered
  int mhz = 0;              // measured clock; 0 when the host has no time-stamp counter
  unsigned count = 0;       // logical processors, read once per run; 0 until then
  std::string featureText;  // instruction set features, trimmed
};

// The core checks: tree sizes and the free space of the workspace volume, in bytes (64-bit).
struct CoreSizes {
  bool known = false;  // the core checks have measured
  uint64_t size03pe = 0, sizeNt6x = 0, sizeMycd = 0;
  uint64_t freeBytes = 0;
};

struct BuildState {
  // Choices of the run: the U+ answers (ISO targets) and the NT6 packaging.
  bool UPlusHidden = false;  // ISO target with U+ support, hidden (high-end) variant
  bool UPlusPlain = false;   // ISO target with U+ support, not hidden
  Nt6Packaging ModeNt6x = Nt6Packaging::Undecided;

  // Flags and facts of the run.
  std::string AxpeDir;   // WorkRoot + "MYCD\AXPE\" from start-up
  bool UdReady = false;  // the UD target passed its in-use test
  // Full paths of the NT6 boot-partition driver copies that this run made in the 2003 PE (hidden
  // U+). Only these are removed again: a driver file the 2003 PE had before is its own.
  std::vector<std::string> BootPartCopies;

  // The worker: the command it runs (a capture or the hand-off) and its done flag, set by the
  // worker thread and read by the wait loops.
  std::atomic<bool> WorkerDone{false};
  std::string WorkerCommand;

  ProcessorFigures processor;
  CoreSizes sizes;

  // The estimate: the processor's speed factor (adjusted for the cores by the NT6 estimate) and
  // the seconds a capture is expected to take, which pace the bar.
  double ProcessorFactor = 0.0;
  int CaptureSeconds = 0;
};

}  // namespace keldan
