// The hive writer's own rules that hivex does not check: header checksum, sorted subkey
// lists with their name hashes, small values kept inline, and a tree too large for the file.
#include <gtest/gtest.h>

#include <cstring>

#include "boot/regf_writer.h"

using namespace keldan::boot;

namespace {

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
// File offset of a cell's data from its bin-relative offset.
size_t cellData(uint32_t cell) { return 4096 + cell + 4; }

std::string nkName(const std::vector<uint8_t>& hive, uint32_t cell) {
  size_t d = cellData(cell);
  uint16_t len = static_cast<uint16_t>(hive[d + 72] | (hive[d + 73] << 8));
  return std::string(reinterpret_cast<const char*>(&hive[d + 76]), len);
}

TEST(RegfWriter, HeaderChecksumAndSize) {
  RegKey root{"R", {}, {}};
  auto hive = writeHive(root, 8192);
  ASSERT_EQ(hive.size(), 8192u);
  EXPECT_EQ(std::memcmp(hive.data(), "regf", 4), 0);
  EXPECT_EQ(le32(hive, 508), baseBlockChecksum(hive.data()));
  EXPECT_EQ(le32(hive, 40), 4096u);  // bins size
  EXPECT_EQ(std::memcmp(&hive[4096], "hbin", 4), 0);
  EXPECT_EQ(nkName(hive, le32(hive, 36)), "R");

  // The two reserved checksum values are never written.
  std::vector<uint8_t> block(4096, 0);
  EXPECT_EQ(baseBlockChecksum(block.data()), 1u);
  std::memset(block.data(), 0xFF, 4);
  EXPECT_EQ(baseBlockChecksum(block.data()), 0xFFFFFFFEu);
}

TEST(RegfWriter, SubkeysSortedIgnoringCaseWithHashes) {
  RegKey root{"R", {}, {}};
  for (const char* n : {"b", "C", "A", "{9dea}"}) root.child(n);
  auto hive = writeHive(root, 8192);
  ASSERT_FALSE(hive.empty());
  size_t nk = cellData(le32(hive, 36));
  ASSERT_EQ(le32(hive, nk + 20), 4u);
  size_t lh = cellData(le32(hive, nk + 28));
  ASSERT_EQ(std::string(reinterpret_cast<const char*>(&hive[lh]), 2), "lh");
  const char* expected[] = {"A", "b", "C", "{9dea}"};
  const uint32_t hashes[] = {'A', 'B', 'C', 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(nkName(hive, le32(hive, lh + 4 + 8 * i)), expected[i]);
    if (hashes[i]) {
      EXPECT_EQ(le32(hive, lh + 8 + 8 * i), hashes[i]);
    }
  }
  // The hash of "{9dea}": h = h * 37 + upper(c), over the whole name.
  uint32_t h = 0;
  for (char c : std::string("{9DEA}")) h = h * 37 + static_cast<uint8_t>(c);
  EXPECT_EQ(le32(hive, lh + 8 + 8 * 3), h);
}

TEST(RegfWriter, SmallValuesInlineLargeValuesInACell) {
  RegKey root{"R", {}, {}};
  root.values.push_back(RegValue{"Small", kRegDword, regDword(0x10400008)});
  root.values.push_back(RegValue{"Large", kRegBinary, regQword(0x0102030405060708ull)});
  auto hive = writeHive(root, 8192);
  size_t nk = cellData(le32(hive, 36));
  ASSERT_EQ(le32(hive, nk + 36), 2u);
  size_t list = cellData(le32(hive, nk + 40));
  size_t small = cellData(le32(hive, list));
  EXPECT_EQ(le32(hive, small + 4), 0x80000004u);
  EXPECT_EQ(le32(hive, small + 8), 0x10400008u);
  size_t large = cellData(le32(hive, list + 4));
  EXPECT_EQ(le32(hive, large + 4), 8u);
  EXPECT_EQ(le32(hive, cellData(le32(hive, large + 8))), 0x05060708u);
}

TEST(RegfWriter, RefusesATreeThatDoesNotFit) {
  RegKey root{"R", {}, {}};
  root.values.push_back(RegValue{"Big", kRegBinary, std::vector<uint8_t>(5000, 1)});
  EXPECT_TRUE(writeHive(root, 8192).empty());
  EXPECT_FALSE(writeHive(root, 12288).empty());
  EXPECT_TRUE(writeHive(root, 10000).empty());  // not a whole number of pages
}

}  // namespace
