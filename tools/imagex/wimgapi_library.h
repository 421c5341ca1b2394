// The calls of the system's imaging API (wimgapi.dll) that our imagex makes, loaded from the path
// the caller gives (the system folder's library in imagex.exe, a recording stand-in in the tests),
// never from the search path, with the constants and the WIM_INFO record they take. The message
// calls (progress) are optional: a library without them captures without progress. Windows
// builds only.
#pragma once
#include <windows.h>

#include <string>

namespace keldan::tools {

constexpr DWORD kWimGenericRead = 0x80000000;
constexpr DWORD kWimGenericWrite = 0x40000000;
constexpr DWORD kWimCreateAlways = 2;
constexpr DWORD kWimOpenExisting = 3;
constexpr DWORD kWimMessageProgress = 0x8000 + 0x1476 + 2;  // WIM_MSG_PROGRESS: wParam percent
constexpr DWORD kWimMessageSuccess = 0;
constexpr DWORD kWimInvalidCallback = 0xFFFFFFFF;

// WIMGetAttributes' record (WIM_INFO).
struct WimInfo {
  WCHAR wimPath[MAX_PATH];
  GUID guid;
  DWORD imageCount;
  DWORD compressionType;
  USHORT partNumber;
  USHORT totalParts;
  DWORD bootIndex;
  DWORD wimAttributes;
  DWORD wimFlagsAndAttr;
};

using WimMessageCallback = DWORD(CALLBACK*)(DWORD message, WPARAM wParam, LPARAM lParam,
                                            PVOID userData);

struct WimgapiLibrary {
  using CreateFileFn = HANDLE(WINAPI*)(PCWSTR, DWORD, DWORD, DWORD, DWORD, PDWORD);
  using SetTemporaryPathFn = BOOL(WINAPI*)(HANDLE, PCWSTR);
  using CaptureImageFn = HANDLE(WINAPI*)(HANDLE, PCWSTR, DWORD);
  using SetImageInformationFn = BOOL(WINAPI*)(HANDLE, PVOID, DWORD);
  using SetBootImageFn = BOOL(WINAPI*)(HANDLE, DWORD);
  using CloseHandleFn = BOOL(WINAPI*)(HANDLE);
  using GetAttributesFn = BOOL(WINAPI*)(HANDLE, WimInfo*, DWORD);
  using LoadImageFn = HANDLE(WINAPI*)(HANDLE, DWORD);
  using GetImageInformationFn = BOOL(WINAPI*)(HANDLE, PVOID*, PDWORD);
  using RegisterMessageCallbackFn = DWORD(WINAPI*)(HANDLE, FARPROC, PVOID);
  using UnregisterMessageCallbackFn = BOOL(WINAPI*)(HANDLE, FARPROC);

  HMODULE module = nullptr;
  CreateFileFn createFile = nullptr;
  SetTemporaryPathFn setTemporaryPath = nullptr;
  CaptureImageFn captureImage = nullptr;
  SetImageInformationFn setImageInformation = nullptr;
  SetBootImageFn setBootImage = nullptr;
  CloseHandleFn closeHandle = nullptr;
  GetAttributesFn getAttributes = nullptr;
  LoadImageFn loadImage = nullptr;
  GetImageInformationFn getImageInformation = nullptr;
  RegisterMessageCallbackFn registerMessageCallback = nullptr;      // optional
  UnregisterMessageCallbackFn unregisterMessageCallback = nullptr;  // optional

  WimgapiLibrary() = default;
  ~WimgapiLibrary();
  WimgapiLibrary(const WimgapiLibrary&) = delete;
  WimgapiLibrary& operator=(const WimgapiLibrary&) = delete;

  // False with a one-line reason (UTF-8) that names what to install when the library cannot be
  // loaded or lacks a call.
  bool load(const std::wstring& dllPath, std::string& error);
};

// What to install where WIMGAPI is missing.
std::string wimgapiInstallHint();

// A WIMGAPI handle closed with the library's own call when it goes.
class WimgapiHandle {
 public:
  WimgapiHandle(const WimgapiLibrary& api, HANDLE handle) : api_(api), handle_(handle) {}
  ~WimgapiHandle() {
    if (handle_) api_.closeHandle(handle_);
  }
  WimgapiHandle(const WimgapiHandle&) = delete;
  WimgapiHandle& operator=(const WimgapiHandle&) = delete;

  HANDLE get() const { return handle_; }

 private:
  const WimgapiLibrary& api_;
  HANDLE handle_;
};

}  // namespace keldan::tools
