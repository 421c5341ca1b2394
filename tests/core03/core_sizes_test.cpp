// Core size and free-space checks: thresholds, the space formula and the step on sparse trees.
#include "core03/core_sizes.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/volume.h"
#include "tests/core03/core03_fixture.h"

namespace keldan {
namespace {

using core03test::FormOnWorkspace;
using testkit::Recorded;

// Pins the over-trim limits, the free-space formula and the low-space text, then runs
// checkCoreSizes on trees whose bulk is sparse files. Each step test lays out the folders, opens a
// form with scripted answers, and reads back the questions, the sizes or the close.
// exitCodeOfClose gives -1 when the step returned without closing the form, and 1 when a refusal
// closed it.
TEST(CoreSizes, Thresholds) {
  // In MiB the limits are 198 and 170 for the NT6 core, 99 and 60 for the 2003 core; the flag
  // selects the larger one.
  EXPECT_EQ(nt6MinimumSize(true), 207618048u);
  EXPECT_EQ(nt6MinimumSize(false), 178257920u);
  EXPECT_EQ(core03MinimumSize(true), 103809024u);
  EXPECT_EQ(core03MinimumSize(false), 62914560u);
  // A size equal to the limit passes; one byte less counts as over-trimmed.
  EXPECT_FALSE(isOverTrimmed(178257920u, nt6MinimumSize(false)));
  EXPECT_TRUE(isOverTrimmed(178257919u, nt6MinimumSize(false)));
  // 80 MiB lies between 60 and 99, so here the flag alone decides.
  EXPECT_TRUE(isOverTrimmed(80 * kMiB, core03MinimumSize(true)));
  EXPECT_FALSE(isOverTrimmed(80 * kMiB, core03MinimumSize(false)));
}

// The third row traces the formula: 3 + 4 + 2 * 5 = 17. The first is 300 + 500 + 2 * 100 = 1000
// MiB, or 1048576000 bytes.
TEST(CoreSizes, SpaceNeededIsBothCoresAndTwiceTheCdTree) {
  struct Case {
    uint64_t core03, nt6, mycd, needed;
  } cases[] = {
      {300 * kMiB, 500 * kMiB, 100 * kMiB, 1048576000u},
      {1, 0, 0, 1},  // an odd byte is not rounded away by the halving
      {3, 4, 5, 17},
      {100, 0, 7, 114},
      // An NT6 tree of 2 GiB and more counts in full (64-bit sizes).
      {0, 3ull << 30, 0, 3ull << 30},
      {1ull << 40, 1ull << 40, 1ull << 40, 4ull << 40},
  };
  for (const Case& c : cases)
    EXPECT_EQ(spaceNeeded(c.core03, c.nt6, c.mycd), c.needed) << c.core03 << " " << c.nt6;
}

TEST(CoreSizes, LowSpaceMessageNamesTheDrive) {
  EXPECT_EQ(lowSpaceMessage("D:\\"), "D盘可用空间太少啦！");
  EXPECT_EQ(lowSpaceMessage("E:\\PEKIT~1\\"), "E盘可用空间太少啦！");
}

// A file of the given size that takes no room on the disk.
void sparseFile(testkit::TempWorkspace& ws, const std::string& rel, uint64_t size) {
  // write creates the parents and an empty file and returns its host path, which resize_file then
  // stretches.
  std::filesystem::resize_file(ws.write(rel, ""), size);
}

// Returns the texts in the order asked. The caption and style are checked on the way, so each test
// that calls this covers them too.
std::vector<std::string> questionsAsked(const testkit::RecordingFrontEnd& fe) {
  std::vector<std::string> out;
  for (const auto& e : fe.events)
    if (e.kind == Recorded::Kind::Question) {
      EXPECT_EQ(e.caption, "问题");
      EXPECT_EQ(e.style, 0x2124u);
      out.push_back(e.text);
    }
  return out;
}

TEST(CheckCoreSizes, Core03OfEightyMibAsksOnlyWithTheNwimFolder) {
  for (bool nwim : {false, true}) {
    testkit::TempWorkspace ws;
    sparseFile(ws, "03PECORE/WXPE/BIG.DAT", 80 * kMiB);
    // The only byte under MYCD, hence the expected sizeMycd of 1; the NWIM folder adds nothing to
    // it.
    ws.write("MYCD/AXPE/NTD.COM", "x");
    if (nwim) ws.mkdir("MYCD/AXPE/PE_NVS/NWIM");
    FormOnWorkspace f(ws, testkit::emptyToolStore(), "y");
    EXPECT_EQ(
        testkit::exitCodeOfClose([&] { f.form->state().sizes = checkCoreSizes(*f.form, f.root); }),
        -1);
    std::vector<std::string> expected;
    if (nwim) expected.push_back("03PECORE被过度精简！是否继续？");
    EXPECT_EQ(questionsAsked(f.frontEnd), expected) << nwim;
    EXPECT_EQ(f.form->state().sizes.size03pe, 80 * kMiB + 0);
    EXPECT_EQ(f.form->state().sizes.sizeNt6x, 0u);
    EXPECT_EQ(f.form->state().sizes.sizeMycd, 1u);
    EXPECT_TRUE(f.form->state().sizes.known);
  }
}

TEST(CheckCoreSizes, NoToAnOverTrimQuestionCloses) {
  testkit::TempWorkspace ws;
  sparseFile(ws, "03PECORE/WXPE/BIG.DAT", 1000);
  ws.mkdir("MYCD");
  FormOnWorkspace f(ws, testkit::emptyToolStore(), "n");
  EXPECT_EQ(
      testkit::exitCodeOfClose([&] { f.form->state().sizes = checkCoreSizes(*f.form, f.root); }),
      1);
  EXPECT_TRUE(core03test::wasClosed(f.frontEnd));
}

TEST(CheckCoreSizes, Nt6TreeAtTheMinimumPassesAndOneByteLessAsks) {
  struct Case {
    uint64_t size;
    bool hive;
    bool asks;
  } cases[] = {
      {178257920u, false, false},
      {178257919u, false, true},
      {207618048u, true, false},
      {207618047u, true, true},
  };
  for (const Case& c : cases) {
    testkit::TempWorkspace ws;
    // 70 MiB is above the 60 MiB limit that applies without the NWIM folder, so any question here
    // is about the NT6 core.
    sparseFile(ws, "03PECORE/BIG.DAT", 70 * kMiB);
    // The hive file written below adds one byte, so the big file is made one shorter and the tree
    // totals exactly c.size.
    sparseFile(ws, "NT6XCORE/WINDOWS/BIG.DAT", c.size - (c.hive ? 1 : 0));
    if (c.hive) ws.write("NT6XCORE/WINDOWS/SYSTEM32/config/drivers", "h");
    ws.mkdir("MYCD");
    FormOnWorkspace f(ws, testkit::emptyToolStore(), "y");
    EXPECT_EQ(
        testkit::exitCodeOfClose([&] { f.form->state().sizes = checkCoreSizes(*f.form, f.root); }),
        -1);
    std::vector<std::string> expected;
    if (c.asks) expected.push_back("NT6XCORE被过度精简！是否继续？");
    EXPECT_EQ(questionsAsked(f.frontEnd), expected) << c.size;
    EXPECT_EQ(f.form->state().sizes.sizeNt6x, c.size);
  }
}

TEST(CheckCoreSizes, YesToBothQuestionsStillChecksTheFreeSpace) {
  testkit::TempWorkspace ws;
  ws.write("03PECORE/X.DAT", "x");
  ws.write("NT6XCORE/WINDOWS/X.DAT", "x");
  // A CD tree whose double does not fit on the volume.
  uint64_t free = platform::volumeFreeBytes(ws.winPath());
  ASSERT_GT(free, 0u);
  // Twice this is the free space plus 128 MiB, so the CD tree alone is too much even if a little
  // space is freed meanwhile.
  uint64_t half = free / 2 + 64 * kMiB;
  for (int part = 0; half > 0; ++part) {
    // No single file exceeds 1 TiB: 2.5 TiB would become two parts of 1 TiB and one of 0.5 TiB.
    uint64_t piece = std::min<uint64_t>(half, 1ull << 40);
    sparseFile(ws, "MYCD/PART" + std::to_string(part), piece);
    half -= piece;
  }
  FormOnWorkspace f(ws, testkit::emptyToolStore(), "yy");
  EXPECT_EQ(
      testkit::exitCodeOfClose([&] { f.form->state().sizes = checkCoreSizes(*f.form, f.root); }),
      1);
  EXPECT_EQ(questionsAsked(f.frontEnd).size(), 2u);
  EXPECT_TRUE(core03test::hasMessage(f.frontEnd, f.root.substr(0, 1) + "盘可用空间太少啦！"));
  EXPECT_TRUE(core03test::wasClosed(f.frontEnd));
}

}  // namespace
}  // namespace keldan
