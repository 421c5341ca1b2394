// The five build targets, named by the radio item checked when the confirm button is clicked,
// and which per-target steps of a build apply to each.
//
// Pure decisions only; the steps themselves and their workspace conditions live elsewhere.
#pragma once
#include <string>

namespace keldan {

enum class BuildTarget { None, BootmgrIso, Grub4dosIso, SetupldrIso, DiskInstall, UdDisk };

// RadioButton1 BOOTMGR ISO, RadioButton2 GRUB4DOS ISO, RadioButton5 SETUPLDR ISO, RadioButton3 disk
// install, RadioButton6 UD disk; anything else (the exit item, nothing checked) is None.
BuildTarget targetOfItem(const std::string& checkedItem);

// The three ISO targets: the U+ choice applies.
bool isIsoTarget(BuildTarget t);
// BOOTMGR and SETUPLDR ISO: the key-press choice, and BOOTMGR to the CD root for hidden U+.
bool bootsThroughBootmgrOrSetupldr(BuildTarget t);

}  // namespace keldan
