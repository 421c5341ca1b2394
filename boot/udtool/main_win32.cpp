// TQ8UDTOOL.EXE: the Win32 console program run inside the booted PE as
// "tq8udtool.exe TQ8UDLOAD7.INI". It reads the loader INI (named relative to the current
// folder, else to the program's own folder), finds the file of entry 0 on the drives and
// copies it to the root of the Driver= drive before it exits. Exit code 0 on success, 1 when
// the file could not be brought, 2 for a missing or unreadable INI.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "boot/udtool/ud_fetch.h"
#include "boot/udtool/ud_ini.h"

namespace {

bool readFile(const std::string& path, std::string& out) {
  HANDLE h =
      CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  char buf[4096];
  DWORD got = 0;
  out.clear();
  while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0) out.append(buf, got);
  CloseHandle(h);
  return true;
}

std::string fullPath(const std::string& path) {
  char buf[MAX_PATH * 2];
  DWORD n = GetFullPathNameA(path.c_str(), sizeof buf, buf, nullptr);
  return (n > 0 && n < sizeof buf) ? std::string(buf, n) : path;
}

bool isFile(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// The INI as given, else beside the program (the script names it without a folder).
std::string locateIni(const std::string& arg) {
  if (isFile(arg)) return fullPath(arg);
  char self[MAX_PATH * 2];
  DWORD n = GetModuleFileNameA(nullptr, self, sizeof self);
  if (n == 0 || n >= sizeof self) return "";
  std::string dir(self, n);
  dir.erase(dir.find_last_of('\\') + 1);
  std::string beside = dir + arg;
  return isFile(beside) ? beside : "";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: tq8udtool LOADER.INI\n");
    return 2;
  }
  // Empty card readers and floppy drives must not stop the search with a system dialog.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);

  std::string iniPath = locateIni(argv[1]);
  std::string text;
  if (iniPath.empty() || !readFile(iniPath, text)) {
    std::fprintf(stderr, "tq8udtool: cannot read %s\n", argv[1]);
    return 2;
  }
  keldan::udtool::UdLoadRequest request;
  std::string error;
  if (!keldan::udtool::parseUdLoadIni(text, request, error)) {
    std::fprintf(stderr, "tq8udtool: %s: %s\n", iniPath.c_str(), error.c_str());
    return 2;
  }

  keldan::udtool::DriveAccess access;
  access.drives = [] {
    std::vector<char> letters;
    DWORD mask = GetLogicalDrives();
    for (int i = 0; i < 26; ++i)
      if (mask & (1u << i)) letters.push_back(static_cast<char>('A' + i));
    return letters;
  };
  access.isFile = isFile;
  access.copyFile = [](const std::string& from, const std::string& to) {
    SetFileAttributesA(to.c_str(), FILE_ATTRIBUTE_NORMAL);  // a read-only copy from an earlier run
    return CopyFileA(from.c_str(), to.c_str(), FALSE) != 0;
  };

  keldan::udtool::FetchResult result =
      keldan::udtool::fetchUdFile(request, keldan::udtool::driveOfPath(iniPath), access);
  std::fprintf(result.ok ? stdout : stderr, "tq8udtool: %s\n", result.message.c_str());
  return result.ok ? 0 : 1;
}
