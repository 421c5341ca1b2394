// oscdimg's building blocks: the El Torito load size and the search for identical files.
#include <gtest/gtest.h>

#include "tests/tools/tool_fixture.h"
#include "tools/oscdimg/boot_entries.h"
#include "tools/oscdimg/content_groups.h"

namespace keldan::tools {
namespace {

TEST(OscdimgLoadSize, CoversTheWholeBootFileInSectorsOf512) {
  const std::pair<uint64_t, uint16_t> cases[] = {
      {1, 1},    {512, 1},       {513, 2},          {2048, 4},
      {4096, 8}, {700000, 1368}, {33553920, 65535}, {40u << 20, 65535}};
  for (const auto& [bytes, sectors] : cases) EXPECT_EQ(loadSectors(bytes), sectors) << bytes;
}

TEST(OscdimgContentGroups, JoinsOnlyFilesWithTheSameBytes) {
  test::ScratchDir dir;
  std::string same = test::sampleBytes(5000, 1);
  std::string sameSizeOther = same;
  sameSizeOther[4999] ^= 1;  // same size, same start, last byte differs
  std::vector<ContentFile> files = {
      {dir.write("a", same), 5000},    {dir.write("b", sameSizeOther), 5000},
      {dir.write("c", same), 5000},    {dir.write("d", sameSizeOther), 5000},
      {dir.write("e", "x"), 1},        {dir.write("empty1", ""), 0},
      {dir.write("empty2", ""), 0},    {dir.host("gone"), 5000},  // unreadable: stays on its own
      {dir.write("pair1", "same"), 4},  // pairs of one size are compared directly
      {dir.write("pair2", "same"), 4}, {dir.write("odd1", "fives"), 5},
      {dir.write("odd2", "fivez"), 5},
  };
  EXPECT_EQ(firstIdenticalFiles(files),
            (std::vector<size_t>{0, 1, 0, 1, 4, 5, 6, 7, 8, 8, 10, 11}));
}

}  // namespace
}  // namespace keldan::tools
