// The UD follow-up after the sibling program: the CD tree put back together, the output images
// named, the UD launcher started; and what the UD hand-off keeps out of the sibling program's way.
#pragma once
#include <string>

#include "app/step_context.h"
#include "support/nt6_packaging.h"

namespace keldan {

// Work trees and, for the all-built-in packaging, the NT6X PE's AXPE folder back into MYCD (also
// the failure path's repair once the NT6X images were laid out).
void reassembleCdTree(const StepContext& ctx, Nt6Packaging modeNt6x);

// The NT6X folder of the CD tree waits out the sibling program's run in the second work tree,
// which reassembleCdTree puts back, and not in the scratch folder, which the sibling removes.
void parkNt6xForTheSibling(const std::string& workRoot);

// Waits (once a second, at most maxWaitSeconds) for the scratch folder to go, then
// reassembleCdTree, the launcher and the removal of NT6X.WIM. When the folder is still there
// after the bound the user is told and the follow-up goes on. Its changes are journaled in the
// journal the hand-off moved beside the scratch folder, which goes at the end. Returns the
// launcher's list of images, which AxpeDir holds from here on.
std::string udFollowUp(const StepContext& ctx, Nt6Packaging modeNt6x, unsigned maxWaitSeconds);

std::string scratchStillThereMessage(const std::string& scratchFolder, unsigned seconds);
// The build stops when the journal cannot leave the scratch folder before the sibling removes it.
std::string journalNotHandedOverText(const std::string& folder);

}  // namespace keldan
