// A recording stand-in for wimgapi.dll, for the tests of our imagex.exe: each call appends one
// line to the file named by KELDAN_FAKE_WIMGAPI_LOG (the call, the handle it got, its arguments),
// the call named by KELDAN_FAKE_WIMGAPI_FAIL fails with "access denied", and the call named by
// KELDAN_FAKE_WIMGAPI_DIE ends the whole process half way, as a kill, a log-off or a power loss
// does. It captures nothing.
//
// A WIM it writes: WIMCreateFile creates the file with the start of a header ("MSWIM"), as the
// real library does; closing the WIM handle completes the header ("\0\0\0") and adds what the
// stand-in was told, one "key=value" line each: "compression=N", "boot=N" (the boot image),
// "images=1" and "xml=" the image information it was given (UTF-8, without the byte order mark).
// A WIM it reads (WIMCreateFile with read access on an existing file) must be such a file, or
// one a test wrote the same way; WIMGetAttributes gives its compression, boot image and image
// count, WIMLoadImage its image 1, and WIMGetImageInformation that image's information as WIMGAPI
// gives it: UTF-16 with the byte order mark in memory of LocalAlloc, with the INDEX attribute and
// counts the library adds itself. While WIMCaptureImage runs it sends a registered message
// callback the progress 0, 50 and 100 percent.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const HANDLE kWim = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(0x1001));
const HANDLE kImage = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(0x2002));
const HANDLE kEarlier = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(0x3003));
const HANDLE kEarlierImage = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(0x4004));
constexpr DWORD kProgressMessage = 0x8000 + 0x1476 + 2;  // WIM_MSG_PROGRESS
const char kFinishedHead[] = "MSWIM\0\0\0";
constexpr size_t kFinishedHeadSize = 8;

// WIMGetAttributes' record, as wimgapi.h lays it out.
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

using MessageCallback = DWORD(CALLBACK*)(DWORD, WPARAM, LPARAM, PVOID);

// The WIM being written.
std::wstring createdPath;
DWORD createdCompression = 0;
DWORD createdBoot = 0;
std::string createdXml;
// The WIM being read.
DWORD readCompression = 0;
DWORD readBoot = 0;
DWORD readImages = 0;
std::string readXml;
MessageCallback callback = nullptr;
PVOID callbackData = nullptr;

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

std::wstring wide(const std::string& text) {
  if (text.empty()) return L"";
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n);
  return out;
}

const char* handleName(HANDLE h) {
  if (h == kWim) return "wim";
  if (h == kImage) return "image";
  if (h == kEarlier) return "earlier";
  if (h == kEarlierImage) return "earlier-image";
  return "unknown";
}

bool named(const char* variable, const char* call) {
  const std::wstring value =
      environment(std::wstring(variable, variable + strlen(variable)).c_str());
  return value == std::wstring(call, call + strlen(call));
}

// Writes `bytes` at the end of the file WIMCreateFile made for writing.
void appendToCreated(const char* bytes, DWORD size) {
  if (createdPath.empty()) return;
  HANDLE file = CreateFileW(createdPath.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, bytes, size, &written, nullptr);
  CloseHandle(file);
}

// Records the line; false when this call is the one to fail. The call to die in writes some more
// of the image being written (if any) and ends the process without any clean-up.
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

// Reads a finished WIM of ours into the read state; false when it is none.
bool readWim(PCWSTR path) {
  std::ifstream in(utf8(path), std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  const std::string text = content.str();
  if (!in || text.compare(0, kFinishedHeadSize, std::string(kFinishedHead, kFinishedHeadSize)) != 0)
    return false;
  readCompression = readBoot = readImages = 0;
  readXml.clear();
  std::istringstream lines(text.substr(kFinishedHeadSize));
  for (std::string line; std::getline(lines, line);) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
    if (key == "xml") readXml = value;
    if (key == "compression") readCompression = std::stoul(value);
    if (key == "boot") readBoot = std::stoul(value);
    if (key == "images") readImages = std::stoul(value);
  }
  return true;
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
  if (access == GENERIC_READ && disposition == OPEN_EXISTING) {
    if (!readWim(path)) {
      SetLastError(ERROR_BAD_FORMAT);
      return nullptr;
    }
    if (creationResult) *creationResult = 1;  // WIM_OPENED_EXISTING
    return kEarlier;
  }
  createdPath = path;
  createdCompression = compression;
  createdBoot = 0;
  createdXml.clear();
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

__declspec(dllexport) DWORD WINAPI WIMRegisterMessageCallback(HANDLE wim, FARPROC fn,
                                                              PVOID data) {
  if (!record("WIMRegisterMessageCallback", handleName(wim))) return 0xFFFFFFFF;
  callback = reinterpret_cast<MessageCallback>(reinterpret_cast<void*>(fn));
  callbackData = data;
  return 0;
}

__declspec(dllexport) BOOL WINAPI WIMUnregisterMessageCallback(HANDLE wim, FARPROC) {
  if (!record("WIMUnregisterMessageCallback", handleName(wim))) return FALSE;
  callback = nullptr;
  return TRUE;
}

__declspec(dllexport) HANDLE WINAPI WIMCaptureImage(HANDLE wim, PCWSTR path, DWORD flags) {
  if (!record("WIMCaptureImage",
              std::string(handleName(wim)) + " path=" + utf8(path) + " flags=" + hex(flags)))
    return nullptr;
  for (WPARAM percent : {0, 50, 100})
    if (callback) callback(kProgressMessage, percent, 0, callbackData);
  return kImage;
}

__declspec(dllexport) BOOL WINAPI WIMSetImageInformation(HANDLE image, PVOID info, DWORD size) {
  const auto* text = static_cast<const wchar_t*>(info);
  const size_t chars = size / sizeof(wchar_t);
  const bool bom = chars > 0 && text[0] == 0xFEFF;
  const std::wstring body(text + (bom ? 1 : 0), text + chars);
  if (!record("WIMSetImageInformation",
              std::string(handleName(image)) + (bom ? " bom " : " nobom ") + utf8(body)))
    return FALSE;
  createdXml = utf8(body);
  return TRUE;
}

__declspec(dllexport) BOOL WINAPI WIMSetBootImage(HANDLE wim, DWORD index) {
  if (!record("WIMSetBootImage", std::string(handleName(wim)) + " index=" + std::to_string(index)))
    return FALSE;
  createdBoot = index;
  return TRUE;
}

__declspec(dllexport) BOOL WINAPI WIMGetAttributes(HANDLE wim, WimInfo* info, DWORD size) {
  if (!record("WIMGetAttributes", handleName(wim))) return FALSE;
  if (wim != kEarlier || size < sizeof(WimInfo)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *info = WimInfo{};
  info->imageCount = readImages;
  info->compressionType = readCompression;
  info->partNumber = 1;
  info->totalParts = 1;
  info->bootIndex = readBoot;
  return TRUE;
}

__declspec(dllexport) HANDLE WINAPI WIMLoadImage(HANDLE wim, DWORD index) {
  if (!record("WIMLoadImage", std::string(handleName(wim)) + " index=" + std::to_string(index)))
    return nullptr;
  if (wim != kEarlier || index < 1 || index > readImages) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return kEarlierImage;
}

__declspec(dllexport) BOOL WINAPI WIMGetImageInformation(HANDLE image, PVOID* info, PDWORD size) {
  if (!record("WIMGetImageInformation", handleName(image))) return FALSE;
  if (image != kEarlierImage) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string xml = readXml;
  const std::string open = "<IMAGE>";
  if (xml.compare(0, open.size(), open) == 0)
    xml = "<IMAGE INDEX=\"1\"><DIRCOUNT>2</DIRCOUNT><FILECOUNT>3</FILECOUNT>" +
          xml.substr(open.size());
  const std::wstring text = L"\xFEFF" + wide(xml);
  const DWORD bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  void* buffer = LocalAlloc(LMEM_FIXED, bytes);
  if (!buffer) return FALSE;
  std::memcpy(buffer, text.data(), bytes);
  *info = buffer;
  *size = bytes;
  return TRUE;
}

__declspec(dllexport) BOOL WINAPI WIMCloseHandle(HANDLE handle) {
  if (!record("WIMCloseHandle", handleName(handle))) return FALSE;
  if (handle != kWim) return TRUE;
  const std::string finish = std::string("\0\0\0", 3) + "\ncompression=" +
                             std::to_string(createdCompression) + "\nboot=" +
                             std::to_string(createdBoot) + "\nimages=1\nxml=" + createdXml + "\n";
  appendToCreated(finish.data(), static_cast<DWORD>(finish.size()));
  return TRUE;
}

}  // extern "C"
