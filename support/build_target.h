// The build targets as domain values: the five outputs a build can make and the exit item, each
// with the word that names it on the command line and what it means, and which per-target steps
// of a build apply to each.
//
// Which radio item of the main window stands for which target is the window model's business
// (app/window_model.h): below the window nothing speaks of controls.
#pragma once
#include <array>
#include <string>

namespace keldan {

enum class BuildTarget {
  None,         // nothing chosen
  BootmgrIso,   // ISO image booted by BOOTMGR
  Grub4dosIso,  // ISO image booted by GRUB4DOS
  SetupldrIso,  // ISO image booted by SETUPLDR
  DiskInstall,  // installation onto a hard disk or USB disk
  UdDisk,       // UD disk with a hidden boot area
  Exit,         // the exit item: no build
};

struct BuildTargetInfo {
  BuildTarget target;
  const char* word;     // the command line's --target word
  const char* meaning;  // for usage texts and notes
};

// Every target but None, in the order of the window's item list.
extern const std::array<BuildTargetInfo, 6> kBuildTargets;

// The target a --target word names (exact, lower case); None for an unknown word.
BuildTarget targetOfWord(const std::string& word);
// The --target word of a target; "" for None.
std::string wordOf(BuildTarget t);

// One of the five outputs (not None, not the exit item).
bool isBuildTarget(BuildTarget t);
// The three ISO targets: the U+ choice applies.
bool isIsoTarget(BuildTarget t);
// BOOTMGR and SETUPLDR ISO: the key-press choice, and BOOTMGR to the CD root for hidden U+.
bool bootsThroughBootmgrOrSetupldr(BuildTarget t);

}  // namespace keldan
