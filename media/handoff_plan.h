// The hand-off to the sibling setup program: its argument words, the tools placed for it in the
// scratch folder and the marker folders, decided by a pure function of the target and the flags of
// the run.
#pragma once
#include <string>
#include <vector>

#include "support/build_target.h"
#include "support/nt6_packaging.h"

namespace keldan {

struct HandoffInputs {
  BuildTarget target = BuildTarget::None;
  bool udReady = false;
  bool uplusPlain = false;
  bool uplusHidden = false;
  Nt6Packaging modeNt6x = Nt6Packaging::Undecided;
  bool oscdimgPresent = false;  // {T}oscdimg.exe is already there
  bool is64BitWindows = false;
};

struct ToolPlacement {
  std::string resource;  // catalogue row
  std::string file;      // name in the scratch folder
  bool operator==(const ToolPlacement& o) const { return resource == o.resource && file == o.file; }
};

struct HandoffPlan {
  bool runSibling = false;           // MORVANT.EXE is started (with or without words)
  std::string words;                 // appended after MORVANT.EXE, each with its own leading blank
  std::vector<ToolPlacement> tools;  // in the order they are placed
  bool ujMarker = false;             // the UJ marker folder with its file
  bool udMarker = false;             // the UD marker folder with its file
};

HandoffPlan planHandoff(const HandoffInputs& in);

// The marker folders below WorkRoot (trailing backslash); each gets ZZZZZZZZ.ZZZ from "nt6uj".
std::string ujMarkerFolder(const std::string& workRoot);
std::string udMarkerFolder(const std::string& workRoot);

}  // namespace keldan
