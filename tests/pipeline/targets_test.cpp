// The item-to-target mapping and the per-target step predicates.
#include <gtest/gtest.h>

#include "pipeline/targets.h"

namespace keldan {
namespace {

TEST(Targets, ItemsNameTheirTargetsAndTheStepsThatApply) {
  struct Row {
    const char* item;
    BuildTarget target;
    bool iso, bootmgrOrSetupldr, uefi;
  };
  const Row rows[] = {
      {"RadioButton1", BuildTarget::BootmgrIso, true, true, true},
      {"RadioButton2", BuildTarget::Grub4dosIso, true, false, true},
      {"RadioButton5", BuildTarget::SetupldrIso, true, true, true},
      {"RadioButton3", BuildTarget::DiskInstall, false, false, true},
      {"RadioButton6", BuildTarget::UdDisk, false, false, false},
      {"RadioButton4", BuildTarget::None, false, false, true},
      {"", BuildTarget::None, false, false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.item);
    const BuildTarget t = targetOfItem(r.item);
    EXPECT_EQ(t, r.target);
    EXPECT_EQ(isIsoTarget(t), r.iso);
    EXPECT_EQ(bootsThroughBootmgrOrSetupldr(t), r.bootmgrOrSetupldr);
    EXPECT_EQ(placesUefiFiles(t), r.uefi);
  }
}

}  // namespace
}  // namespace keldan
