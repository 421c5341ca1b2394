// Capture of a folder into a new one-image WIM with the system's imaging API (wimgapi.dll),
// loaded from the path the caller gives: the system folder's wimgapi.dll in imagex.exe, a
// recording stand-in in the tests. Never from the search path.
//
// The image is index 1 with the given name (and description), the boot image with /boot;
// maximum is LZX, fast is XPRESS, none stores. The WIM is written under a temporary name in the
// target's folder (which is also WIMGAPI's temporary path) and renamed over the target when
// complete: a failed capture leaves no file at the target (and an existing WIM there untouched).
#pragma once
#include <string>

#include "tools/imagex/capture_args.h"

namespace keldan::tools {

// The system folder's wimgapi.dll ("C:\Windows\system32\wimgapi.dll"), wide.
std::wstring systemWimgapiPath();

// False with a one-line reason (UTF-8) when the capture fails; a missing or unusable DLL names
// what to install. request: paths in Windows form, UTF-8.
bool captureWithWimgapi(const CaptureRequest& request, const std::wstring& dllPath,
                        std::string& error);

}  // namespace keldan::tools
