// The start-up script line machinery shared by the 2003 PE and NT6 steps.
//
// A script is a list of raw CP936 lines (CR, LF or CR LF end a line; a last line without a break
// counts), written back with CR LF after every line. Lines match as whole lines ignoring ASCII
// letter case; the trail byte of a double-byte character is never folded. Generated lines are
// given in UTF-8 and encoded to CP936 here. A script that is never edited comes back byte for byte.
#pragma once
#include <string>
#include <vector>

namespace keldan {

using ScriptLines = std::vector<std::string>;  // raw CP936 bytes, no line ends

// The first and last lines of the reserved block that both PE scripts keep for this program
// (UTF-8); each PE has its own middle line.
extern const char* const kReservedFirstMarker;
extern const char* const kReservedLastMarker;

// The message for a script that breaks its layout:
// "\r\n\r\n" + path + "\r\n\r\n被不恰当地编辑。不能继续安装！\r\n\r\n"
std::string scriptLayoutMessage(const std::string& scriptPath);

ScriptLines splitLines(const std::string& bytes);
std::string joinLinesCrLf(const ScriptLines& lines);

bool loadScript(const std::string& path, ScriptLines& lines);
bool saveScript(const std::string& path, const ScriptLines& lines);

// Upper-cases ASCII letters of CP936 text, skipping the trail byte of each double-byte character.
std::string upperCaseCp936(const std::string& bytes);
bool equalsIgnoreCaseCp936(const std::string& a, const std::string& b);

// Index of the first line equal to `utf8Line` (encoded to CP936) ignoring case; -1 when absent.
int findLine(const ScriptLines& lines, const std::string& utf8Line);

// A generated line in CP936.
std::string cp936Line(const std::string& utf8Line);

// The nine lines of the loader INI ("[Readme]" ... "[OtherCommand]") for drive letter and file
// name, CP936; and writing them to a file with CR LF.
ScriptLines loaderIniLines(const std::string& driveLetter, const std::string& fileName);
bool writeLoaderIni(const std::string& driveLetter, const std::string& fileName,
                    const std::string& target);

}  // namespace keldan
