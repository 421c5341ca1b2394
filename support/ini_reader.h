// Reading a Windows INI file as the private-profile functions do, whatever its encoding.
//
// The file may be CP936, UTF-8 (with or without BOM) or UTF-16 LE with BOM; its text comes back
// as UTF-8. Section and key names match ignoring ASCII case; the first section and the first key
// of a name count. It only reads: nothing here writes an INI file or decides on a value.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace keldan {

struct IniEntry {
  std::string key;    // trimmed
  std::string value;  // trimmed, one pair of surrounding quotes removed
};

// The file's text as UTF-8 by its byte-order mark, or by whether it is valid UTF-8 (else CP936).
// The result is always well-formed UTF-8: after a UTF-8 BOM a byte that starts no well-formed
// sequence becomes U+FFFD.
std::string decodeIniText(const std::string& bytes);

// The key=value entries of the first section named `section` (ignoring ASCII case), in file
// order; blank lines, comment lines (";") and lines without "=" are skipped. nullopt when the
// section is absent.
std::optional<std::vector<IniEntry>> iniSectionEntries(const std::string& utf8Text,
                                                       const std::string& section);

}  // namespace keldan
