// Capture of a folder into a one-image WIM with wimlib, built on the earlier image when there is
// one that may serve (earlier_image.h).
//
// The image is index 1 with the given name, the boot image with /boot; maximum is LZX in 32 KiB
// chunks, fast is XPRESS, none stores. Every processor compresses. Windows' own exclusion list
// applies (pagefile.sys, hiberfil.sys, System Volume Information, ...), and no UNIX owner or mode
// data is stored, so Windows reads the image as its own. The WIM carries an integrity table and
// our record of the capture (image_record.h): the tree digest and the file keys.
//
// Against an earlier image: files whose keys match (file_keys.h) take their data's hash from it
// without being read; data the earlier WIM holds is copied into the new one as it is stored, not
// compressed again; only new or changed data is read and compressed. When the tree's digest and
// the image's name, description and boot flag are those of the earlier image, the earlier image
// is kept and nothing is written (captureToWim puts it under the target's name when it lay
// elsewhere). Anything else writes a complete stand-alone WIM, the same image a full capture
// writes but for the order of the data and the times in the XML.
//
// The WIM is written beside the target and renamed into place: a failed or killed capture leaves
// no file at the target (and an earlier WIM there, or elsewhere, untouched). A file or folder that
// cannot be listed or read fails the capture; wimlib's own error line on standard error names it.
#pragma once
#include <string>

#include "tools/imagex/capture_args.h"
#include "tools/imagex/capture_env.h"
#include "tools/imagex/capture_report.h"

namespace keldan::tools {

// False with a one-line reason when the capture fails; otherwise what it did. While the image is
// written, the bytes of file data done of the total go to the report file (tool_report.h).
bool captureToWim(const CaptureRequest& request, const CaptureEnvironment& environment,
                  CaptureResult& result, std::string& error);

}  // namespace keldan::tools
