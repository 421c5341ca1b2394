// What our imagex records about a capture in the image's XML, beside the name and description:
// <KELDAN><TOOL>which build of our imagex made it</TOOL><TREEDIGEST>the tree digest's SHA-256 in
// hex</TREEDIGEST><FILEKEYS>the file keys</FILEKEYS></KELDAN> (FILEKEYS only where the build keeps
// them). An image without this record, or with another TOOL, was made by another tool.
#pragma once

namespace keldan::tools {

extern const char* const kToolProperty;       // "KELDAN/TOOL"
extern const char* const kDigestProperty;     // "KELDAN/TREEDIGEST"
extern const char* const kFileKeysProperty;   // "KELDAN/FILEKEYS"
extern const char* const kWimlibToolMark;     // the wimlib build's TOOL
extern const char* const kWimgapiToolMark;    // the WIMGAPI build's TOOL

}  // namespace keldan::tools
