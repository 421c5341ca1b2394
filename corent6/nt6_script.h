// The NT6 start-up script rewrite as a pure function: the reserved block (RAMD form) becomes the
// mode lines, the search subroutine is appended for the targets that need it and the WIMTOOL line
// goes above the SHEL line. Workspace lines stay raw CP936 bytes; generated lines are encoded.
#pragma once
#include <string>
#include <vector>

#include "support/build_target.h"
#include "support/nt6_packaging.h"
#include "support/script_text.h"

namespace keldan {

// The reserved block of the NT6 script (UTF-8).
extern const char* const kNt6MiddleMarker;  // the RAMD form
extern const char* const kNt6ShelLine;

// The choices the new text depends on.
struct Nt6ScriptChoices {
  BuildTarget target = BuildTarget::None;
  Nt6Packaging modeNt6x = Nt6Packaging::Undecided;
  bool uplusHidden = false;
  bool uplusPlain = false;
  bool hasSysWow64 = false;  // the folder NT6XCORE\WINDOWS\SYSWOW64 exists
};

struct Nt6ScriptResult {
  bool layoutOk = false;      // false: the reserved block breaks its layout rule; lines empty
  ScriptLines lines;          // the new script (CP936)
  bool placeUdFiles = false;  // the UD tool and TQ8UDLOAD7.INI go into the system folder
  bool shelMissing = false;   // the WIMTOOL line was due but the text has no SHEL line
};

// "\SYSWOW64\" for a 64-bit NT6 PE, "\system32\" otherwise.
std::string nt6SystemToken(bool hasSysWow64);

// The lines that replace the reserved block (UTF-8).
std::vector<std::string> nt6ModeLines(const Nt6ScriptChoices& choices);

// Whether the search subroutine is appended, and its twelve lines (UTF-8).
bool nt6WantsSearchSubroutine(const Nt6ScriptChoices& choices);
std::vector<std::string> nt6SearchSubroutine(bool uplusHidden);

// Whether a WIMTOOL line goes above the SHEL line, and the line itself (UTF-8).
bool nt6WantsWimtoolLine(const Nt6ScriptChoices& choices);
std::string nt6WimtoolLine(bool hasSysWow64);

// Index of the first marker when the reserved block keeps its layout rule (first marker at index
// 2 or later, middle and last directly below it); -1 otherwise.
int nt6ReservedBlockAt(const ScriptLines& lines);

// The new script text for the workspace script `lines`.
Nt6ScriptResult buildNt6Script(const ScriptLines& lines, const Nt6ScriptChoices& choices);

}  // namespace keldan
