// Brings the file of the UD loader INI to the root of its target drive: looks for it in the
// root of the drive that holds the INI first, then in the other drives' roots in letter
// order, and copies it. The machine is reached only through DriveAccess, so the logic runs
// the same on Windows and in tests; it does not parse the INI (ud_ini.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "boot/udtool/ud_ini.h"

namespace keldan::udtool {

struct DriveAccess {
  std::function<std::vector<char>()> drives;            // letters present, upper case
  std::function<bool(const std::string& path)> isFile;  // "D:\NAME"
  std::function<bool(const std::string& from, const std::string& to)> copyFile;  // replaces "to"
};

struct FetchResult {
  bool ok = false;
  std::string source;   // where the file was found ("" when nowhere)
  std::string target;   // "X:\NAME"
  std::string message;  // a line for the console
};

// Drive letter of an absolute Windows path ("D:\..."), or 0.
char driveOfPath(const std::string& path);

// iniDrive: letter of the drive the INI lies on (0 when unknown).
FetchResult fetchUdFile(const UdLoadRequest& request, char iniDrive, const DriveAccess& access);

}  // namespace keldan::udtool
