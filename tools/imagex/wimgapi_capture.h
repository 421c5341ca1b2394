// Capture of a folder into a new one-image WIM with the system's imaging API (wimgapi.dll),
// loaded from the path the caller gives: the system folder's wimgapi.dll in imagex.exe, a
// recording stand-in in the tests. Never from the search path.
//
// The image is index 1 with the given name (and description), the boot image with /boot;
// maximum is LZX, fast is XPRESS, none stores. Its information also holds our record of the
// capture (image_record.h): the TOOL of this build and the tree digest (tree_walk_win32.h) of the
// folder, taken before and again after the capture and recorded only when both agree (a tree that
// changed while it was captured, or that cannot be described, gets no digest and is captured
// again next time).
//
// Before it captures, unless the environment asks for a full capture (capture_env.h), it looks at
// the earlier WIM (the one the environment names, else the target itself): when WIMGAPI reads it
// and it may be kept for this tree (wimgapi_reuse.h), nothing is captured; the earlier WIM is put
// under the target's name when it lies elsewhere (kept_wim_win32.h). On any doubt the whole tree
// is captured. WIMGAPI cannot copy compressed data between images, so there is no update of an
// earlier image here: a capture is always whole.
//
// The WIM is written beside the target under its unfinished name (target + ".part-" + process id
// + "-" + attempt, as every tool of ours names an output that is not complete) and renamed over
// the target when complete: a failed capture leaves no file at the target (and an existing WIM
// there untouched), and a killed one leaves only that name, which keldan's restore removes and its
// mastering refuses. WIMGAPI's own temporary files go to a folder the caller names, never into the
// target's folder (a CD tree that gets mastered). The capture's progress (WIMGAPI's percentage)
// goes to the report the caller gives.
#pragma once
#include <string>

#include "tools/common/tool_report.h"
#include "tools/imagex/capture_args.h"
#include "tools/imagex/capture_env.h"
#include "tools/imagex/capture_report.h"

namespace keldan::tools {

struct WimgapiRun {
  std::wstring dllPath;          // the library to load
  std::wstring temporaryFolder;  // WIMGAPI's temporary path
  CaptureEnvironment environment;
  ToolReport* report = nullptr;  // takes the progress lines; none when null
};

// The system folder's wimgapi.dll ("C:\Windows\system32\wimgapi.dll"), wide.
std::wstring systemWimgapiPath();

// WIMGAPI's temporary folder for imagex.exe: the folder that holds the running program (keldan
// runs it from its scratch folder, which its restore removes), with a trailing backslash; the
// system's temporary folder when the program's folder is unknown.
std::wstring wimgapiTemporaryFolder();

// What it did in `result` (reused: the earlier WIM was kept; captured: FILES the tree's files
// with data, BYTES the size of the WIM written, and why nothing was kept). False with a one-line
// reason (UTF-8) when the capture fails; a missing or unusable DLL names what to install.
// request: paths in Windows form, UTF-8.
bool captureWithWimgapi(const CaptureRequest& request, const WimgapiRun& run,
                        CaptureResult& result, std::string& error);

}  // namespace keldan::tools
