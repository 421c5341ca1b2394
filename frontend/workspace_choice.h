// Which folder a run works on. The folder named by -C/--workspace when given; otherwise the folder
// that holds the program. One exception where the platform allows it (Linux): when the program's
// folder is not a workspace and the current folder is, the current folder is used, and the run's
// first line says so. A folder is a workspace when it holds MYCD\AXPE (the CD tree's boot folder);
// what else it must hold the start-up checks decide.
//
// Pure: the folders come in as Windows-form paths with a trailing backslash, the disk through a
// lookup. It changes no folder and shows nothing.
#pragma once
#include <functional>
#include <string>

namespace keldan {

struct WorkspaceChoice {
  enum class How { Named, ProgramFolder, CurrentFolder, None };
  How how = How::None;
  std::string folder;     // the workspace root, trailing backslash ("" with None)
  std::string firstLine;  // with CurrentFolder: the line that says so; else ""
  std::string refusal;    // a named folder or no folder that is a workspace: what is wrong; else ""
};

// Names relative to a folder that a workspace holds, with whether each is a folder.
struct WorkspaceEntry {
  std::string name;  // relative to the folder
  bool folder;
};
// MYCD\AXPE, MYCD\AXPE\NTD.COM, MYCD\AXPE\MORVANT.EXE.
extern const WorkspaceEntry kWorkspaceEntries[3];

using ExistsLookup = std::function<bool(const std::string& path, bool folder)>;

// The entries of kWorkspaceEntries the folder lacks, joined with ", " ("" when it has all).
std::string workspaceLacks(const std::string& folder, const ExistsLookup& exists);
bool isWorkspace(const std::string& folder, const ExistsLookup& exists);

// named: the -C folder ("" when not given); fallbackToCurrent: whether the current folder may
// stand in. `show` turns a Windows-form path into the form the user knows (the host path).
// Without -C and without a workspace in either folder, the choice is ProgramFolder with a
// refusal only when fallbackToCurrent (elsewhere the start-up checks speak as they always did).
WorkspaceChoice chooseWorkspace(const std::string& named, const std::string& programFolder,
                                const std::string& currentFolder, bool fallbackToCurrent,
                                const ExistsLookup& exists,
                                const std::function<std::string(const std::string&)>& show);

}  // namespace keldan
