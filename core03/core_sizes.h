// The core checks before any capture: the over-trim thresholds of the PE trees and the free space
// the build needs on the workspace volume.
//
// The thresholds, the space formula and the message are pure functions; checkCoreSizes measures
// the trees, asks, fills the build state and closes the window when the user or the volume says
// no. It does not write the machine report.
#pragma once
#include <cstdint>
#include <string>

#include "app/build_state.h"
#include "support/byte_units.h"
#include "support/step_ui.h"

namespace keldan {

extern const char* const kOverTrimCaption;         // caption of both over-trim questions
extern const char* const kNt6OverTrimQuestion;     // NT6XCORE is below its minimum size
extern const char* const kCore03OverTrimQuestion;  // 03PECORE is below its minimum size

// Minimum sizes: NT6XCORE 198 MiB with the DRIVERS hive, else 170 MiB; 03PECORE 99 MiB when
// MYCD\AXPE\PE_NVS\NWIM exists, else 60 MiB. A size equal to the minimum passes.
uint64_t nt6MinimumSize(bool hasDriversHive);
uint64_t core03MinimumSize(bool hasNwimFolder);
bool isOverTrimmed(uint64_t size, uint64_t minimum);

// ((03PE + NT6) x 0.5 + MYCD) x 2, the two cores plus twice the CD tree. The halving is exact
// (no rounding), so the figure is the sum computed in whole bytes. All sizes 64-bit.
uint64_t spaceNeeded(uint64_t size03pe, uint64_t sizeNt6x, uint64_t sizeMycd);

// The drive letter (first character of WorkRoot) followed by "盘可用空间太少啦！".
std::string lowSpaceMessage(const std::string& workRoot);

// What the core checks find, before they ask anything: the sizes (sizeNt6x 0 without NT6XCORE),
// the minimum of each core, which core is over-trimmed, the space a build needs and whether the
// volume has it. Reads only.
struct CoreMeasure {
  CoreSizes sizes;
  bool nt6Present = false;
  uint64_t nt6Minimum = 0, core03Minimum = 0;
  bool nt6OverTrimmed = false, core03OverTrimmed = false;
  uint64_t needed = 0;
  bool enoughSpace = false;
};
CoreMeasure measureCores(const std::string& root);

// Measures the cores, MYCD and the free space of the workspace volume at root (WorkRoot) and asks
// about an over-trimmed core; the sizes it found (sizeNt6x 0 without NT6XCORE). "No" at an
// over-trim question closes the window; so does too little free space, after the message.
// The pipeline step; runs when 03PECORE exists, and the build state keeps what it returns.
CoreSizes checkCoreSizes(StepUi& ui, const std::string& root);

}  // namespace keldan
