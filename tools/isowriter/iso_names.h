// File identifiers of the two directory trees: ISO 9660 identifiers made from code page 936
// names by the NameRules, Joliet identifiers (UCS-2) made from UTF-8 names, the order the
// standard sets for the records of a directory, and names made unique within one folder.
// Pure functions; nothing here reads the source tree or places a record.
#pragma once
#include <string>
#include <vector>

#include "tools/isowriter/image_input.h"

namespace keldan::iso {

// A name split as the identifier will be written: base, extension (without the dot) and
// whether it is a folder (no extension split, no version).
template <typename Text>
struct SplitName {
  Text base;
  Text ext;
  bool folder = false;
  bool hasDot = false;  // the source name had an extension separator
};

using IsoName = SplitName<std::string>;
using JolietName = SplitName<std::u16string>;

// The ISO 9660 name of one entry under the rules, before it is made unique.
IsoName isoNameOf(const std::string& ansiName, bool folder, const NameRules& rules);
// The identifier bytes: base, "." and extension, and ";1" for files when the rules ask.
std::string isoIdentifier(const IsoName& name, const NameRules& rules);

// UTF-8 to UTF-16; a byte that does not start a valid sequence becomes U+FFFD.
std::u16string utf16Of(const std::string& utf8);
// The Joliet name of one entry: at most `maxChars` UTF-16 units, never ending inside a
// surrogate pair; '*', '/', ':', ';', '?' and '\' become '_'.
JolietName jolietNameOf(const std::string& utf8Name, bool folder, size_t maxChars);
// The identifier in big-endian UCS-2 bytes (no version suffix).
std::string jolietIdentifier(const JolietName& name);

// Makes the identifiers of one folder unique: a name that repeats an earlier one (in the order
// given) gets "~N" at the end of its base, shortened to keep within the limits.
void makeUniqueIso(std::vector<IsoName>& names, const NameRules& rules);
void makeUniqueJoliet(std::vector<JolietName>& names, size_t maxChars);

// The order of ISO 9660 (9.3): name, then extension, each padded with blanks, then version
// (highest first). `unit` is 1 for byte identifiers, 2 for UCS-2.
bool identifierBefore(const std::string& a, bool aFolder, const std::string& b, bool bFolder,
                      size_t unit);

}  // namespace keldan::iso
