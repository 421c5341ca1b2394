// The file helpers every build step uses to change the workspace.
//
// Moves, not copies, are the rule: a build parks files in the scratch folder and later moves
// them back. Each helper reports success as a value; none shows a message or throws. While a
// build's journal runs (support/journal.h), every change these helpers make to the workspace is
// journaled before it is made, and refused when the journal cannot be written. The ".bak" backups
// and moveReplacing name the build's outputs for good and are not journaled.
//
// Every helper first asks the workspace rule (support/workspace_guard.h): nothing outside the
// workspace is changed and no link inside it is gone through. A refused change fails as any
// failed change does. Every change a build makes to files goes through these helpers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace keldan {

// The shell move: true when the operation succeeded (rules in platform/files.h). No length limit.
bool shellMove(const std::string& source, const std::string& target);

// Shell move to newPrefix + the characters of source after its first cutLength characters.
bool shellMoveRebased(const std::string& source, const std::string& newPrefix, size_t cutLength);

// The parking rule: moves WorkRoot + relative to the same relative path below the scratch folder
// (folders created as needed). True when the move succeeded.
bool parkEntry(const std::string& workRoot, const std::string& relative);

// Deletes a file named target if there is one (a failed delete is ignored), then renames source
// to target with the plain move that never replaces. True when the rename succeeded.
bool moveReplacing(const std::string& source, const std::string& target);

// The shell move for what a build places for good (the UEFI inbox's files): never journaled.
bool lastingMove(const std::string& source, const std::string& target);

// CopyFile with "fail if exists" (platform/files.h).
bool copyNoOverwrite(const std::string& source, const std::string& target);

// Creates or replaces a file with the bytes (a replaced file is never half written).
bool writeFile(const std::string& path, const std::string& bytes, bool executable = false);

// Makes a folder and its missing parents; true when it exists afterwards.
bool makeFolders(const std::string& path);

// Deletes a file (not a read-only one, as on Windows).
bool removeFile(const std::string& path);

// Deletes a file the run made itself and no longer needs (a generated script, a packed loader,
// an unpacked tool, a tool's unfinished output): not journaled, as the journal already undoes its
// making. Not a read-only file, as on Windows; a link is removed itself.
bool discardFile(const std::string& path);

// Removes a folder only when it is empty; true when it was removed.
bool removeFolderIfEmpty(const std::string& path);

// A file set aside before the step makes its replacement (an earlier image before a capture).
// While a journal runs it is kept with the journal's saved bytes, so that a kill or a failure
// before the replacement stands puts it back; keepReplacement then lets it go for good. Without a
// journal it is deleted. A read-only file is not set aside (ok false), as it could not be deleted.
struct SetAside {
  bool ok = false;     // the path is free now (there may have been nothing there)
  std::string saved;   // where the file is kept; "" when it was deleted or there was none
  uint64_t entry = 0;  // its journal entry
};
SetAside setAsideForReplacement(const std::string& path);
void keepReplacement(const SetAside& aside);

// Sets the attributes of an existing file; false for a missing path or a folder.
bool setAttrIfExists(const std::string& path, uint32_t attributes);

// Deletes an old path+".bak" (attributes reset first) and moves the file, if any, to it.
// True when both steps that applied succeeded; both steps run even when the first failed.
bool backupToBak(const std::string& path);

// The known ISO output names, in the order of the in-use test.
extern const char* const kKnownIsoOutputs[8];

// backupToBak for each known ISO output in workRoot; the first name whose backup failed, or ""
// when all eight succeeded.
std::string backupIsoOutputs(const std::string& workRoot);

}  // namespace keldan
