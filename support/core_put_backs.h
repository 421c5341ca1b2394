// The put-backs the PE cores own, as the close-time restore (app/restore.h) calls them at their
// places in its fixed order: the multi-core undo and the boot-partition driver of the 2003 PE
// (core03/pe03_put_back.h), the all-built-in packaging of the NT6 PE (corent6/nt6_restore.h).
//
// The cores sit above the restore in the layering, so they hand their put-backs in here: the
// program does so once at its start (registerCorePutBacks, pipeline/build_steps.h), before any
// window or restore runs; a test of a core's put-back registers that core. A put-back no core
// handed in is passed over. Nothing here touches the disk.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace keldan {

struct CorePutBacks {
  // First: what the multi-core step of the 2003 PE set aside and moved in.
  std::function<void(const std::string& workRoot)> multiCore;
  // After the parked trees, only when the run chose the all-built-in NT6 packaging: what it moved
  // into NT6XCORE\AXPE goes home.
  std::function<void(const std::string& workRoot)> nt6AllBuiltIn;
  // Last: the boot-partition driver of the 2003 PE (the hidden-U+ copies the run made, given by
  // their full paths, or the driver parked before its capture).
  std::function<void(const std::string& workRoot, bool uplusHidden,
                     const std::vector<std::string>& bootPartCopies)>
      bootPartDriver;
};

// The put-backs handed in so far; each core sets its own members.
CorePutBacks& corePutBacks();

}  // namespace keldan
