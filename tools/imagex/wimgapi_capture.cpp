// Capture through WIMGAPI into the unfinished WIM beside the target, then rename (see
// wimgapi_capture.h). The calls, in order: WIMCreateFile (the unfinished name, write access,
// create always, LZX/XPRESS/none), WIMSetTemporaryPath (the caller's folder), WIMCaptureImage,
// WIMSetImageInformation (name), WIMCloseHandle (image), WIMSetBootImage (1, with /boot),
// WIMCloseHandle (WIM, which completes the file).
#include "tools/imagex/wimgapi_capture.h"

#include <windows.h>

#include "tools/common/win_text.h"
#include "tools/common/win_unfinished_output.h"
#include "tools/imagex/wimgapi_text.h"

namespace keldan::tools {
namespace {

constexpr DWORD kWimGenericWrite = 0x40000000;
constexpr DWORD kWimCreateAlways = 2;
constexpr DWORD kBootIndex = 1;

using CreateFileFn = HANDLE(WINAPI*)(PCWSTR, DWORD, DWORD, DWORD, DWORD, PDWORD);
using SetTemporaryPathFn = BOOL(WINAPI*)(HANDLE, PCWSTR);
using CaptureImageFn = HANDLE(WINAPI*)(HANDLE, PCWSTR, DWORD);
using SetImageInformationFn = BOOL(WINAPI*)(HANDLE, PVOID, DWORD);
using SetBootImageFn = BOOL(WINAPI*)(HANDLE, DWORD);
using CloseHandleFn = BOOL(WINAPI*)(HANDLE);

struct Wimgapi {
  HMODULE module = nullptr;
  CreateFileFn createFile = nullptr;
  SetTemporaryPathFn setTemporaryPath = nullptr;
  CaptureImageFn captureImage = nullptr;
  SetImageInformationFn setImageInformation = nullptr;
  SetBootImageFn setBootImage = nullptr;
  CloseHandleFn closeHandle = nullptr;

  ~Wimgapi() {
    if (module) FreeLibrary(module);
  }
};

template <typename Fn>
bool resolve(HMODULE module, const char* name, Fn& fn) {
  fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  return fn != nullptr;
}

std::string installHint() {
  return "install the Windows ADK (Deployment Tools) on Windows before 8; Windows 8 and later "
         "have WIMGAPI built in";
}

bool load(const std::wstring& dllPath, Wimgapi& api, std::string& error) {
  api.module = LoadLibraryExW(dllPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!api.module) {
    error = utf8Text(dllPath) + " cannot be loaded (" + systemErrorText(GetLastError()) +
            "): this Windows has no imaging API (WIMGAPI); " + installHint();
    return false;
  }
  if (resolve(api.module, "WIMCreateFile", api.createFile) &&
      resolve(api.module, "WIMSetTemporaryPath", api.setTemporaryPath) &&
      resolve(api.module, "WIMCaptureImage", api.captureImage) &&
      resolve(api.module, "WIMSetImageInformation", api.setImageInformation) &&
      resolve(api.module, "WIMSetBootImage", api.setBootImage) &&
      resolve(api.module, "WIMCloseHandle", api.closeHandle))
    return true;
  error = utf8Text(dllPath) + " lacks the capture calls of WIMGAPI; " + installHint();
  return false;
}

// The full path of `path`; false when it has none.
bool fullPathOf(const std::wstring& path, std::wstring& full) {
  wchar_t buffer[32768];
  wchar_t* name = nullptr;
  const DWORD n = GetFullPathNameW(path.c_str(), 32768, buffer, &name);
  if (n == 0 || n >= 32768 || !name) return false;
  full.assign(buffer, n);
  return true;
}

std::string failure(const char* what) {
  return std::string(what) + ": " + systemErrorText(GetLastError());
}

// The capture into the open WIM `wim`; the image handle is closed before returning.
bool captureImage(const Wimgapi& api, HANDLE wim, const CaptureRequest& request,
                  const std::wstring& temporaryFolder, std::string& error) {
  if (!api.setTemporaryPath(wim, temporaryFolder.c_str())) {
    error = failure("cannot set the temporary path");
    return false;
  }
  HANDLE image = api.captureImage(wim, wideText(request.source).c_str(), 0);
  if (!image) {
    error = "cannot capture " + request.source + ": " + systemErrorText(GetLastError());
    return false;
  }
  std::wstring info = imageInformation(wideText(request.name), wideText(request.description));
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

// The whole WIM under its unfinished name `wimPath`, with WIMGAPI's temporary files in
// `temporaryFolder`.
bool writeUnfinishedWim(const Wimgapi& api, const CaptureRequest& request,
                        const std::wstring& wimPath, const std::wstring& temporaryFolder,
                        std::string& error) {
  DWORD created = 0;
  HANDLE wim = api.createFile(wimPath.c_str(), kWimGenericWrite, kWimCreateAlways, 0,
                              wimgapiCompression(request.compression), &created);
  if (!wim) {
    error = "cannot create " + utf8Text(wimPath) + ": " + systemErrorText(GetLastError());
    return false;
  }
  const bool captured = captureImage(api, wim, request, temporaryFolder, error);
  const bool closed = api.closeHandle(wim);
  if (captured && !closed)
    error = "cannot write " + request.wimFile + ": " + systemErrorText(GetLastError());
  return captured && closed;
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

bool captureWithWimgapi(const CaptureRequest& request, const std::wstring& dllPath,
                        const std::wstring& temporaryFolder, std::string& error) {
  const DWORD sourceAttributes = GetFileAttributesW(wideText(request.source).c_str());
  if (sourceAttributes == INVALID_FILE_ATTRIBUTES ||
      !(sourceAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    error = "the source folder " + request.source + " does not exist";
    return false;
  }
  std::wstring target;
  if (!fullPathOf(wideText(request.wimFile), target)) {
    error = "cannot write the WIM file " + request.wimFile;
    return false;
  }
  Wimgapi api;
  if (dllPath.empty() || !load(dllPath, api, error)) {
    if (dllPath.empty()) error = "the system folder is unknown; " + installHint();
    return false;
  }
  std::wstring unfinished;
  HANDLE reserved = createUnfinishedOutput(target, GENERIC_WRITE, unfinished);
  if (reserved == INVALID_HANDLE_VALUE) {
    error =
        "cannot create a file beside " + request.wimFile + ": " + systemErrorText(GetLastError());
    return false;
  }
  CloseHandle(reserved);  // WIMGAPI opens the name itself
  if (!writeUnfinishedWim(api, request, unfinished, temporaryFolder, error)) {
    DeleteFileW(unfinished.c_str());
    return false;
  }
  if (!MoveFileExW(unfinished.c_str(), target.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = "cannot rename the finished file to " + request.wimFile + ": " +
            systemErrorText(GetLastError());
    DeleteFileW(unfinished.c_str());
    return false;
  }
  return true;
}

}  // namespace keldan::tools
