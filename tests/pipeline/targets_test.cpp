// The item-to-target mapping and the per-target step predicates.
#include <gtest/gtest.h>

#include "pipeline/targets.h"

namespace keldan {
namespace {

TEST(Targets, ItemsNameTheirTargetsAndTheStepsThatApply) {
  struct Row {
    const char* item;
    BuildTarget target;
    bool iso, bootmgrOrSetupldr;
  };
  // The two predicates differ on RadioButton2, which builds an ISO but does not boot through
  // BOOTMGR or SETUPLDR. RadioButton4 and an empty name give None, for which both predicates are
  // false, so a caller with no valid item gets none of these steps.
  const Row rows[] = {
      {"RadioButton1", BuildTarget::BootmgrIso, true, true},
      {"RadioButton2", BuildTarget::Grub4dosIso, true, false},
      {"RadioButton5", BuildTarget::SetupldrIso, true, true},
      {"RadioButton3", BuildTarget::DiskInstall, false, false},
      {"RadioButton6", BuildTarget::UdDisk, false, false},
      {"RadioButton4", BuildTarget::None, false, false},
      {"", BuildTarget::None, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.item);
    const BuildTarget t = targetOfItem(r.item);
    EXPECT_EQ(t, r.target);
    EXPECT_EQ(isIsoTarget(t), r.iso);
    EXPECT_EQ(bootsThroughBootmgrOrSetupldr(t), r.bootmgrOrSetupldr);
  }
}

}  // namespace
}  // namespace keldan
