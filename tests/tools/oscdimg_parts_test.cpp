// The ISO writer's building blocks that oscdimg relies on: the El Torito load size of a whole
// boot file and the search for identical files.
#include <gtest/gtest.h>

#include "tests/tools/tool_fixture.h"
#include "tools/isowriter/shared_copies.h"

namespace keldan::iso {
namespace {

// Checks two helpers of the ISO writer directly: wholeFileLoadSectors, which turns a byte count
// into a boot entry's load size, and findSharedCopies, which compares the files registered in an
// ImageInput. Its result has one slot per file, in the order of the addFileData calls, holding the
// index of the first file with the same bytes. A file that shares with none before it holds its
// own index.
TEST(IsoLoadSize, CoversTheWholeBootFileInSectorsOf512) {
  // Sizes round up, so 513 bytes need 2 sectors. 33553920 is exactly 65535 times 512, the most a
  // 16-bit count can hold, and 40 MiB, which would need 81920, stays at that limit.
  const std::pair<uint64_t, uint16_t> cases[] = {
      {1, 1},    {512, 1},       {513, 2},          {2048, 4},
      {4096, 8}, {700000, 1368}, {33553920, 65535}, {40u << 20, 65535}};
  for (const auto& [bytes, sectors] : cases)
    EXPECT_EQ(wholeFileLoadSectors(bytes), sectors) << bytes;
}

TEST(IsoSharedCopies, JoinsOnlyFilesWithTheSameBytes) {
  tools::test::ScratchDir dir;
  std::string same = tools::test::sampleBytes(5000, 1);
  std::string sameSizeOther = same;
  sameSizeOther[4999] ^= 1;  // same size, same start, last byte differs
  ImageInput input = newImageInput();
  const std::pair<std::string, std::string> files[] = {
      {"a", same},       {"b", sameSizeOther}, {"c", same},       {"d", sameSizeOther},
      {"e", "x"},        {"empty1", ""},       {"empty2", ""},    {"pair1", "same"},
      {"pair2", "same"}, {"odd1", "fives"},    {"odd2", "fivez"},
  };
  for (const auto& [name, bytes] : files) addFileData(input, dir.write(name, bytes), bytes.size());
  SharedCopies shared;
  std::string error;
  ASSERT_TRUE(findSharedCopies(input, true, shared, error)) << error;
  // c (2) points to a (0), d (3) to b (1) and pair2 (8) to pair1 (7). The two empty files keep
  // their own indexes although they are equal, and odd1 and odd2 have one size but different last
  // letters.
  EXPECT_EQ(shared, (SharedCopies{0, 1, 0, 1, 4, 5, 6, 7, 7, 9, 10}));

  // With the switch off each file stands for itself, even though shared still held the joined
  // result from the call before.
  ASSERT_TRUE(findSharedCopies(input, false, shared, error)) << error;
  EXPECT_EQ(shared, (SharedCopies{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST(IsoSharedCopies, LargerFilesThatAgreeInHeadAndTailAreToldApartByTheirMiddle) {
  tools::test::ScratchDir dir;
  const std::string base = tools::test::sampleBytes(40000, 2);
  // Copies base and flips one bit at the given place, so two results are equal only when the place
  // is the same.
  const auto withByte = [&](size_t at) {
    std::string bytes = base;
    bytes[at] ^= 1;
    return bytes;
  };
  ImageInput input = newImageInput();
  const std::string files[] = {
      base,            withByte(20000), base,          withByte(20000),
      withByte(30000), withByte(0),     withByte(39999), base,
      withByte(0),     withByte(30000),
  };
  for (size_t i = 0; i < std::size(files); ++i)
    addFileData(input, dir.write("f" + std::to_string(i), files[i]), files[i].size());
  SharedCopies shared;
  std::string error;
  ASSERT_TRUE(findSharedCopies(input, true, shared, error)) << error;
  // Files 1 and 4 agree with base at both ends and differ only at 20000 and 30000, so they must
  // stay apart; file 9 repeats 4, file 8 repeats 5, and file 7 is base again.
  EXPECT_EQ(shared, (SharedCopies{0, 1, 0, 1, 4, 5, 6, 0, 5, 4}));
}

TEST(IsoSharedCopies, AFileThatCannotBeReadIsAnError) {
  tools::test::ScratchDir dir;
  ImageInput input = newImageInput();
  addFileData(input, dir.write("a", "abc"), 3);
  // This path is never written. Both files are given as 3 bytes long, so size alone cannot tell
  // them apart.
  addFileData(input, dir.host("gone"), 3);
  SharedCopies shared;
  std::string error;
  EXPECT_FALSE(findSharedCopies(input, true, shared, error));
  EXPECT_NE(error.find("gone"), std::string::npos) << error;
}

}  // namespace
}  // namespace keldan::iso
