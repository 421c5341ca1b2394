// A recording stand-in for wimgapi.dll, for the tests of our imagex.exe: each call appends one
// line to the file named by KELDAN_FAKE_WIMGAPI_LOG (the call, the handle it got, its arguments),
// the call named by KELDAN_FAKE_WIMGAPI_FAIL fails with "access denied", and the call named by
// KELDAN_FAKE_WIMGAPI_DIE ends the whole process half way, as a kill, a log-off or a power loss
// does. WIMCreateFile creates the file it is given with the start of a header, as the real library
// does; closing the WIM handle completes it. It captures nothing.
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

bool named(const char* variable, const char* call) {
  const std::wstring value =
      environment(std::wstring(variable, variable + strlen(variable)).c_str());
  return value == std::wstring(call, call + strlen(call));
}

// Writes `bytes` at the end of the file WIMCreateFile made.
void appendToCreated(const char* bytes, DWORD size) {
  HANDLE file = CreateFileW(createdPath.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, bytes, size, &written, nullptr);
  CloseHandle(file);
}

// Records the line; false when this call is the one to fail. The call to die in writes some more
// of the image and ends the process without any clean-up.
bool record(const char* call, const std::string& line) {
  const std::wstring log = environment(L"KELDAN_FAKE_WIMGAPI_LOG");
  if (!log.empty()) {
    if (FILE* f = _wfopen(log.c_str(), L"ab")) {
      std::fprintf(f, "%s %s\n", call, line.c_str());
      std::fclose(f);
    }
  }
  if (named("KELDAN_FAKE_WIMGAPI_DIE", call)) {
    appendToCreated("half an image", 13);
    TerminateProcess(GetCurrentProcess(), 9);
  }
  if (!named("KELDAN_FAKE_WIMGAPI_FAIL", call)) return true;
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
  HANDLE file =
      CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  DWORD written = 0;
  WriteFile(file, "MSWIM", 5, &written, nullptr);
  CloseHandle(file);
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
  appendToCreated("\0\0\0", 3);
  return TRUE;
}

}  // extern "C"
