// Parsing of oscdimg's command line (see oscdimg_args.h).
#include "tools/oscdimg/oscdimg_args.h"

#include <cstdlib>

#include "tools/common/option_words.h"
#include "tools/oscdimg/time_stamp.h"

namespace keldan::tools {
namespace {

// Turns the argument words into a MasterRequest in one pass, then checks what needs the whole
// line. parseMasterArgs hands each word with a dash to parseOption, which writes straight into the
// request, and keeps the other words as names; -bootdata goes on through parseBootData to
// parseBootEntry. The first failure ends parsing with an error text and ok still false, so a
// caller tests ok before it uses the request.
constexpr size_t kMaxLabel = 32;  // the volume identifier field

// An empty text gives one empty part, so parts[0] exists for any input; a separator at the end
// gives an empty last part.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

// strtol has to stop at the terminator, so "EF" gives 0xEF while "G1" fails; the limit of two
// characters keeps the value within a uint8_t.
bool parseHexByte(const std::string& text, uint8_t& out) {
  if (text.empty() || text.size() > 2) return false;
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 16);
  if (*end != '\0' || value < 0) return false;
  out = static_cast<uint8_t>(value);
  return true;
}

// One entry "pID,e,bFILE": fields in any order; the file is the rest of the entry after "b".
bool parseBootEntry(const std::string& text, BootEntry& entry, std::string& error) {
  bool noEmulation = false;
  size_t pos = 0;
  while (pos < text.size()) {
    char field = static_cast<char>(lowerAscii(std::string(1, text[pos]))[0]);
    if (field == 'b') {
      // The file takes everything to the end of the entry, commas included, so b must be the last
      // field: in "pEF,e,bB" p is read at 0, e at 4 and b at 6.
      entry.file = text.substr(pos + 1);
      break;
    }
    size_t comma = text.find(',', pos);
    std::string value =
        text.substr(pos + 1, comma == std::string::npos ? std::string::npos : comma - pos - 1);
    if (field == 'p') {
      if (!parseHexByte(value, entry.platformId)) {
        error = "bad platform id in boot entry " + text;
        return false;
      }
    } else if (field == 'e' && value.empty()) {
      noEmulation = true;
    } else {
      error = "unsupported field in boot entry " + text;
      return false;
    }
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  // Fields come in any order, so what is missing shows only after the loop; an empty entry also
  // ends here, without a file.
  if (entry.file.empty()) {
    error = "boot entry without a boot file: " + text;
    return false;
  }
  if (!noEmulation) {
    error = "only no-emulation boot entries (e) are supported: " + text;
    return false;
  }
  return true;
}

bool parseFlag(char letter, MasterRequest& request) {
  switch (letter) {
    case 'h':
      request.includeHidden = true;
      return true;
    case 'm':
      request.noSizeLimit = true;
      return true;
    case 'o':
      request.storeDuplicatesOnce = true;
      return true;
    case 'd':
      request.keepLowerCase = true;
      return true;
    case 'g':
      request.timeIsUtc = true;
      return true;
    case 'c':
      request.ansiNames = true;
      return true;
    case 'n':
      request.longNames = true;
      return true;
    default:
      return false;
  }
}

// One option word (without its "-"); the time stamp text is kept until -g is known.
bool parseOption(const std::string& option, MasterRequest& request, std::string& stampText,
                 std::string& error) {
  // Tested before the single letters, since the b branch would otherwise take this word as a boot
  // file named "ootdata:...".
  if (startsWithIgnoreCase(option, "bootdata:")) {
    // parseBootData appends, so the list is emptied first; the last -b or -bootdata on the line
    // replaces the earlier ones.
    request.bootEntries.clear();
    return parseBootData(option.substr(9), request.bootEntries, error);
  }
  char letter = lowerAscii(option.substr(0, 1))[0];
  std::string value = option.substr(1);
  if (letter == 'l') {
    if (value.size() > kMaxLabel) {
      error = "the label " + value + " is longer than 32 characters";
      return false;
    }
    request.label = value;
    return true;
  }
  if (letter == 't') {
    if (value.empty()) {
      error = "-t needs a time stamp (mm/dd/yyyy,hh:mm:ss)";
      return false;
    }
    stampText = value;
    return true;
  }
  if (letter == 'b') {
    if (value.empty()) {
      error = "-b needs a boot sector file";
      return false;
    }
    request.bootEntries = {BootEntry{0x00, value}};
    return true;
  }
  // Flags carry no value: "-m" is accepted, "-mx" falls through to the error.
  if (value.empty() && parseFlag(letter, request)) return true;
  error = "unsupported option -" + option;
  return false;
}

MasterArgs failure(const std::string& error) {
  MasterArgs result;
  result.error = error;
  return result;
}

}  // namespace

bool parseBootData(const std::string& value, std::vector<BootEntry>& entries, std::string& error) {
  std::vector<std::string> parts = split(value, '#');
  char* end = nullptr;
  long count = std::strtol(parts[0].c_str(), &end, 10);
  if (parts[0].empty() || *end != '\0' || count < 1 || count > 32) {
    error = "bad entry count in -bootdata:" + value;
    return false;
  }
  // "2#p0,e,bA#pEF,e,bB" splits into three parts, the count and two entries, so 2 matches 3 - 1.
  if (static_cast<size_t>(count) != parts.size() - 1) {
    error = "-bootdata:" + value + " announces " + parts[0] + " entries but has " +
            std::to_string(parts.size() - 1);
    return false;
  }
  for (size_t i = 1; i < parts.size(); ++i) {
    BootEntry entry;
    if (!parseBootEntry(parts[i], entry, error)) return false;
    entries.push_back(entry);
  }
  return true;
}

MasterArgs parseMasterArgs(const std::vector<std::string>& args) {
  MasterArgs result;
  std::string stampText;
  std::vector<std::string> positional;
  for (const std::string& word : args) {
    // A lone "-" counts as a name; the size test also guarantees parseOption one character to take
    // its letter from.
    if (word.size() > 1 && word[0] == '-') {
      if (!parseOption(word.substr(1), result.request, stampText, result.error)) return result;
    } else {
      positional.push_back(word);
    }
  }
  if (positional.size() != 2)
    return failure("usage: oscdimg [options] SOURCE TARGET (got " +
                   std::to_string(positional.size()) + " names)");
  result.request.source = positional[0];
  result.request.target = positional[1];
  // Converted after the loop because -g may follow -t and decides between UTC and local time.
  // parseOption refuses an empty -t, so empty text means the option was absent.
  if (!stampText.empty()) {
    int64_t seconds = 0;
    if (!parseTimeStamp(stampText, result.request.timeIsUtc, seconds))
      return failure("bad time stamp " + stampText + " (mm/dd/yyyy,hh:mm:ss)");
    result.request.timeStamp = seconds;
  }
  result.ok = true;
  return result;
}

}  // namespace keldan::tools
