// Parsing of the UD loader INI (see ud_ini.h).
#include "boot/udtool/ud_ini.h"

#include <vector>

namespace keldan::udtool {
namespace {

// Reads the loader INI in one pass, tracking the current section and keeping two values, the drive
// and entry 0. They are checked after the whole text is read, and the request is written last, so
// a failed parse leaves it unchanged.
std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Both strings must end together, so "Drive" does not match "Driver".
bool sameIgnoringCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return i == a.size() && b[i] == 0;
}

}  // namespace

bool parseUdLoadIni(const std::string& text, UdLoadRequest& request, std::string& error) {
  std::string section;
  std::string driver, entry0;
  bool haveDriver = false, haveEntry = false;
  size_t pos = 0;
  // A last line without a newline is still read; pos then steps past the size and ends the loop.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = trim(text.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      size_t close = line.find(']');
      // Without a closing bracket the rest of the line is the section name.
      section = trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = trim(line.substr(0, eq));
    std::string value = trim(line.substr(eq + 1));
    // The first occurrence wins, as the Windows profile functions read it.
    if (sameIgnoringCase(section, "Base") && sameIgnoringCase(key, "Driver") && !haveDriver) {
      driver = value;
      haveDriver = true;
    } else if (sameIgnoringCase(section, "Filelist") && key == "0" && !haveEntry) {
      entry0 = value;
      haveEntry = true;
    }
  }

  if (!haveDriver) {
    error = "no Driver= in [Base]";
    return false;
  }
  // An empty value becomes letter 0, which the range check rejects. "x", "X:" and "X:\" pass;
  // "X:\DIR" does not.
  char letter = driver.empty() ? 0 : driver[0];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
  bool letterOnly = driver.size() == 1 || (driver.size() == 2 && driver[1] == ':') ||
                    (driver.size() == 3 && driver[1] == ':' && driver[2] == '\\');
  if (letter < 'A' || letter > 'Z' || !letterOnly) {
    error = "Driver=" + driver + " is not a drive letter";
    return false;
  }
  if (!haveEntry) {
    error = "no entry 0 in [Filelist]";
    return false;
  }
  // 0=/NAME@0@E: the name sits between the leading slash and the first '@'.
  std::string name = entry0.substr(0, entry0.find('@'));
  while (!name.empty() && (name[0] == '/' || name[0] == '\\')) name.erase(0, 1);
  // "/NT6XOUT.ISO@0@E" has become "NT6XOUT.ISO" by now. A separator or colon still inside would
  // lead out of the root, so it is refused.
  if (name.empty() || name.find_first_of("/\\:") != std::string::npos) {
    error = "entry 0=" + entry0 + " does not name a file in a disk's root";
    return false;
  }
  request.targetDrive = letter;
  request.fileName = name;
  return true;
}

}  // namespace keldan::udtool
