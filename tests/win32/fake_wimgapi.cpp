// A recording stand-in for wimgapi.dll, for the tests of our imagex.exe: each call appends one
// line to the file named by KELDAN_FAKE_WIMGAPI_LOG (the call, the handle it got, its arguments)
// and the call named by KELDAN_FAKE_WIMGAPI_FAIL fails with "access denied". Closing the WIM
// handle writes a small file under the name WIMCreateFile was given, as the real library
// completes the WIM then. It captures nothing.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const HANDLE kWim = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(0x1001));
const HANDLE kImage = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(0x2002));
std::wstring createdPath;

std::wstring environment(const wchar_t* name) {
  wchar_t value[1024] = L"";
  const DWORD n = GetEnvironmentVariableW(name, value, 1024);
  return n > 0 && n < 1024 ? std::wstring(value, n) : std::wstring();
}

std::string utf8(const std::wstring& wide) {
  if (wide.empty()) return "";
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &out[0], n, nullptr,
                      nullptr);
  return out;
}

const char* handleName(HANDLE h) { return h == kWim ? "wim" : h == kImage ? "image" : "unknown"; }

// Records the line; false when this call is the one to fail.
bool record(const char* call, const std::string& line) {
  const std::wstring log = environment(L"KELDAN_FAKE_WIMGAPI_LOG");
  if (!log.empty()) {
    if (FILE* f = _wfopen(log.c_str(), L"ab")) {
      std::fprintf(f, "%s %s\n", call, line.c_str());
      std::fclose(f);
    }
  }
  if (environment(L"KELDAN_FAKE_WIMGAPI_FAIL") != std::wstring(call, call + strlen(call)))
    return true;
  SetLastError(ERROR_ACCESS_DENIED);
  return false;
}

std::string hex(DWORD value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(value));
  return text;
}

}  // namespace

extern "C" {

__declspec(dllexport) HANDLE WINAPI
    WIMCreateFile(PCWSTR path, DWORD access, DWORD disposition, DWORD flags, DWORD compression,
                  PDWORD creationResult) {
  if (!record("WIMCreateFile", "path=" + utf8(path) + " access=" + hex(access) + " disposition=" +
                                   std::to_string(disposition) + " flags=" + hex(flags) +
                                   " compression=" + std::to_string(compression)))
    return nullptr;
  createdPath = path;
  if (creationResult) *creationResult = 0;
  return kWim;
}

__declspec(dllexport) BOOL WINAPI WIMSetTemporaryPath(HANDLE wim, PCWSTR path) {
  return record("WIMSetTemporaryPath", std::string(handleName(wim)) + " path=" + utf8(path));
}

__declspec(dllexport) HANDLE WINAPI WIMCaptureImage(HANDLE wim, PCWSTR path, DWORD flags) {
  return record("WIMCaptureImage",
                std::string(handleName(wim)) + " path=" + utf8(path) + " flags=" + hex(flags))
             ? kImage
             : nullptr;
}

__declspec(dllexport) BOOL WINAPI WIMSetImageInformation(HANDLE image, PVOID info, DWORD size) {
  const auto* text = static_cast<const wchar_t*>(info);
  const size_t chars = size / sizeof(wchar_t);
  const bool bom = chars > 0 && text[0] == 0xFEFF;
  const std::wstring body(text + (bom ? 1 : 0), text + chars);
  return record("WIMSetImageInformation",
                std::string(handleName(image)) + (bom ? " bom " : " nobom ") + utf8(body));
}

__declspec(dllexport) BOOL WINAPI WIMSetBootImage(HANDLE wim, DWORD index) {
  return record("WIMSetBootImage",
                std::string(handleName(wim)) + " index=" + std::to_string(index));
}

__declspec(dllexport) BOOL WINAPI WIMCloseHandle(HANDLE handle) {
  if (!record("WIMCloseHandle", handleName(handle))) return FALSE;
  if (handle != kWim) return TRUE;
  HANDLE file = CreateFileW(createdPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  DWORD written = 0;
  WriteFile(file, "MSWIM\0\0\0", 8, &written, nullptr);
  CloseHandle(file);
  return TRUE;
}

}  // extern "C"
