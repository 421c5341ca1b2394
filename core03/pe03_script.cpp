// The 2003 PE start-up script rewrite: layout checks and the new text of both variants.
#include "core03/pe03_script.h"

#include <algorithm>

namespace keldan {

// Both variants check where the marker and guard lines lie before they build anything, then copy
// the script piece by piece into a new list, so the caller's lines stay untouched. The loader
// variant swaps the reserved block for generated lines, appends the subroutines for an external
// package and treats the lines around SHEL last; the basic variant changes only those around SHEL.
// Generated text is held in UTF-8 and converted to CP936 as it is appended.
const char* const k03MiddleMarker =
    "////////////  请确保这三句的相对位置是位于DISK语句和SHEL语句之间   ////////////";
const char* const k03UpperGuard =
    "////// 以下这句属质量监控对象，请勿编辑本行及下列二行////////////";
const char* const k03LowerGuard =
    "////// 以上这句属质量监控对象，请勿编辑本行及上列二行////////////";
const char* const k03ShelLine = "TEAM FIND Explorer.EXE,!SHEL %W%\\EXPLORER.EXE|TEXT";

const char* const kLoaderWimtoolLine = "EXEC !=Y:\\OUTPART\\WIMTOOL\\WIMTOOL.EXE /Reg /M";
const char* const kBasicWimtoolLine = "EXEC !Y:\\EXTEND\\WIM\\WIMTOOL.EXE /Reg /M";

// builtIn is tested first and wins when both flags are set. The FORX line calls outpart and then
// mounot by name, so these names must match the _SUB lines in loaderSubroutines03.
std::vector<std::string> loaderLines03(const Package03& package) {
  if (package.builtIn)
    return {"TEAM MOUN X:\\AXPE\\PE_NVS\\OUTPART.WIM,Y:\\OUTPART\\|LOAD Y:\\OUTPART\\MAIN.INI"};
  if (package.external)
    return {
        "ENVI File1=AXPE\\PE_NVS\\OUTPART.WIM ",
        "EXEC =!SERCHFDR.EXE %File1%",
        "REGI $HKCU\\software\\TQ8PE\\OutDrive,OutDrive",
        "MSTR adrv=1,1,%OutDrive%",
        "FORX %adrv%:\\%File1%,K,1,TEAM CALL outpart|call mounot",
    };
  return {};
}

// outpart creates the RAM disk Z: with a size computed from the package; a result of 63 or less
// gets FAT, 64 or more FAT32. mounot then copies the package there and repoints K only if the copy
// exists; otherwise it mounts the original path.
std::vector<std::string> loaderSubroutines03() {
  return {
      "_SUB mounot",
      "   NAME KP=%K%",
      "   TEXT 正在挂载%KP%.WIM……%AT%",
      "   FILE %K%=>Z:\\%KP%.WIM",
      "   IFEX Z:\\%KP%.WIM,ENVI K=Z:\\%KP%.WIM",
      "   MOUN %K%,Y:\\%KP%\\",
      "   IFEX Y:\\%KP%\\MAIN.INI,LOAD Y:\\%KP%\\MAIN.INI!LOAD Y:\\%KP%\\%KP%.INI",
      "   ENVI KP=",
      "   ENVI K=",
      "_END",
      "",
      "_SUB outpart",
      "\t  TEXT 正在加载外置程序……#0xFFFFFF L350 T250 R680 B480 $20",
      "\t  FIND MEM<128,EXIT _Sub",
      "\t  FIND $%adrv%=A,EXIT _Sub",
      "\t  FIND $%adrv%=B,EXIT _Sub",
      "\t  FORM FAT=%adrv%:",
      "\t  FIND $%FAT%=DRIVE_FIXED,!EXIT _Sub",
      "\t  SIZE i=%K%",
      "\t  CALC #i=%i%/1024/1024+1",
      "\t  IFEX %i%>63,ENVI FAT=FAT32!ENVI FAT=FAT",
      "\t  RAMD IMDISK,L%i%,%FAT%,Z:,IMDISK",
      "\t  TEAM ENVI i=|ENVI FAT=",
      "_END",
  };
}

namespace {

// The range is half-open and clamped at both ends: a start past the last line, as when the lower
// guard ends the script, copies nothing.
void appendRange(ScriptLines& out, const ScriptLines& in, int from, int to) {
  for (int i = std::max(from, 0); i < to && i < static_cast<int>(in.size()); ++i)
    out.push_back(in[i]);
}

void appendGenerated(ScriptLines& out, const std::vector<std::string>& utf8Lines) {
  for (const auto& line : utf8Lines) out.push_back(cp936Line(line));
}

// The WIMTOOL step: the SHEL line keeps its place, the guard line above it gives way to the
// WIMTOOL line (when due) and the guard line below it is dropped.
std::optional<ScriptLines> placeWimtoolLine(const ScriptLines& text, bool wimtool) {
  int s = findLine(text, k03ShelLine);
  if (s < 0) return std::nullopt;
  ScriptLines out;
  appendRange(out, text, 0, s - 1);
  if (wimtool) out.push_back(cp936Line(kLoaderWimtoolLine));
  out.push_back(text[s]);
  appendRange(out, text, s + 2, static_cast<int>(text.size()));
  return out;
}

}  // namespace

std::optional<ScriptLines> loaderScript03(const ScriptLines& lines, const Package03& package,
                                          bool wimtool) {
  int first = findLine(lines, kReservedFirstMarker);
  int middle = findLine(lines, k03MiddleMarker);
  int last = findLine(lines, kReservedLastMarker);
  int upper = findLine(lines, k03UpperGuard);
  int shel = findLine(lines, k03ShelLine);
  int lower = findLine(lines, k03LowerGuard);
  // The WIMTOOL step drops the lines around the SHEL line: they must be the two guards.
  bool layoutOk = first >= 2 && middle == first + 1 && last == first + 2 && upper > last &&
                  shel == upper + 1 && lower == upper + 2;
  // A missing line has index -1, which fails the comparisons above as well, so it needs no test of
  // its own.
  if (!layoutOk) return std::nullopt;

  ScriptLines text;
  appendRange(text, lines, 0, first);
  appendGenerated(text, loaderLines03(package));
  appendRange(text, lines, last + 1, static_cast<int>(lines.size()));
  if (package.external) appendGenerated(text, loaderSubroutines03());
  return placeWimtoolLine(text, wimtool);
}

std::optional<ScriptLines> basicScript03(const ScriptLines& lines, bool wimtool) {
  int upper = findLine(lines, k03UpperGuard);
  int shel = findLine(lines, k03ShelLine);
  int lower = findLine(lines, k03LowerGuard);
  if (!(upper >= 2 && shel == upper + 1 && lower == upper + 2)) return std::nullopt;

  // Both guards go, so the result is one line shorter than the input with the WIMTOOL line and two
  // shorter without it.
  ScriptLines out;
  appendRange(out, lines, 0, upper);
  if (wimtool) out.push_back(cp936Line(kBasicWimtoolLine));
  out.push_back(lines[shel]);
  appendRange(out, lines, lower + 1, static_cast<int>(lines.size()));
  return out;
}

std::string scriptMissingMessage(const std::string& scriptPath) {
  return scriptPath + "丢失，无法继续";
}

}  // namespace keldan
