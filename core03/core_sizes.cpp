// checkCoreSizes and its pure pieces: thresholds, the space formula, the low-space message.
#include "core03/core_sizes.h"

#include "app/main_form.h"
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

void askOverTrimmed(MainForm& form, const char* question) {
  if (!form.ask(kOverTrimCaption, question, kStyleDefaultNo)) form.close();
}

}  // namespace

void checkCoreSizes(MainForm& form) {
  const std::string root = form.workRoot();
  BuildState& state = form.state();

  state.sizes.sizeNt6x = 0;
  if (platform::folderExists(root + "NT6XCORE")) {
    state.sizes.sizeNt6x = platform::folderTreeSize(root + "NT6XCORE");
    bool hive = platform::fileExists(root + "NT6XCORE\\WINDOWS\\SYSTEM32\\CONFIG\\DRIVERS");
    if (isOverTrimmed(state.sizes.sizeNt6x, nt6MinimumSize(hive)))
      askOverTrimmed(form, kNt6OverTrimQuestion);
  }

  state.sizes.size03pe = platform::folderTreeSize(root + "03PECORE");
  bool nwim = platform::folderExists(root + "MYCD\\AXPE\\PE_NVS\\NWIM");
  if (isOverTrimmed(state.sizes.size03pe, core03MinimumSize(nwim)))
    askOverTrimmed(form, kCore03OverTrimQuestion);

  state.sizes.sizeMycd = platform::folderTreeSize(root + "MYCD");
  // The volume that holds the workspace; on Windows the same as its drive "X:".
  state.sizes.freeBytes = platform::volumeFreeBytes(root);
  state.sizes.known = true;

  if (spaceNeeded(state.sizes.size03pe, state.sizes.sizeNt6x, state.sizes.sizeMycd) >
      state.sizes.freeBytes)
    form.abort(lowSpaceMessage(root));
}

}  // namespace keldan
