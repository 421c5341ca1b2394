// checkCoreSizes and its pure pieces: thresholds, the space formula, the low-space message.
#include "core03/core_sizes.h"

#include "platform/files.h"
#include "platform/volume.h"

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

CoreSizes checkCoreSizes(StepUi& ui, const std::string& root) {
  CoreSizes sizes;
  if (platform::folderExists(root + "NT6XCORE")) {
    sizes.sizeNt6x = platform::folderTreeSize(root + "NT6XCORE");
    bool hive = platform::fileExists(root + "NT6XCORE\\WINDOWS\\SYSTEM32\\CONFIG\\DRIVERS");
    if (isOverTrimmed(sizes.sizeNt6x, nt6MinimumSize(hive)))
      askOverTrimmed(ui, kNt6OverTrimQuestion);
  }

  sizes.size03pe = platform::folderTreeSize(root + "03PECORE");
  bool nwim = platform::folderExists(root + "MYCD\\AXPE\\PE_NVS\\NWIM");
  if (isOverTrimmed(sizes.size03pe, core03MinimumSize(nwim)))
    askOverTrimmed(ui, kCore03OverTrimQuestion);

  sizes.sizeMycd = platform::folderTreeSize(root + "MYCD");
  // The volume that holds the workspace; on Windows the same as its drive "X:".
  sizes.freeBytes = platform::volumeFreeBytes(root);
  sizes.known = true;

  if (spaceNeeded(sizes.size03pe, sizes.sizeNt6x, sizes.sizeMycd) > sizes.freeBytes)
    ui.abort(lowSpaceMessage(root));
  return sizes;
}

}  // namespace keldan
