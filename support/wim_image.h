// Whether a capture left a usable WIM image: the file exists, starts with the WIM magic and, when
// it holds a whole WIM header, that header says the image was finished (a capture tool that
// crashed while writing its image under the real name leaves a header marked as being written,
// without its tables). It reads only the header; it does not check the image any deeper.
#pragma once
#include <string>

namespace keldan {

// True when the bytes start with the WIM magic "MSWIM\0\0\0".
bool hasWimMagic(const std::string& head);

// True when the bytes start with the WIM magic and, if they hold a whole header (208 bytes that
// give their own size as 208), it is not marked as being written and names its data table and
// XML description.
bool isFinishedWimHead(const std::string& head);

// True when the file exists and its head passes isFinishedWimHead.
bool isWimImage(const std::string& path);

// True for a file that starts as a WIM image but whose header says it was never finished.
bool isUnfinishedWimImage(const std::string& path);

}  // namespace keldan
