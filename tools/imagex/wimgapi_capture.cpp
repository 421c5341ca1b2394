// The capture through WIMGAPI, or the earlier WIM kept (see wimgapi_capture.h). The calls of a
// capture, in order: WIMCreateFile (the unfinished name, write access, create always,
// LZX/XPRESS/none), WIMSetTemporaryPath (the caller's folder), WIMRegisterMessageCallback (when
// there is a report), WIMCaptureImage, WIMUnregisterMessageCallback, WIMSetImageInformation (name,
// description, our record), WIMCloseHandle (image), WIMSetBootImage (1, with /boot),
// WIMCloseHandle (WIM, which completes the file). Reading the earlier WIM is wimgapi_earlier.h.
#include "tools/imagex/wimgapi_capture.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>

#include "platform/win32/utf16.h"
#include "tools/common/win_unfinished_output.h"
#include "tools/imagex/image_record.h"
#include "tools/imagex/kept_wim_win32.h"
#include "tools/imagex/tree_walk_win32.h"
#include "tools/imagex/wimgapi_earlier.h"
#include "tools/imagex/wimgapi_library.h"
#include "tools/imagex/wimgapi_reuse.h"
#include "tools/imagex/wimgapi_text.h"

namespace keldan::tools {
namespace {

constexpr DWORD kBootIndex = 1;

// The tree as described before the capture.
struct TreeBefore {
  bool described = false;
  FolderDigest digest;
  std::string why;  // when not described
};

// The full path of `path`; false when it has none.
bool fullPathOf(const std::wstring& path, std::wstring& full) {
  wchar_t buffer[32768];
  wchar_t* name = nullptr;
  const DWORD n = GetFullPathNameW(path.c_str(), 32768, buffer, &name);
  if (n == 0 || n >= 32768 || !name) return false;
  full.assign(buffer, n);
  return true;
}

bool isFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

uint64_t fileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return uint64_t{data.nFileSizeHigh} << 32 | data.nFileSizeLow;
}

std::string failure(const char* what) {
  return std::string(what) + ": " + platform::systemMessage(GetLastError());
}

// WIMGAPI's percentage of the capture, as progress lines of the report.
DWORD CALLBACK reportProgress(DWORD message, WPARAM wParam, LPARAM, PVOID report) {
  if (message == kWimMessageProgress)
    static_cast<ToolReport*>(report)->progress(std::min<uint64_t>(wParam, 100), 100);
  return kWimMessageSuccess;
}

// The progress callback registered on a WIM for as long as it lives; nothing without a report
// or where the library has no message calls.
class ProgressRegistration {
 public:
  ProgressRegistration(const WimgapiLibrary& api, HANDLE wim, ToolReport* report)
      : api_(api), wim_(wim) {
    registered_ = report && report->active() && api.registerMessageCallback &&
                  api.unregisterMessageCallback &&
                  api.registerMessageCallback(wim, callback(), report) != kWimInvalidCallback;
  }
  ~ProgressRegistration() {
    if (registered_) api_.unregisterMessageCallback(wim_, callback());
  }
  ProgressRegistration(const ProgressRegistration&) = delete;
  ProgressRegistration& operator=(const ProgressRegistration&) = delete;

 private:
  static FARPROC callback() {
    return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&reportProgress));
  }

  const WimgapiLibrary& api_;
  HANDLE wim_;
  bool registered_ = false;
};

// The digest to record once the tree is captured: the one taken before, when the tree still has
// it; "" when it could not be described or changed meanwhile.
std::string digestToRecord(const std::string& source, const TreeBefore& before) {
  if (!before.described) return "";
  FolderDigest after;
  std::string ignored;
  return folderDigest(source, after, ignored) && after.hex == before.digest.hex ? after.hex : "";
}

// The capture into the open WIM `wim`; the image handle is closed before returning.
bool captureImage(const WimgapiLibrary& api, HANDLE wim, const CaptureRequest& request,
                  const WimgapiRun& run, const TreeBefore& tree, std::string& error) {
  if (!api.setTemporaryPath(wim, run.temporaryFolder.c_str())) {
    error = failure("cannot set the temporary path");
    return false;
  }
  HANDLE image = nullptr;
  {
    ProgressRegistration progress(api, wim, run.report);
    image = api.captureImage(wim, platform::toWide(request.source).c_str(), 0);
  }
  if (!image) {
    error = "cannot capture " + request.source + ": " + platform::systemMessage(GetLastError());
    return false;
  }
  std::wstring info = imageInformation(
      platform::toWide(request.name), platform::toWide(request.description),
      platform::toWide(kWimgapiToolMark), platform::toWide(digestToRecord(request.source, tree)));
  const bool named =
      api.setImageInformation(image, &info[0], static_cast<DWORD>(info.size() * sizeof(wchar_t)));
  if (!named) error = failure("cannot name the image");
  const bool closed = api.closeHandle(image);
  if (named && !closed) error = failure("cannot finish the image");
  if (!named || !closed) return false;
  if (request.boot && !api.setBootImage(wim, kBootIndex)) {
    error = failure("cannot mark the boot image");
    return false;
  }
  return true;
}

// The whole WIM under its unfinished name `wimPath`.
bool writeUnfinishedWim(const WimgapiLibrary& api, const CaptureRequest& request,
                        const WimgapiRun& run, const TreeBefore& tree, const std::wstring& wimPath,
                        std::string& error) {
  DWORD created = 0;
  HANDLE wim = api.createFile(wimPath.c_str(), kWimGenericWrite, kWimCreateAlways, 0,
                              wimgapiCompression(request.compression), &created);
  if (!wim) {
    error = "cannot create " + platform::fromWide(wimPath) + ": " +
            platform::systemMessage(GetLastError());
    return false;
  }
  const bool captured = captureImage(api, wim, request, run, tree, error);
  const bool closed = api.closeHandle(wim);
  if (captured && !closed)
    error = "cannot write " + request.wimFile + ": " + platform::systemMessage(GetLastError());
  return captured && closed;
}

// The capture into the unfinished name, renamed over `target` when complete.
bool captureWhole(const WimgapiLibrary& api, const CaptureRequest& request, const WimgapiRun& run,
                  const TreeBefore& tree, const std::wstring& target, std::string& error) {
  std::wstring unfinished;
  HANDLE reserved = createUnfinishedOutput(target, GENERIC_WRITE, unfinished);
  if (reserved == INVALID_HANDLE_VALUE) {
    error = "cannot create a file beside " + request.wimFile + ": " +
            platform::systemMessage(GetLastError());
    return false;
  }
  CloseHandle(reserved);  // WIMGAPI opens the name itself
  if (!writeUnfinishedWim(api, request, run, tree, unfinished, error)) {
    DeleteFileW(unfinished.c_str());
    return false;
  }
  if (!MoveFileExW(unfinished.c_str(), target.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = "cannot rename the finished file to " + request.wimFile + ": " +
            platform::systemMessage(GetLastError());
    DeleteFileW(unfinished.c_str());
    return false;
  }
  return true;
}

// Whether the earlier WIM at `earlier` may be kept for this tree; else why not.
bool mayKeepEarlier(const WimgapiLibrary& api, const CaptureRequest& request, const WimgapiRun& run,
                    const std::wstring& earlier, const TreeBefore& tree, std::string& why) {
  EarlierWimFacts facts;
  if (run.environment.fullCapture) {
    why = "a full capture was asked for";
  } else if (!isFile(earlier)) {
    why = "no earlier image";
  } else if (!tree.described) {
    why = "the tree cannot be described (" + tree.why + ")";
  } else if (readEarlierWim(api, earlier, run.temporaryFolder, facts, why)) {
    why = reuseRefusal(facts, request, tree.digest.hex);
  }
  return why.empty();
}

}  // namespace

std::wstring wimgapiTemporaryFolder() {
  wchar_t path[MAX_PATH + 1];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH + 1);
  if (n > 0 && n <= MAX_PATH) {
    const std::wstring program(path, n);
    const size_t slash = program.find_last_of(L"\\/");
    if (slash != std::wstring::npos) return program.substr(0, slash + 1);
  }
  const DWORD t = GetTempPathW(MAX_PATH + 1, path);
  return t > 0 && t <= MAX_PATH ? std::wstring(path, t) : std::wstring();
}

std::wstring systemWimgapiPath() {
  wchar_t folder[MAX_PATH];
  const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return L"";
  return std::wstring(folder, n) + L"\\wimgapi.dll";
}

bool captureWithWimgapi(const CaptureRequest& request, const WimgapiRun& run, CaptureResult& result,
                        std::string& error) {
  const DWORD sourceAttributes = GetFileAttributesW(platform::toWide(request.source).c_str());
  if (sourceAttributes == INVALID_FILE_ATTRIBUTES ||
      !(sourceAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    error = "the source folder " + request.source + " does not exist";
    return false;
  }
  std::wstring target, earlier;
  if (!fullPathOf(platform::toWide(request.wimFile), target)) {
    error = "cannot write the WIM file " + request.wimFile;
    return false;
  }
  const std::string& earlierWim = run.environment.earlierWim;
  if (earlierWim.empty()) {
    earlier = target;
  } else if (!fullPathOf(platform::toWide(earlierWim), earlier)) {
    earlier.clear();  // no such file: nothing to keep
  }
  WimgapiLibrary api;
  if (run.dllPath.empty()) {
    error = "the system folder is unknown; " + wimgapiInstallHint();
    return false;
  }
  if (!api.load(run.dllPath, error)) return false;

  TreeBefore tree;
  tree.described = folderDigest(request.source, tree.digest, tree.why);
  if (mayKeepEarlier(api, request, run, earlier, tree, result.why)) {
    result = CaptureResult{};
    result.outcome = CaptureOutcome::Reused;
    return _wcsicmp(earlier.c_str(), target.c_str()) == 0 || placeKeptWim(earlier, target, error);
  }
  result.outcome = CaptureOutcome::Captured;
  result.files = result.withData = tree.digest.filesWithData;
  if (!captureWhole(api, request, run, tree, target, error)) return false;
  result.bytes = fileSize(target);
  return true;
}

}  // namespace keldan::tools
