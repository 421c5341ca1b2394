// The UD follow-up after the sibling program: the CD tree put back together, the output images
// named, the UD launcher started.
#pragma once
#include <string>

namespace keldan {

class MainForm;

// Work trees and the built-in NT6X PE's AXPE folder back into MYCD (also the failure path's
// repair once the NT6X images were laid out).
void reassembleCdTree(MainForm& form);

// Waits (once a second, at most maxWaitSeconds) for the scratch folder to go, then
// reassembleCdTree, the launcher and the removal of NT6X.WIM. When the folder is still there
// after the bound the user is told and the follow-up goes on.
void udFollowUp(MainForm& form, unsigned maxWaitSeconds);

std::string scratchStillThereMessage(const std::string& scratchFolder, unsigned seconds);

}  // namespace keldan
