// Whether the image under a capture's name is the earlier image the capture tool said it kept.
//
// Before a capture the earlier image is set aside (support/tool_output.h); a tool that finds the
// tree unchanged puts that same file back under the name (a hard link or a copy) instead of
// writing a new one. Such an image counts only when the tool reports it kept the earlier image
// and the file under the name is still that image: a finished WIM whose header (with the GUID the
// WIM got when it was written and the places of its tables) is the set-aside file's, byte for
// byte. It reads the two headers; it does not check the image deeper.
#pragma once
#include <string>

namespace keldan {

bool isKeptEarlierImage(const std::string& path, const std::string& earlierSaved);

}  // namespace keldan
