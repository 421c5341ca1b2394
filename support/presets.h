// The preset file SETTING.INI and the answer rule every build question shares.
//
// A value is trimmed, upper-cased (ASCII letters only); empty or "NULL" asks, only "Y" is yes.
// Each call opens the file anew. The file may be CP936, UTF-8 (with or without BOM) or UTF-16
// with BOM; it is never written.
#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace keldan {

class StepUi;

// A SETTING.INI larger than this is not read (a preset file is a few hundred bytes; one with a
// long [RNS_FileList] some kilobytes).
inline constexpr size_t kMaxPresetFileBytes = size_t{1} << 20;

// The message that refuses a SETTING.INI larger than kMaxPresetFileBytes; "" for one that is not
// (or none).
std::string presetFileRefusal(const std::string& workRoot);

// The trimmed, upper-cased value of `key` in section `section` of the INI file; "" when the file
// or the key is missing, or the file is larger than kMaxPresetFileBytes.
std::string readPresetValue(const std::string& iniPath, const std::string& section,
                            const std::string& key);

// The raw "key=value" lines of a section in file order (comments and blank lines skipped).
std::vector<std::string> readSectionLines(const std::string& iniPath, const std::string& section);

// A preset value's answer: yes ("Y"), no (any other value), or asked (empty or "NULL").
enum class PresetAnswer { Yes, No, Asked };
PresetAnswer presetAnswerOf(const std::string& value);

// The answer rule: reads [PRESET] key of workRoot + "SETTING.INI"; asks when empty or "NULL"
// (Yes makes it "Y"); true exactly when the value is "Y".
bool presetAnswer(StepUi& ui, const std::string& workRoot, const std::string& key,
                  const std::string& caption, const std::string& text, unsigned style);

}  // namespace keldan
