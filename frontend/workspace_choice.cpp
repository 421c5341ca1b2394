// chooseWorkspace and the test of a workspace folder (see workspace_choice.h).
#include "frontend/workspace_choice.h"

#include "support/workspace_paths.h"

namespace keldan {

namespace {

// A relative name as the user of this system writes it.
std::string shownName(const std::string& name) {
#ifdef _WIN32
  return name;
#else
  std::string shown = name;
  for (char& c : shown)
    if (c == '\\') c = '/';
  return shown;
#endif
}

}  // namespace

// The folder has to stay first: isWorkspace tests entry 0 alone, and workspaceLacks stops at a
// missing folder because the entries after it lie inside.
const WorkspaceEntry kWorkspaceEntries[3] = {
    {kAxpeFolder, true}, {axpeEntry("NTD.COM"), false}, {axpeEntry("MORVANT.EXE"), false}};

std::string workspaceLacks(const std::string& folder, const ExistsLookup& exists) {
  std::string lacks;
  for (const WorkspaceEntry& e : kWorkspaceEntries) {
    if (exists(folder + e.name, e.folder)) continue;
    // The backslash that marks a folder is added before shownName, so outside Windows it is turned
    // into a slash with the rest.
    lacks += (lacks.empty() ? "" : ", ") + shownName(std::string(e.name) + (e.folder ? "\\" : ""));
    if (e.folder) break;  // what lies inside it is missing too
  }
  return lacks;
}

bool isWorkspace(const std::string& folder, const ExistsLookup& exists) {
  return exists(folder + kWorkspaceEntries[0].name, true);
}

namespace {

// Used after isWorkspace has failed, so the list normally names just the missing folder: the loop
// in workspaceLacks ends at that first entry.
std::string notAWorkspace(const std::string& folder, const ExistsLookup& exists,
                          const std::function<std::string(const std::string&)>& show) {
  return show(folder) + " is not a workspace: it lacks " + workspaceLacks(folder, exists);
}

}  // namespace

WorkspaceChoice chooseWorkspace(const std::string& named, const std::string& programFolder,
                                const std::string& currentFolder, bool fallbackToCurrent,
                                const ExistsLookup& exists,
                                const std::function<std::string(const std::string&)>& show) {
  WorkspaceChoice choice;
  if (!named.empty()) {
    choice.how = WorkspaceChoice::How::Named;
    choice.folder = named;
    // A named folder that fails is still returned in folder and nothing else is tried, so the
    // caller has to look at refusal before using it.
    if (!isWorkspace(named, exists)) choice.refusal = notAWorkspace(named, exists, show);
    return choice;
  }
  choice.how = WorkspaceChoice::How::ProgramFolder;
  choice.folder = programFolder;
  // Without the fallback the program's folder is returned untested and with an empty refusal; an
  // empty refusal is therefore no proof of a workspace.
  if (!fallbackToCurrent || isWorkspace(programFolder, exists)) return choice;
  if (isWorkspace(currentFolder, exists)) {
    choice.how = WorkspaceChoice::How::CurrentFolder;
    choice.folder = currentFolder;
    choice.firstLine = "keldan: working on the current folder " + show(currentFolder) +
                       " (the program's folder " + show(programFolder) + " is not a workspace)";
    return choice;
  }
  // Both folders failed: how and folder still point at the program's folder, and only refusal
  // tells this result from a usable one.
  choice.refusal = notAWorkspace(programFolder, exists, show) +
                   ", and neither is the current "
                   "folder " +
                   show(currentFolder) + "; name the workspace with -C DIR or start keldan in it";
  // When both paths are the same string, one folder is named once. The comparison is exact, so two
  // spellings of one folder keep the longer text.
  if (programFolder == currentFolder)
    choice.refusal = notAWorkspace(programFolder, exists, show) +
                     "; name the workspace with -C DIR or start keldan in it";
  return choice;
}

}  // namespace keldan
