// The start-up script line machinery: splitting, joining, loading and saving CP936 scripts,
// DBCS-aware case folding, whole-line matching and the loader INI.
//
// It does not know any script's layout (markers, guard lines): the 2003 PE and NT6 steps do.
#include "support/script_text.h"

#include "platform/codepage.h"
#include "platform/files.h"
#include "support/fileops.h"

namespace keldan {

const char* const kReservedFirstMarker =
    "////////////  请勿编辑本行及下列二行，保留给KELDAN.EXE写入代码   ////////////";
const char* const kReservedLastMarker =
    "////////////  请勿编辑本行及上列二行，保留给KELDAN.EXE写入代码   ////////////";

std::string scriptLayoutMessage(const std::string& scriptPath) {
  return "\r\n\r\n" + scriptPath + "\r\n\r\n" + "被不恰当地编辑。不能继续安装！" + "\r\n\r\n";
}

namespace {

// A lead byte of a CP936 double-byte character; the byte after it is its trail byte.
bool isCp936LeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

ScriptLines splitLines(const std::string& bytes) {
  ScriptLines lines;
  std::string current;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c != '\r' && c != '\n') {
      current.push_back(c);
      continue;
    }
    lines.push_back(std::move(current));
    current.clear();
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
  }
  if (!current.empty()) lines.push_back(std::move(current));
  return lines;
}

std::string joinLinesCrLf(const ScriptLines& lines) {
  std::string out;
  for (const auto& line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

bool loadScript(const std::string& path, ScriptLines& lines) {
  std::string bytes;
  if (!platform::readFileBytes(path, bytes)) return false;
  lines = splitLines(bytes);
  return true;
}

bool saveScript(const std::string& path, const ScriptLines& lines) {
  return writeFile(path, joinLinesCrLf(lines));
}

std::string upperCaseCp936(const std::string& bytes) {
  std::string out = bytes;
  for (size_t i = 0; i < out.size(); ++i) {
    if (isCp936LeadByte(static_cast<unsigned char>(out[i])) && i + 1 < out.size()) {
      ++i;  // keep the trail byte as it is: it may be an ASCII letter
      continue;
    }
    out[i] = upperAscii(out[i]);
  }
  return out;
}

bool equalsIgnoreCaseCp936(const std::string& a, const std::string& b) {
  return a.size() == b.size() && upperCaseCp936(a) == upperCaseCp936(b);
}

int findLine(const ScriptLines& lines, const std::string& utf8Line) {
  const std::string wanted = upperCaseCp936(cp936Line(utf8Line));
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].size() == wanted.size() && upperCaseCp936(lines[i]) == wanted)
      return static_cast<int>(i);
  }
  return -1;
}

std::string cp936Line(const std::string& utf8Line) { return platform::utf8ToCp936(utf8Line); }

ScriptLines loaderIniLines(const std::string& driveLetter, const std::string& fileName) {
  return {
      "[Readme]",
      "[Base]",
      cp936Line("Driver=" + driveLetter),
      "[Filelist]",
      cp936Line("0=/" + fileName + "@0@E"),
      "[TXT]",
      "txtstly=#0xFFFFFF L438 T250 R800 B420 $18",
      cp936Line("0=外置软件包。"),
      "[OtherCommand]",
  };
}

bool writeLoaderIni(const std::string& driveLetter, const std::string& fileName,
                    const std::string& target) {
  return saveScript(target, loaderIniLines(driveLetter, fileName));
}

}  // namespace keldan
