// What the 2003 PE's steps set aside or moved in, put back: the multi-core undo (what
// addMultiCoreSupport parked and installed) and the boot-partition driver (what the capture
// parked, or the driver copies the hidden-U+ preparation made). The capture calls the driver's
// put-back itself; the close-time restore reaches both through support/core_put_backs.h, where
// register03pePutBacks hands them in.
//
// Every put-back tolerates missing files, so it is safe on an untouched workspace.
#pragma once
#include <string>
#include <vector>

namespace keldan {

// Only when 03PEMUC exists and TXTSETUPone is parked: TXTSETUPone goes back; when it did, PXE_WIMone
// and SETUPLDRone each go back on their own once the multi-core copy in their place (if the step
// got that far) is back in 03PEMUC (a copy that cannot go there keeps its backup in the scratch
// folder, so that neither file is lost). Then the other multi-core files go back into 03PEMUC.
void undo03peMultiCore(const std::string& workRoot);

// With hidden U+ (uplusHidden) and NT6XCORE\WINDOWS present, the driver copies the preparation
// made (full paths) are deleted where still there; a driver the 2003 PE had before the run is its
// own and stays. Without hidden U+, the driver files parked before the capture go back into
// 03PECORE\WXPE\SYSTEM32 and are copied into 03PECORE\SYSTEM32 (never over a file there); with
// an NT6 tree (nt6Tree) only files that were really parked go back, each with its SYSTEM32 copy, so
// that an untouched workspace stays unchanged.
void putBackBootPartDriver(const std::string& workRoot, bool uplusHidden,
                           const std::vector<std::string>& bootPartCopies, bool nt6Tree);

// Hands both to the close-time restore (support/core_put_backs.h); at the close the driver's
// put-back counts NT6XCORE as the NT6 tree.
void register03pePutBacks();

}  // namespace keldan
