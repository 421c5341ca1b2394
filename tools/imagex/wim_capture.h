// Capture of a folder into a new one-image WIM with wimlib.
//
// The image is index 1 with the given name, the boot image with /boot; maximum is LZX in
// 32 KiB chunks, fast is XPRESS, none stores. Every processor compresses. Windows' own
// exclusion list applies (pagefile.sys, hiberfil.sys, System Volume Information, ...), and no
// UNIX owner or mode data is stored, so Windows reads the image as its own.
// The WIM is written beside the target and renamed into place: a failed capture leaves no file
// at the target (and an existing WIM there untouched).
#pragma once
#include <string>

#include "tools/imagex/capture_args.h"

namespace keldan::tools {

// False with a one-line reason when the capture fails.
bool captureToWim(const CaptureRequest& request, std::string& error);

}  // namespace keldan::tools
