// The preset file reader and the answer rule shared by every build question.
//
// It reads only; which key is asked when, and what a yes does, belongs to the build steps.
#include "support/presets.h"

#include "platform/files.h"
#include "support/ascii_text.h"
#include "support/ini_reader.h"
#include "support/step_ui.h"

namespace keldan {

namespace {

// Reads an INI file through one size-limited reader, so a missing, unreadable or too large file
// gives the lookups no entries at all. For a question, presetAnswer takes the value from
// readPresetValue, has presetAnswerOf sort it into yes, no or asked, and turns to the StepUi only
// for the last. presetFileRefusal stands apart: it turns the too-large case, which the lookups
// pass over silently, into a message.
std::optional<std::vector<IniEntry>> readSection(const std::string& iniPath,
                                                 const std::string& section) {
  std::string bytes;
  // One byte more than the limit is requested: getting 1048577 bytes shows that the file is too
  // large, while one of exactly 1048576 is still read.
  if (!platform::fileExists(iniPath) ||
      !platform::readFileHead(iniPath, kMaxPresetFileBytes + 1, bytes) ||
      bytes.size() > kMaxPresetFileBytes)
    return std::nullopt;
  return iniSectionEntries(decodeIniText(bytes), section);
}

}  // namespace

std::string presetFileRefusal(const std::string& workRoot) {
  const std::string path = workRoot + "SETTING.INI";
  std::string head;
  if (!platform::fileExists(path) || !platform::readFileHead(path, kMaxPresetFileBytes + 1, head) ||
      head.size() <= kMaxPresetFileBytes)
    return "";
  return path + "大于" + std::to_string(kMaxPresetFileBytes >> 20) +
         "MB，不是预设文件，程序不能继续！";
}

std::string readPresetValue(const std::string& iniPath, const std::string& section,
                            const std::string& key) {
  const auto entries = readSection(iniPath, section);
  if (!entries) return "";
  const std::string wanted = upperAsciiText(trimControls(key));
  for (const IniEntry& entry : *entries) {
    // The first match wins, so a later duplicate of the key is ignored.
    if (upperAsciiText(entry.key) == wanted) return upperAsciiText(trimControls(entry.value));
  }
  return "";
}

std::vector<std::string> readSectionLines(const std::string& iniPath, const std::string& section) {
  std::vector<std::string> lines;
  if (const auto entries = readSection(iniPath, section)) {
    // Unlike readPresetValue, this neither trims nor upper-cases, so file names and the like keep
    // their case.
    for (const IniEntry& entry : *entries) lines.push_back(entry.key + "=" + entry.value);
  }
  return lines;
}

PresetAnswer presetAnswerOf(const std::string& value) {
  // Relies on the caller's trimming and upper-casing: a lower-case "y" given directly would count
  // as No, and "null" too.
  if (value.empty() || value == "NULL") return PresetAnswer::Asked;
  return value == "Y" ? PresetAnswer::Yes : PresetAnswer::No;
}

bool presetAnswer(StepUi& ui, const std::string& workRoot, const std::string& key,
                  const std::string& caption, const std::string& text, unsigned style) {
  const std::string value = readPresetValue(workRoot + "SETTING.INI", "PRESET", key);
  switch (presetAnswerOf(value)) {
    case PresetAnswer::Yes:
      return true;
    case PresetAnswer::No:
      return false;
    case PresetAnswer::Asked:
      break;
  }
  return ui.ask(caption, text, style);
}

}  // namespace keldan
