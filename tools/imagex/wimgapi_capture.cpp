// Capture through WIMGAPI into a temporary WIM beside the target, then rename (see
// wimgapi_capture.h). The calls, in order: WIMCreateFile (the temporary name, write access,
// create always, LZX/XPRESS/none), WIMSetTemporaryPath (the target's folder), WIMCaptureImage,
// WIMSetImageInformation (name), WIMCloseHandle (image), WIMSetBootImage (1, with /boot),
// WIMCloseHandle (WIM, which completes the file).
#include "tools/imagex/wimgapi_capture.h"

#include <windows.h>

#include "tools/common/win_text.h"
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

// The full path of `path` and the folder it lies in (with its trailing backslash).
bool splitFolder(const std::wstring& path, std::wstring& full, std::wstring& folder) {
  wchar_t buffer[32768];
  wchar_t* name = nullptr;
  const DWORD n = GetFullPathNameW(path.c_str(), 32768, buffer, &name);
  if (n == 0 || n >= 32768 || !name) return false;
  full.assign(buffer, n);
  folder.assign(buffer, static_cast<size_t>(name - buffer));
  return true;
}

std::string failure(const char* what) {
  return std::string(what) + ": " + systemErrorText(GetLastError());
}

// The capture into the open WIM `wim`; the image handle is closed before returning.
bool captureImage(const Wimgapi& api, HANDLE wim, const CaptureRequest& request,
                  const std::wstring& folder, std::string& error) {
  if (!api.setTemporaryPath(wim, folder.c_str())) {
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

bool writeTemporaryWim(const Wimgapi& api, const CaptureRequest& request, const std::wstring& temp,
                       const std::wstring& folder, std::string& error) {
  DWORD created = 0;
  HANDLE wim = api.createFile(temp.c_str(), kWimGenericWrite, kWimCreateAlways, 0,
                              wimgapiCompression(request.compression), &created);
  if (!wim) {
    error = "cannot create " + utf8Text(temp) + ": " + systemErrorText(GetLastError());
    return false;
  }
  const bool captured = captureImage(api, wim, request, folder, error);
  const bool closed = api.closeHandle(wim);
  if (captured && !closed)
    error = "cannot write " + request.wimFile + ": " + systemErrorText(GetLastError());
  return captured && closed;
}

}  // namespace

std::wstring systemWimgapiPath() {
  wchar_t folder[MAX_PATH];
  const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return L"";
  return std::wstring(folder, n) + L"\\wimgapi.dll";
}

bool captureWithWimgapi(const CaptureRequest& request, const std::wstring& dllPath,
                        std::string& error) {
  const DWORD sourceAttributes = GetFileAttributesW(wideText(request.source).c_str());
  if (sourceAttributes == INVALID_FILE_ATTRIBUTES ||
      !(sourceAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    error = "the source folder " + request.source + " does not exist";
    return false;
  }
  std::wstring target, folder;
  if (!splitFolder(wideText(request.wimFile), target, folder)) {
    error = "cannot write the WIM file " + request.wimFile;
    return false;
  }
  Wimgapi api;
  if (dllPath.empty() || !load(dllPath, api, error)) {
    if (dllPath.empty()) error = "the system folder is unknown; " + installHint();
    return false;
  }
  wchar_t temp[MAX_PATH + 16];
  if (!GetTempFileNameW(folder.c_str(), L"wim", 0, temp)) {
    error =
        "cannot create a file beside " + request.wimFile + ": " + systemErrorText(GetLastError());
    return false;
  }
  if (!writeTemporaryWim(api, request, temp, folder, error)) {
    DeleteFileW(temp);
    return false;
  }
  if (!MoveFileExW(temp, target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = "cannot rename the finished file to " + request.wimFile + ": " +
            systemErrorText(GetLastError());
    DeleteFileW(temp);
    return false;
  }
  return true;
}

}  // namespace keldan::tools
