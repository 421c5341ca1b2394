// The 2003 PE start-up script (PECMD.INI) rewrite as pure functions over raw CP936 lines: the
// reserved block, the guard lines around the SHEL line, the loader lines, the two subroutines and
// the WIMTOOL lines of the loader and basic variants.
//
// It does not touch files; the injection step parks and writes the scripts.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "support/script_text.h"

namespace keldan {

// The reserved block and the guard lines of the 2003 PE script, and its SHEL line (UTF-8).
extern const char* const k03MiddleMarker;
extern const char* const k03UpperGuard;
extern const char* const k03LowerGuard;
extern const char* const k03ShelLine;

// Where the external program package lies when the loader variant runs.
struct Package03 {
  bool builtIn = false;   // 03PECORE\AXPE\PE_NVS\OUTPART.WIM exists
  bool external = false;  // MYCD\AXPE\PE_NVS\OUTPART.WIM exists
};

// The lines that replace the reserved block: the TEAM MOUN line for a built-in package, else the
// five search lines for an external one, else none (UTF-8).
std::vector<std::string> loaderLines03(const Package03& package);
// The subroutines mounot and outpart (24 lines with the empty one between them), UTF-8.
std::vector<std::string> loaderSubroutines03();

extern const char* const kLoaderWimtoolLine;  // registers WIMTOOL (loader variant)
extern const char* const kBasicWimtoolLine;   // registers WIMTOOL (basic variant)

// The loader variant: nullopt when the reserved block or the guard lines break the layout rule
// (first marker at index 2 or later, middle and last directly below, then after the last marker
// upper guard, SHEL line and lower guard consecutive, as the basic variant has them).
std::optional<ScriptLines> loaderScript03(const ScriptLines& lines, const Package03& package,
                                          bool wimtool);

// The basic variant: nullopt unless upper guard (index 2 or later), SHEL line and lower guard are
// consecutive. The reserved block stays as it is.
std::optional<ScriptLines> basicScript03(const ScriptLines& lines, bool wimtool);

// path + "丢失，无法继续"
std::string scriptMissingMessage(const std::string& scriptPath);

}  // namespace keldan
