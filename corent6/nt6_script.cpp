// The NT6 start-up script rewrite: mode lines, search subroutine and WIMTOOL line.
#include "corent6/nt6_script.h"

namespace keldan {

// Builds the new script in a fixed order: the text before the reserved block, the mode lines, the
// text after the block, then the search subroutine and the WIMTOOL line when the choices call for
// them. The helpers decide from the choices alone and return UTF-8, which is encoded as it enters
// the list. A broken block ends the work before any text is built, while a missing SHEL line is
// only reported.
const char* const kNt6MiddleMarker =
    "////////////  请确保这三句的相对位置是位于RAMD语句和SHEL语句之间   ////////////";
const char* const kNt6ShelLine = R"(SHEL %W%\explorer.exe)";

namespace {

void appendEncoded(ScriptLines& out, const std::vector<std::string>& utf8Lines) {
  for (const std::string& line : utf8Lines) out.push_back(cp936Line(line));
}

}  // namespace

// The backslashes on both sides let the token stand between %WinDir% and a file name, as in
// %WinDir%\SYSWOW64\tq8udtool.exe.
std::string nt6SystemToken(bool hasSysWow64) {
  return hasSysWow64 ? R"(\SYSWOW64\)" : R"(\system32\)";
}

std::vector<std::string> nt6ModeLines(const Nt6ScriptChoices& c) {
  const bool ud = c.target == BuildTarget::UdDisk;
  if (ud && c.modeNt6x == Nt6Packaging::External) {
    const std::string t = nt6SystemToken(c.hasSysWow64);
    return {
        "EXEC =!%WinDir%" + t + "tq8udtool.exe TQ8UDLOAD7.INI",
        R"(IFEX X:\NT6XOUT.ISO,!LINK %DESKTOP%\重新获取外置程序,%WS%\PECMD.EXE,TEAM EXEC =@%WinDir%)" +
            t +
            R"(tq8udtool.exe TQ8UDLOAD7.INI|EXEC =@imdisk.exe -a -f X:\NT6XOUT.ISO -m B:|LOAD B:\AXPE\NT6X\OUTPART.INI)",
        R"(EXEC =!imdisk.exe -a -f X:\NT6XOUT.ISO -m B:)",
        R"(FORX B:\AXPE\NT6X\OUTPART.INI,OTP,1,TEAM LOAD %OTP%|FILE %WinDir%)" + t + "TQ8UD*.*",
    };
  }
  // For a UD disk this also covers Undecided, since only External took the branch above.
  if (ud || c.modeNt6x == Nt6Packaging::AllBuiltIn) return {R"(LOAD X:\AXPE\nt6X\OUTPART.INI)"};
  // These lines share File1 and Number with DOLOOP, which searches for File1 and advances Number.
  return {
      R"(ENVI File1=AXPE\NT6X\OUTPART.INI)",
      "ENVI Number=0",
      "LOOP #%Number%<61,CALL DOLOOP",
  };
}

bool nt6WantsSearchSubroutine(const Nt6ScriptChoices& c) {
  if (c.target == BuildTarget::DiskInstall || c.target == BuildTarget::SetupldrIso) return true;
  // For these two targets the subroutine is left out only when hidden U+ and the all-built-in
  // layout come together.
  if (c.target == BuildTarget::BootmgrIso || c.target == BuildTarget::Grub4dosIso)
    return !c.uplusHidden || c.modeNt6x != Nt6Packaging::AllBuiltIn;
  return false;
}

// Each unsuccessful pass adds 2 to Number and waits 2000 ms. The give-up test wants exactly 60,
// reached from 0 on the 30th pass; a step of 7 would jump from 56 to 63 and miss it.
std::vector<std::string> nt6SearchSubroutine(bool uplusHidden) {
  return {
      "",
      "_Sub DOLOOP",
      uplusHidden ? R"(  EXEC @=%Windir%\System32\bootpart.exe -mount -readonly -driveletter W:)"
                  : "  SHOW -1:-1",
      "  EXEC =!SERCHFDR.EXE %File1%",
      R"(  REGI $HKCU\software\TQ8PE\OutDrive,OutDrive)",
      "  RSTR adrv=1,%OutDrive%",
      R"(  IFEX %adrv%:\%File1%,TEAM LOAD %adrv%:\%File1%|EXIT 4)",
      "  CALC Number=%Number%+2",
      "  WAIT 2000",
      "  FIND $%Number%=60,TEAM TEXT 抱歉，无法找到外置程序所在盘符|WAIT 5000|TEXT|EXIT 4",
      // The \n pairs are written as they stand: PECMD's TEXT command reads them as breaks.
      R"(  TEXT 正在搜索外置程序，耗时：%Number%/60...\n \n如果超过30秒还未找到，可尝试拔下U盘（移动硬\n \n盘）再重新插入  #0xFFFFFF L438 T250 R800 B420 $18)",
      "_END",
  };
}

bool nt6WantsWimtoolLine(const Nt6ScriptChoices& c) {
  return c.uplusHidden || c.uplusPlain || c.target == BuildTarget::UdDisk ||
         c.target == BuildTarget::DiskInstall;
}

std::string nt6WimtoolLine(bool hasSysWow64) {
  return hasSysWow64 ? R"(EXEC !=Y:\OTH_TOOLS\WIM\WIMTOOL.EXE /Reg /M)"
                     : R"(EXEC !=Y:\71EXTEND\WIM\WIMTOOL.EXE /Reg /M)";
}

// A missing middle or last marker gives -1, which can't equal first + 1 or first + 2 once first is
// at least 2.
int nt6ReservedBlockAt(const ScriptLines& lines) {
  const int first = findLine(lines, kReservedFirstMarker);
  if (first < 2) return -1;
  if (findLine(lines, kNt6MiddleMarker) != first + 1) return -1;
  if (findLine(lines, kReservedLastMarker) != first + 2) return -1;
  return first;
}

Nt6ScriptResult buildNt6Script(const ScriptLines& lines, const Nt6ScriptChoices& c) {
  Nt6ScriptResult result;
  const int first = nt6ReservedBlockAt(lines);
  if (first < 0) return result;
  result.layoutOk = true;
  // Must stay the same condition as the first branch of nt6ModeLines, whose lines start the UD
  // tool from the system folder.
  result.placeUdFiles = c.target == BuildTarget::UdDisk && c.modeNt6x == Nt6Packaging::External;

  ScriptLines text(lines.begin(), lines.begin() + first);
  appendEncoded(text, nt6ModeLines(c));
  // The last marker sits at first + 2, so first + 3 is at most the end and the range stays valid
  // even when the block closes the script.
  text.insert(text.end(), lines.begin() + first + 3, lines.end());
  if (nt6WantsSearchSubroutine(c)) appendEncoded(text, nt6SearchSubroutine(c.uplusHidden));

  if (nt6WantsWimtoolLine(c)) {
    // Searched in the new text because the mode lines shift it: with the block at 2 and SHEL at 9,
    // four mode lines put SHEL at 10, and the insertion pushes it to 11.
    const int shel = findLine(text, kNt6ShelLine);
    if (shel < 0)
      result.shelMissing = true;  // nowhere to register WIMTOOL before the desktop starts
    else
      text.insert(text.begin() + shel, cp936Line(nt6WimtoolLine(c.hasSysWow64)));
  }
  result.lines = std::move(text);
  return result;
}

}  // namespace keldan
