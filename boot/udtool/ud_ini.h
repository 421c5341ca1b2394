// Reads the UD loader INI (TQ8UDLOAD.INI / TQ8UDLOAD7.INI): the drive that receives the file
// ([Base] Driver=X) and the file of entry 0 ([Filelist] 0=/NAME@0@E). It does not read the
// other sections ([Readme], [TXT], [OtherCommand]); they only matter to a display.
#pragma once

#include <string>

namespace keldan::udtool {

struct UdLoadRequest {
  char targetDrive = 0;  // upper-case letter
  std::string fileName;  // name in the root of the disk that holds it, e.g. "NT6XOUT.ISO"
};

// Parses the INI text (ANSI bytes; CR LF or LF lines; section and key names ignore ASCII
// case). Returns false and sets error when Driver= or entry 0 is missing or malformed.
bool parseUdLoadIni(const std::string& text, UdLoadRequest& request, std::string& error);

}  // namespace keldan::udtool
