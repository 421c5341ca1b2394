// The workspace layout as one table of names: the workspace's own folders, the CD tree's boot
// folder (AxpeDir) and the entries of it that the steps move, open or name, the program images and
// packages the NT6 PE may take along, and the scratch folder where a build parks what it sets
// aside. Every path is a plain concatenation of WorkRoot (the short form of the program's folder,
// trailing backslash) and a fixed relative name, as the tools, scripts and messages see it;
// nothing here touches the disk. Texts shown to the user or handed to a tool keep their own
// wording beside the code that builds them.
//
// Parking rule: a workspace entry WorkRoot + R that a build sets aside is moved to
// scratchPath(WorkRoot, R). What is parked, by whom, and how it goes back: support/parked_items.h.
#pragma once
#include <string>

namespace keldan {

// The scratch folder's name below WorkRoot. Removed and created anew at the start of every
// build, removed at close.
inline constexpr char kScratchFolderName[] = "QIMPETEMP";

// The workspace's own folders below WorkRoot, no trailing backslash.
inline constexpr char kCdTreeName[] = "MYCD";             // the CD tree
inline constexpr char kCore03Name[] = "03PECORE";         // the 2003 PE's tree
inline constexpr char kMultiCoreName[] = "03PEMUC";       // the 2003 PE's multi-core files
inline constexpr char kCoreNt6Name[] = "NT6XCORE";        // the NT6 PE's tree
inline constexpr char kEfiFolderName[] = "8PE_EFI";       // the UEFI boot files
inline constexpr char kNt6xTree1Name[] = "direrNT6Xcd1";  // work tree of QIM_NT6X.ISO
inline constexpr char kNt6xTree2Name[] = "direrNT6Xcd2";  // work tree of NT6XOUT.ISO

// AxpeDir below WorkRoot: the CD tree's boot folder, no trailing backslash.
inline constexpr char kAxpeFolder[] = "MYCD\\AXPE";

// Entries of AxpeDir, relative to it.
inline constexpr char kWim03Name[] = "03PE.WIM";           // the 2003 PE's image
inline constexpr char kNt6xFolderName[] = "NT6X";          // the NT6 PE's boot folder
inline constexpr char kNt6xWimName[] = "NT6X\\NT6X.WIM";   // the NT6 PE's image
inline constexpr char kNt6xBootSdiName[] = "NT6X\\BOOT.SDI";
inline constexpr char kNt6xPeloadName[] = "NT6X\\PELOAD";
inline constexpr char kN6xName[] = "N6X";                  // the NT6 PE's boot entry
inline constexpr char kBcdName[] = "BCD";
inline constexpr char kBootmgrName[] = "BOOTMGR";
inline constexpr char kPeNvsName[] = "PE_NVS";             // the program packages
inline constexpr char kNwimName[] = "PE_NVS\\NWIM";
inline constexpr char kNvsPicName[] = "PE_NVS\\PIC";
inline constexpr char kOutpartWimName[] = "PE_NVS\\OUTPART.WIM";

// The packed programs of PE_NVS that only a networked NT6 PE uses, relative to AxpeDir, in the
// order every step moves them.
inline constexpr const char* kNetworkPackages[] = {
    "PE_NVS\\MSI.7Z", "PE_NVS\\OPERA.7Z", "PE_NVS\\THUNDER.7Z"};

// The program images of PE_NVS\SWIM that the NT6 PE takes along, relative to AxpeDir, in the
// order the all-built-in packaging moves them into NT6XCORE.
inline constexpr const char* kSwimImages[] = {
    "PE_NVS\\SWIM\\256MB+\\EXTEND.WIM",     "PE_NVS\\SWIM\\256MB+\\ACRONIS.WIM",
    "PE_NVS\\SWIM\\380MB+\\ACRONIS.WIM",    "PE_NVS\\SWIM\\256MB+\\AIDA64.WIM",
    "PE_NVS\\SWIM\\256MB+\\BC.WIM",         "PE_NVS\\SWIM\\256MB+\\PARTASSIST.WIM",
    "PE_NVS\\SWIM\\380MB+\\OFFICE2003.WIM", "PE_NVS\\SWIM\\380MB+\\MINIOFFICE.WIM",
    "PE_NVS\\SWIM\\380MB+\\UNISPIM5.WIM",
};
// The order in which the two-image layout of the UD disk moves them (indexes into kSwimImages):
// the 256MB+ images first, then the 380MB+ ones.
inline constexpr int kSwimImageOrderOfTwoImages[] = {0, 1, 4, 3, 5, 6, 2, 7, 8};

// WorkRoot-relative name of an entry of AxpeDir: "MYCD\AXPE\" + name.
std::string axpeEntry(const std::string& name);

// AxpeDir of a workspace: WorkRoot + "MYCD\AXPE\" (trailing backslash).
std::string axpeDirOf(const std::string& workRoot);

// WorkRoot + axpeEntry(name): an entry of AxpeDir.
std::string axpePath(const std::string& workRoot, const std::string& name);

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
    kCore03Name, kMultiCoreName, kCoreNt6Name,   kEfiFolderName,
    kCdTreeName, kNt6xTree1Name, kNt6xTree2Name, kScratchFolderName};

// The folder beside the scratch folder that takes the restore journal over before the UD sibling
// program removes the scratch folder (support/journal.h); gone again when the UD follow-up is done.
inline constexpr char kHandedJournalFolderName[] = "QIMPEJNL";

// WorkRoot + the handed-over journal's folder name, no trailing backslash.
std::string handedJournalDir(const std::string& workRoot);

}  // namespace keldan
