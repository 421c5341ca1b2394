// A Windows program that runs our Linux tool of its own name under Wine: copied as imagex.exe
// (Wine's wimgapi.dll is a stub) or CACLS.EXE (Wine keeps no access-control lists), it hands its
// arguments to KELDAN_LINUX_TOOLS/imagex or .../cacls, waits for it and exits with its exit code.
// The end-to-end runs put it into KELDAN_TOOLS_DIR in place of those catalogue rows.
//
// Wine starts a Linux program through CreateProcess but returns no handle to wait on, so the
// start goes through Wine's own spawn call (ntdll's __wine_unix_spawnvp), which waits; the Linux
// program writes to this program's standard output (a redirection of cmd included). Each
// argument that is a Windows path becomes the same place as the Linux program reads it ("Z:" and
// the host name, with backslashes): a short name that Wine made up means nothing on the host.
// Test use only; never embedded in KELDAN.EXE.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/win32/utf16.h"

namespace {

using Spawn = LONG(WINAPI*)(char* const* argv, int wait);
using UnixName = char*(CDECL*)(const wchar_t* dosName);

template <typename Fn>
Fn wineExport(const wchar_t* module, const char* name) {
  return reinterpret_cast<Fn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(module), name)));
}

bool isWindowsPath(const std::wstring& arg) {
  const wchar_t letter = arg.empty() ? 0 : (arg[0] | 0x20);
  return arg.size() >= 3 && letter >= L'a' && letter <= L'z' && arg[1] == L':' && arg[2] == L'\\';
}

// "Z:\tmp\KW~1\OUT.WIM" -> "Z:\tmp\kwork\OUT.WIM"; other arguments as they are.
std::string hostForm(const std::wstring& arg, UnixName unixName) {
  if (!isWindowsPath(arg)) return keldan::platform::fromWide(arg);
  char* name = unixName(arg.c_str());
  if (name == nullptr) return keldan::platform::fromWide(arg);
  std::string host = std::string("Z:") + name;
  HeapFree(GetProcessHeap(), 0, name);
  for (char& c : host)
    if (c == '/') c = '\\';
  return host;
}

// The host path of the Linux tool: KELDAN_LINUX_TOOLS and this program's name in lower case
// without ".exe"; empty when the variable is not set.
std::string linuxTool() {
  wchar_t folder[MAX_PATH * 4] = L"", self[MAX_PATH * 4] = L"";
  const DWORD n = GetEnvironmentVariableW(L"KELDAN_LINUX_TOOLS", folder, MAX_PATH * 4);
  if (n == 0 || n >= MAX_PATH * 4 || GetModuleFileNameW(nullptr, self, MAX_PATH * 4) == 0)
    return std::string();
  std::wstring name(self);
  name.erase(0, name.find_last_of(L"\\/") + 1);
  if (name.size() > 4 &&
      (name.substr(name.size() - 4) == L".exe" || name.substr(name.size() - 4) == L".EXE"))
    name.resize(name.size() - 4);
  for (wchar_t& c : name)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + 32);
  return keldan::platform::fromWide(folder) + "/" + keldan::platform::fromWide(name);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const auto spawn = wineExport<Spawn>(L"ntdll", "__wine_unix_spawnvp");
  const auto unixName = wineExport<UnixName>(L"kernel32", "wine_get_unix_file_name");
  if (spawn == nullptr || unixName == nullptr) {
    std::fprintf(stderr, "wine-forward: runs only under Wine\n");
    return 1;
  }
  const std::string program = linuxTool();
  if (program.empty()) {
    std::fprintf(stderr, "wine-forward: KELDAN_LINUX_TOOLS names no folder of Linux tools\n");
    return 1;
  }
  std::vector<std::string> words{program};
  for (int i = 1; i < argc; ++i) words.push_back(hostForm(argv[i], unixName));
  std::vector<char*> unixArgv;
  for (std::string& w : words) unixArgv.push_back(&w[0]);
  unixArgv.push_back(nullptr);
  std::fflush(stdout);
  const LONG status = spawn(unixArgv.data(), 1);
  if (status < 0 || status > 255) {  // an NTSTATUS: the program did not start
    std::fprintf(stderr, "wine-forward: cannot start %s (status 0x%08lx)\n", program.c_str(),
                 static_cast<unsigned long>(status));
    return 1;
  }
  return static_cast<int>(status);
}
