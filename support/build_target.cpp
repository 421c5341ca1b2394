// The target table and the per-target predicates.
#include "support/build_target.h"

namespace keldan {

// Translates build targets to words and back through one table and sorts them into groups with
// small predicates. Both lookups scan the rows in order and return the first match. None has no
// row: targetOfWord returns it for an unknown word, and wordOf answers it with an empty string.
const std::array<BuildTargetInfo, 6> kBuildTargets = {{
    {BuildTarget::BootmgrIso, "bootmgr", "ISO image booted by BOOTMGR"},
    {BuildTarget::Grub4dosIso, "grub4dos", "ISO image booted by GRUB4DOS"},
    {BuildTarget::SetupldrIso, "setupldr", "ISO image booted by SETUPLDR"},
    {BuildTarget::DiskInstall, "disk", "installation onto a hard disk or USB disk"},
    {BuildTarget::UdDisk, "ud", "UD disk with a hidden boot area"},
    {BuildTarget::Exit, "exit", "no build: the window closes"},
}};

BuildTarget targetOfWord(const std::string& word) {
  // The match is exact and case-sensitive: "ud" gives UdDisk, "UD" gives None.
  for (const BuildTargetInfo& info : kBuildTargets)
    if (word == info.word) return info.target;
  return BuildTarget::None;
}

std::string wordOf(BuildTarget t) {
  for (const BuildTargetInfo& info : kBuildTargets)
    if (info.target == t) return info.word;
  return std::string();
}

// Exit has a table row, so a word that was recognised still needs this test before a build.
bool isBuildTarget(BuildTarget t) { return t != BuildTarget::None && t != BuildTarget::Exit; }

bool isIsoTarget(BuildTarget t) {
  return t == BuildTarget::BootmgrIso || t == BuildTarget::Grub4dosIso ||
         t == BuildTarget::SetupldrIso;
}

bool bootsThroughBootmgrOrSetupldr(BuildTarget t) {
  return t == BuildTarget::BootmgrIso || t == BuildTarget::SetupldrIso;
}

}  // namespace keldan
