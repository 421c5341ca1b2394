// The global build state one run shares between its steps.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "support/nt6_packaging.h"

namespace keldan {

struct BuildState {
  bool UPlusHidden = false;  // ISO target with U+ support, hidden (high-end) variant
  bool UPlusPlain = false;   // ISO target with U+ support, not hidden
  Nt6Packaging ModeNt6x = Nt6Packaging::Undecided;
  std::atomic<bool> WorkerDone{false};
  std::string WorkerCommand;
  std::string AxpeDir;   // WorkRoot + "MYCD\AXPE\" from start-up
  bool UdReady = false;  // run-local: the UD target passed its in-use test

  // Full paths of the NT6 boot-partition driver copies that this run made in the 2003 PE (hidden
  // U+). Only these are removed again: a driver file the 2003 PE had before is its own.
  std::vector<std::string> BootPartCopies;

  // Core checks: sizes in bytes (64-bit) and the volume's free bytes.
  bool CoreSizesKnown = false;
  uint64_t Size03pe = 0, SizeNt6x = 0, SizeMycd = 0, FreeBytes = 0;

  // Machine report and estimates.
  bool ProcessorKnown = false;  // MHz, n, feature text and factor gathered
  int Mhz = 0;
  unsigned ProcessorCount = 0;
  std::string FeatureText;  // trimmed
  double ProcessorFactor = 0.0;
  int CaptureSeconds = 0;
};

}  // namespace keldan
