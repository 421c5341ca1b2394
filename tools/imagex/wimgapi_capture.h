// Capture of a folder into a new one-image WIM with the system's imaging API (wimgapi.dll),
// loaded from the path the caller gives: the system folder's wimgapi.dll in imagex.exe, a
// recording stand-in in the tests. Never from the search path.
//
// The image is index 1 with the given name (and description), the boot image with /boot;
// maximum is LZX, fast is XPRESS, none stores. The WIM is written beside the target under its
// unfinished name (target + ".part-" + process id + "-" + attempt, as every tool of ours names an
// output that is not complete) and renamed over the target when complete: a failed capture leaves
// no file at the target (and an existing WIM there untouched), and a killed one leaves only that
// name, which keldan's restore removes and its mastering refuses. WIMGAPI's own temporary files go
// to a folder the caller names, never into the target's folder (a CD tree that gets mastered).
#pragma once
#include <string>

#include "tools/imagex/capture_args.h"

namespace keldan::tools {

// The system folder's wimgapi.dll ("C:\Windows\system32\wimgapi.dll"), wide.
std::wstring systemWimgapiPath();

// WIMGAPI's temporary folder for imagex.exe: the folder that holds the running program (keldan
// runs it from its scratch folder, which its restore removes), with a trailing backslash; the
// system's temporary folder when the program's folder is unknown.
std::wstring wimgapiTemporaryFolder();

// False with a one-line reason (UTF-8) when the capture fails; a missing or unusable DLL names
// what to install. request: paths in Windows form, UTF-8. temporaryFolder: WIMGAPI's temporary
// path.
bool captureWithWimgapi(const CaptureRequest& request, const std::wstring& dllPath,
                        const std::wstring& temporaryFolder, std::string& error);

}  // namespace keldan::tools
