// The one table of what a build parks in the scratch folder: for each item where it lives in the
// workspace, where it is parked, which step parks it, and how and in which order the close-time
// restore (app/restore.h) puts it back. The restore, the scratch-folder reset at the start of a
// build and the list of backups that could not go back all walk this table; the steps that park
// an item take its paths from here.
//
// Besides the items below, the parking rule (support/workspace_paths.h) parks single entries of
// MYCD, 03PECORE and NT6XCORE under their own relative path; they go back with their parked tree.
// Three other changes are undone by the restore without a parked copy: the multi-core files
// (kMultiCoreFiles) go back into 03PEMUC (stage 1); the all-built-in NT6 packaging, when the run
// chose it, takes NT6XCORE\AXPE\PE_NVS and NT6XCORE\AXPE\NT6X back into MYCD\AXPE (after stage
// 2); BOOTMGR at the CD root (kCdRootBootmgr) goes back into MYCD\AXPE (stage 4). Nothing here
// touches the disk.
#pragma once
#include <array>
#include <string>

namespace keldan {

enum class ParkedItemId {
  TxtsetupSif,
  PxeWimBin,
  SetupldrBin,
  MycdTree,
  Core03Tree,
  Nt6Tree,
  Script03Pass1,
  Script03Pass2,
  Nt6Script,
  BootPartExe,
  BootPartSys,
};

// How the restore puts an item back; the stages run in this order.
enum class PutBack {
  // Stage 1, the multi-core undo, only when 03PEMUC exists and TXTSETUPone is parked.
  // TXTSETUPone goes back; when it did, PXE_WIMone and SETUPLDRone each go back on their own
  // once the multi-core copy in their place (if any) is back in 03PEMUC. A copy that cannot go
  // there keeps its backup in the scratch folder.
  MultiCoreUndo,
  // Stage 2: the parked tree moves onto WorkRoot and merges into the live tree, replacing files.
  MergeTree,
  // Stage 3: the live (generated) file is deleted and the parked one moves back in its place.
  ReplaceLive,
  // Stage 5, only when the run was not hidden U+: back into 03PECORE\WXPE\SYSTEM32, then copied
  // into 03PECORE\SYSTEM32 without overwriting (with an NT6 tree only what was really parked).
  BootPartDriver,
};

struct ParkedItem {
  ParkedItemId id;
  const char* parkedName;  // relative to the scratch folder
  const char* livePath;    // relative to WorkRoot: where the item lives in the workspace
  const char* parkedBy;    // the step that parks it
  PutBack putBack;
};

// In the order the restore puts them back; a stranded backup is listed in this order too.
inline constexpr std::array<ParkedItem, 11> kParkedItems = {{
    {ParkedItemId::TxtsetupSif, "TXTSETUPone", "03PECORE\\WXPE\\TXTSETUP.SIF",
     "addMultiCoreSupport", PutBack::MultiCoreUndo},
    {ParkedItemId::PxeWimBin, "PXE_WIMone", "MYCD\\AXPE\\PXE_WIM.BIN", "addMultiCoreSupport",
     PutBack::MultiCoreUndo},
    {ParkedItemId::SetupldrBin, "SETUPLDRone", "MYCD\\AXPE\\SETUPLDR.BIN", "addMultiCoreSupport",
     PutBack::MultiCoreUndo},
    {ParkedItemId::MycdTree, "MYCD", "MYCD", "the parking rule, by any step", PutBack::MergeTree},
    {ParkedItemId::Core03Tree, "03PECORE", "03PECORE", "the parking rule, by any step",
     PutBack::MergeTree},
    {ParkedItemId::Nt6Tree, "NT6XCORE", "NT6XCORE", "the parking rule, by any step",
     PutBack::MergeTree},
    {ParkedItemId::Script03Pass1, "N_TV03pe.INI", "03PECORE\\WXPE\\SYSTEM32\\PECMD.INI",
     "inject03peScripts", PutBack::ReplaceLive},
    {ParkedItemId::Script03Pass2, "NTV03pe.INI", "03PECORE\\SYSTEM32\\PECMD.INI",
     "inject03peScripts", PutBack::ReplaceLive},
    {ParkedItemId::Nt6Script, "PECMD.INI", "NT6XCORE\\WINDOWS\\SYSTEM32\\PECMD.INI",
     "injectNt6xScript", PutBack::ReplaceLive},
    {ParkedItemId::BootPartExe, "BOOTPART.EXE", "03PECORE\\WXPE\\SYSTEM32\\BOOTPART.EXE",
     "capture03pe", PutBack::BootPartDriver},
    {ParkedItemId::BootPartSys, "BOOTPART.SYS", "03PECORE\\WXPE\\SYSTEM32\\BOOTPART.SYS",
     "capture03pe", PutBack::BootPartDriver},
}};

const ParkedItem& parkedItem(ParkedItemId id);
// WorkRoot + the item's live path.
std::string livePath(const std::string& workRoot, ParkedItemId id);
// The scratch folder + "\" + the item's parked name.
std::string parkedPath(const std::string& workRoot, ParkedItemId id);

// A multi-core file of the 2003 PE: kept in 03PEMUC, moved into installFolder by
// addMultiCoreSupport, moved back into 03PEMUC by stage 1 of the restore.
struct MultiCoreFile {
  const char* name;           // in 03PEMUC
  const char* installFolder;  // relative to WorkRoot
  bool replacesParked;        // it takes the place of a file parked as a "one" backup
};

// In the order they are installed and, the five core files, put back.
inline constexpr std::array<MultiCoreFile, 7> kMultiCoreFiles = {{
    {"HALAPIC.DLL", "03PECORE\\WXPE\\SYSTEM32", false},
    {"HALMACPI.DLL", "03PECORE\\WXPE\\SYSTEM32", false},
    {"HALMPS.DLL", "03PECORE\\WXPE\\SYSTEM32", false},
    {"NTKRNLMP.EXE", "03PECORE\\WXPE\\SYSTEM32", false},
    {"PROCESSR.SYS", "03PECORE\\WXPE\\SYSTEM32\\DRIVERS", false},
    {"PXE_WIM.BIN", "MYCD\\AXPE", true},
    {"SETUPLDR.BIN", "MYCD\\AXPE", true},
}};

// BOOTMGR at the CD root: the hidden-U+ preparation of the BOOTMGR and SETUPLDR targets moves it
// from MYCD\AXPE to MYCD; stage 4 of the restore (after the parked scripts) moves it back.
struct MovedAside {
  const char* livePath;  // relative to WorkRoot
  const char* asidePath;
};
inline constexpr MovedAside kCdRootBootmgr = {"MYCD\\AXPE\\BOOTMGR", "MYCD\\BOOTMGR"};

}  // namespace keldan
