// The five TXTSETUP.SIF edits of the multi-core step, on a list of lines.
#include "core03/txtsetup_patch.h"

namespace keldan {
namespace {

// Index of a search line, or -1 when it is missing or only on the first line.
int findFromSecondLine(const ScriptLines& lines, const char* utf8Line) {
  int at = findLine(lines, utf8Line);
  return at >= 1 ? at : -1;
}

bool insertAfter(ScriptLines& lines, const char* header, const char* line) {
  int at = findFromSecondLine(lines, header);
  if (at < 0) return false;
  lines.insert(lines.begin() + at + 1, cp936Line(line));
  return true;
}

bool replaceLine(ScriptLines& lines, const char* search, const char* replacement) {
  int at = findFromSecondLine(lines, search);
  if (at < 0) return false;
  lines[at] = cp936Line(replacement);
  return true;
}

}  // namespace

int patchTxtsetupSif(ScriptLines& lines) {
  for (auto& line : lines) line = upperCaseCp936(line);

  if (!insertAfter(lines, "[BUSEXTENDERS.LOAD]", "PROCESSR=PROCESSR.SYS")) return 1;

  // Each ID goes directly under the header, so the last one inserted ends up on top.
  static const char* const kHardwareIds[] = {
      "ACPI\\PROCESSOR=\"PROCESSR\"", "ACPI\\GENUINETMX86_-_X86=\"PROCESSR\"",
      "ACPI\\GENUINEINTEL_-_X86=\"PROCESSR\"", "ACPI\\CENTAURHAULS_-_X86=\"PROCESSR\"",
      "ACPI\\AUTHENTICAMD_-_X86=\"PROCESSR\""};
  for (const char* id : kHardwareIds) {
    if (!insertAfter(lines, "[HARDWAREIDSDATABASE]", id)) return 2;
  }

  if (!replaceLine(lines, "MPS_UP=HAL.DLL", "MPS_UP=HALAPIC.DLL,2,HAL.DLL")) return 3;
  if (!replaceLine(lines, "MPS_MP=HAL.DLL", "MPS_MP=HALMPS.DLL,2,HAL.DLL")) return 4;
  if (!replaceLine(lines, "ACPIAPIC_MP=HALAACPI.DLL,2,HAL.DLL",
                   "ACPIAPIC_MP=HALMACPI.DLL,2,HAL.DLL"))
    return 5;
  return 0;
}

}  // namespace keldan
