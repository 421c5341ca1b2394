// The file helpers of the build steps: shell move (plain and re-based), the replacing rename,
// the attribute setter and the ".bak" backups with the in-use test of the ISO outputs. They
// report success as values and show nothing; the platform layer does the file-system work. Each
// asks the workspace rule (workspace_guard.h) first and fails when it says no.
#include "support/fileops.h"

#include "platform/files.h"
#include "support/journal.h"
#include "support/journaled_ops.h"
#include "support/workspace_guard.h"
#include "support/workspace_paths.h"

namespace keldan {

const char* const kKnownIsoOutputs[8] = {
    "Mini_Qim.iso",      "Mini_DirER.iso", "Mini_DirER&DOS.ISO", "Power_DirER.ISO",
    "Max_DirER&DOS.ISO", "Max_DirER.ISO",  "NT6XOUT.ISO",        "QIM_NT6X.ISO"};

namespace {

// A move acts on its source itself (a link moves as a link) and never goes into or onto a link.
bool moveAllowed(const std::string& source, const std::string& target) {
  return changeStaysInWorkspace(source, AtLink::ActOnLink) &&
         changeStaysInWorkspace(target, AtLink::Refuse);
}

}  // namespace

bool shellMove(const std::string& source, const std::string& target) {
  if (!moveAllowed(source, target)) return false;
  if (Journal* journal = runningJournal()) return journaledShellMove(*journal, source, target) == 0;
  return platform::shellMoveOperation(source, target) == 0;
}

// A plain move for the build's outputs, never journaled.
bool lastingMove(const std::string& source, const std::string& target) {
  if (!moveAllowed(source, target)) return false;
  return platform::shellMoveOperation(source, target) == 0;
}

bool copyNoOverwrite(const std::string& source, const std::string& target) {
  // A copy reads its source: through a link it would bring an outside file in.
  if (!changeStaysInWorkspace(source, AtLink::Refuse) ||
      !changeStaysInWorkspace(target, AtLink::Refuse))
    return false;
  if (Journal* journal = runningJournal()) return journaledCopy(*journal, source, target);
  return platform::copyFileNoOverwrite(source, target);
}

bool writeFile(const std::string& path, const std::string& bytes, bool executable) {
  if (!changeStaysInWorkspace(path, AtLink::Refuse)) return false;
  if (Journal* journal = runningJournal()) return journaledWrite(*journal, path, bytes, executable);
  return platform::writeFileBytes(path, bytes, executable);
}

bool makeFolders(const std::string& path) {
  if (!changeStaysInWorkspace(path, AtLink::Refuse)) return false;
  if (Journal* journal = runningJournal()) return journaledMakeFolders(*journal, path);
  return platform::createFolders(path);
}

bool removeFile(const std::string& path) {
  if (!changeStaysInWorkspace(path, AtLink::ActOnLink)) return false;
  if (platform::getAttributes(path) & platform::kAttrReadOnly) return false;
  if (Journal* journal = runningJournal()) return journaledDelete(*journal, path);
  return platform::deleteFile(path);
}

SetAside setAsideForReplacement(const std::string& path) {
  SetAside aside;
  if (!changeStaysInWorkspace(path, AtLink::ActOnLink)) {
    aside.ok = false;
  } else if (!platform::fileExists(path)) {
    aside.ok = true;
  } else if (platform::getAttributes(path) & platform::kAttrReadOnly) {
    aside.ok = false;
  } else if (Journal* journal = runningJournal(); journal && journal->covers(path)) {
    aside.entry = journaledSetAside(*journal, path, aside.saved);
    aside.ok = aside.entry != 0;
  } else {
    aside.ok = platform::deleteFile(path);
  }
  return aside;
}

void keepReplacement(const SetAside& aside) {
  Journal* journal = runningJournal();
  if (aside.entry == 0 || journal == nullptr || !journal->settle(aside.entry)) return;
  platform::deleteFile(aside.saved);  // one left by a kill goes with the scratch folder
}

bool removeFolderIfEmpty(const std::string& path) {
  if (!changeStaysInWorkspace(path, AtLink::ActOnLink)) return false;
  if (Journal* journal = runningJournal()) return journaledRemoveEmptyFolder(*journal, path);
  return platform::removeEmptyFolder(path);
}

bool shellMoveRebased(const std::string& source, const std::string& newPrefix, size_t cutLength) {
  size_t cut = cutLength < source.size() ? cutLength : source.size();
  return shellMove(source, newPrefix + source.substr(cut));
}

bool parkEntry(const std::string& workRoot, const std::string& relative) {
  return shellMove(workRoot + relative, scratchPath(workRoot, relative));
}

bool moveReplacing(const std::string& source, const std::string& target) {
  // Both names are acted on themselves: a link under either is renamed or deleted, not followed.
  if (!changeStaysInWorkspace(source, AtLink::ActOnLink) ||
      !changeStaysInWorkspace(target, AtLink::ActOnLink))
    return false;
  if (platform::fileExists(target)) platform::deleteFile(target);  // a failed delete is ignored
  return platform::moveFilePlain(source, target);
}

bool setAttrIfExists(const std::string& path, uint32_t attributes) {
  return changeStaysInWorkspace(path, AtLink::ActOnLink) && platform::fileExists(path) &&
         platform::setAttributes(path, attributes);
}

bool discardFile(const std::string& path) {
  return changeStaysInWorkspace(path, AtLink::ActOnLink) && platform::deleteFile(path);
}

bool backupToBak(const std::string& path) {
  bool result = true;
  const std::string bak = path + ".bak";
  if (platform::fileExists(bak)) {
    setAttrIfExists(bak, platform::kAttrNormal);
    if (!discardFile(bak)) result = false;
  }
  if (platform::fileExists(path) && !lastingMove(path, bak)) result = false;
  return result;
}

std::string backupIsoOutputs(const std::string& workRoot) {
  for (const char* name : kKnownIsoOutputs) {
    if (!backupToBak(workRoot + name)) return name;
  }
  return "";
}

}  // namespace keldan
