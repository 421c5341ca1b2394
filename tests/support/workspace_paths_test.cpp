// The named workspace paths: each name gives the path the steps have always built, and the
// two orders of the NT6 PE's program images name each image once.
#include "support/workspace_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace keldan {
namespace {

TEST(WorkspacePaths, NamesGiveThePathsAsConcatenatedFromTheRoot) {
  const std::string w = "Z:\\ws\\";
  const struct {
    std::string got, want;
  } cases[] = {
      {axpeDirOf(w), "Z:\\ws\\MYCD\\AXPE\\"},
      {axpeDirOf(""), "MYCD\\AXPE\\"},  // no short form of the program folder
      {axpeEntry(kBcdName), "MYCD\\AXPE\\BCD"},
      {axpePath(w, kWim03Name), "Z:\\ws\\MYCD\\AXPE\\03PE.WIM"},
      {axpePath(w, kNt6xWimName), "Z:\\ws\\MYCD\\AXPE\\NT6X\\NT6X.WIM"},
      {axpePath(w, kSwimImages[2]), "Z:\\ws\\MYCD\\AXPE\\PE_NVS\\SWIM\\380MB+\\ACRONIS.WIM"},
      {scratchPath(w, axpeEntry("GRLDR")), "Z:\\ws\\QIMPETEMP\\MYCD\\AXPE\\GRLDR"},
      {scratchPath(w, kAxpeFolder), "Z:\\ws\\QIMPETEMP\\MYCD\\AXPE"},
      {scratchDir(w), "Z:\\ws\\QIMPETEMP"},
      {handedJournalDir(w), "Z:\\ws\\QIMPEJNL"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

// A repeated or missing index would move one image twice and leave another behind.
TEST(WorkspacePaths, TheTwoImageOrderNamesEachProgramImageOnce) {
  std::vector<int> order(std::begin(kSwimImageOrderOfTwoImages),
                         std::end(kSwimImageOrderOfTwoImages));
  ASSERT_EQ(order.size(), std::size(kSwimImages));
  std::sort(order.begin(), order.end());
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], static_cast<int>(i));
}

}  // namespace
}  // namespace keldan
