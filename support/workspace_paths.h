// The workspace layout: the scratch folder where a build parks what it sets aside, and the paths
// into it. Every path is a plain concatenation of WorkRoot (the short form of the program's
// folder, trailing backslash) and a fixed relative name, as the tools, scripts and messages see
// it; nothing here touches the disk.
//
// Parking rule: a workspace entry WorkRoot + R that a build sets aside is moved to
// scratchPath(WorkRoot, R). What is parked, by whom, and how it goes back: support/parked_items.h.
#pragma once
#include <string>

namespace keldan {

// The scratch folder's name below WorkRoot. Removed and created anew at the start of every
// build, removed at close.
inline constexpr char kScratchFolderName[] = "QIMPETEMP";

// TempDir: WorkRoot + the scratch folder's name, no trailing backslash.
std::string scratchDir(const std::string& workRoot);

// {T}: TempDir with a trailing backslash, the prefix of the unpacked tools and their outputs.
std::string scratchPrefix(const std::string& workRoot);

// {T} + relative: where the parking rule puts WorkRoot + relative, or a tool's file.
std::string scratchPath(const std::string& workRoot, const std::string& relative);

// The restore journal's file and the folder of the earlier bytes it keeps, in the scratch folder
// (or in the handed-over journal's folder below).
inline constexpr char kJournalFileName[] = "KELDAN.JNL";
inline constexpr char kSavedFolderName[] = "KELDAN.SAV";

// The folders of the workspace layout that a build changes, the scratch folder included: every
// path the restore journal names lies in one of them (support/journal_paths.h). The root's own
// files (the program, SETTING.INI, the images) are not among them.
inline constexpr const char* kWorkspaceFolderNames[] = {
    "03PECORE", "03PEMUC",      "NT6XCORE",     "8PE_EFI",
    "MYCD",     "direrNT6Xcd1", "direrNT6Xcd2", kScratchFolderName};

// The folder beside the scratch folder that takes the restore journal over before the UD sibling
// program removes the scratch folder (support/journal.h); gone again when the UD follow-up is done.
inline constexpr char kHandedJournalFolderName[] = "QIMPEJNL";

// WorkRoot + the handed-over journal's folder name, no trailing backslash.
std::string handedJournalDir(const std::string& workRoot);

}  // namespace keldan
