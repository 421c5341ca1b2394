// The target table: the command line's words and the per-target step predicates.
#include "support/build_target.h"

#include <gtest/gtest.h>

namespace keldan {
namespace {

// Each word goes through targetOfWord and back through wordOf, so the two must stay inverse, and
// the three predicates are then checked on the target found. grub4dos makes an ISO without
// counting as a bootmgr or setupldr boot, and exit is a target of its own that builds nothing.
TEST(BuildTargets, WordsNameTheirTargetsAndTheStepsThatApply) {
  struct Row {
    const char* word;
    BuildTarget target;
    bool build, iso, bootmgrOrSetupldr;
  };
  const Row rows[] = {
      {"bootmgr", BuildTarget::BootmgrIso, true, true, true},
      {"grub4dos", BuildTarget::Grub4dosIso, true, true, false},
      {"setupldr", BuildTarget::SetupldrIso, true, true, true},
      {"disk", BuildTarget::DiskInstall, true, false, false},
      {"ud", BuildTarget::UdDisk, true, false, false},
      {"exit", BuildTarget::Exit, false, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.word);
    const BuildTarget t = targetOfWord(r.word);
    EXPECT_EQ(t, r.target);
    EXPECT_EQ(wordOf(t), r.word);
    EXPECT_EQ(isBuildTarget(t), r.build);
    EXPECT_EQ(isIsoTarget(t), r.iso);
    EXPECT_EQ(bootsThroughBootmgrOrSetupldr(t), r.bootmgrOrSetupldr);
  }
}

TEST(BuildTargets, UnknownWordsAndNothingChosen) {
  // Matching is exact: "EXIT" fails on its case and "ud " on its trailing blank.
  for (const char* word : {"", "EXIT", "Bootmgr", "iso", "ud "})
    EXPECT_EQ(targetOfWord(word), BuildTarget::None) << word;
  // None gives back the empty word, which itself maps to None above.
  EXPECT_EQ(wordOf(BuildTarget::None), "");
  EXPECT_FALSE(isBuildTarget(BuildTarget::None));
  EXPECT_FALSE(isIsoTarget(BuildTarget::None));
  EXPECT_FALSE(bootsThroughBootmgrOrSetupldr(BuildTarget::None));
}

}  // namespace
}  // namespace keldan
