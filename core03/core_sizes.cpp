// checkCoreSizes and its pure pieces: thresholds, the space formula, the low-space message.
#include "core03/core_sizes.h"

#include "platform/files.h"
#include "platform/volume.h"
#include "support/workspace_paths.h"

namespace keldan {

const char* const kOverTrimCaption = "问题";
const char* const kNt6OverTrimQuestion = "NT6XCORE被过度精简！是否继续？";
const char* const kCore03OverTrimQuestion = "03PECORE被过度精简！是否继续？";

uint64_t nt6MinimumSize(bool hasDriversHive) { return (hasDriversHive ? 198 : 170) * kMiB; }

uint64_t core03MinimumSize(bool hasNwimFolder) { return (hasNwimFolder ? 99 : 60) * kMiB; }

bool isOverTrimmed(uint64_t size, uint64_t minimum) { return size < minimum; }

uint64_t spaceNeeded(uint64_t size03pe, uint64_t sizeNt6x, uint64_t sizeMycd) {
  // (a + b) x 0.5 is exact in four decimal places, so doubling it gives back a + b.
  return size03pe + sizeNt6x + 2 * sizeMycd;
}

std::string lowSpaceMessage(const std::string& workRoot) {
  return workRoot.substr(0, 1) + "盘可用空间太少啦！";
}

namespace {

void askOverTrimmed(StepUi& ui, const char* question) {
  if (!ui.ask(kOverTrimCaption, question, kStyleDefaultNo)) ui.close();
}

}  // namespace

CoreMeasure measureCores(const std::string& root) {
  CoreMeasure m;
  m.nt6Present = platform::folderExists(root + "NT6XCORE");
  if (m.nt6Present) {
    m.sizes.sizeNt6x = platform::folderTreeSize(root + "NT6XCORE");
    m.nt6Minimum =
        nt6MinimumSize(platform::fileExists(root + "NT6XCORE\\WINDOWS\\SYSTEM32\\CONFIG\\DRIVERS"));
    m.nt6OverTrimmed = isOverTrimmed(m.sizes.sizeNt6x, m.nt6Minimum);
  }
  m.sizes.size03pe = platform::folderTreeSize(root + "03PECORE");
  m.core03Minimum = core03MinimumSize(platform::folderExists(axpePath(root, kNwimName)));
  m.core03OverTrimmed = isOverTrimmed(m.sizes.size03pe, m.core03Minimum);
  m.sizes.sizeMycd = platform::folderTreeSize(root + kCdTreeName);
  // The volume that holds the workspace; on Windows the same as its drive "X:".
  m.sizes.freeBytes = platform::volumeFreeBytes(root);
  m.sizes.known = true;
  m.needed = spaceNeeded(m.sizes.size03pe, m.sizes.sizeNt6x, m.sizes.sizeMycd);
  m.enoughSpace = m.needed <= m.sizes.freeBytes;
  return m;
}

CoreSizes checkCoreSizes(StepUi& ui, const std::string& root) {
  const CoreMeasure m = measureCores(root);
  if (m.nt6OverTrimmed) askOverTrimmed(ui, kNt6OverTrimQuestion);
  if (m.core03OverTrimmed) askOverTrimmed(ui, kCore03OverTrimQuestion);
  if (!m.enoughSpace) ui.abort(lowSpaceMessage(root));
  return m.sizes;
}

}  // namespace keldan
