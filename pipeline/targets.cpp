// The build targets and which per-target steps apply to each.
#include "pipeline/targets.h"

namespace keldan {

// Maps a radio item's name to a build target by exact comparison and groups the targets for the
// steps that differ between them.
BuildTarget targetOfItem(const std::string& item) {
  if (item == "RadioButton1") return BuildTarget::BootmgrIso;
  if (item == "RadioButton2") return BuildTarget::Grub4dosIso;
  if (item == "RadioButton5") return BuildTarget::SetupldrIso;
  if (item == "RadioButton3") return BuildTarget::DiskInstall;
  if (item == "RadioButton6") return BuildTarget::UdDisk;
  return BuildTarget::None;
}

bool isIsoTarget(BuildTarget t) {
  return t == BuildTarget::BootmgrIso || t == BuildTarget::Grub4dosIso ||
         t == BuildTarget::SetupldrIso;
}

// Narrower than isIsoTarget: Grub4dosIso is missing here, so it gets the U+ choice but no
// key-press choice.
bool bootsThroughBootmgrOrSetupldr(BuildTarget t) {
  return t == BuildTarget::BootmgrIso || t == BuildTarget::SetupldrIso;
}

}  // namespace keldan
