// The generated NT6 start-up script, compared with golden files for each target and mode, and the
// layout rule of its reserved block.
#include <gtest/gtest.h>

#include "corent6/nt6_script.h"
#include "platform/codepage.h"
#include "tests/corent6/nt6_fixture.h"

namespace keldan {
namespace {

using testkit::goldenBytes;

ScriptLines workspaceScript() { return splitLines(goldenBytes("workspace_script.ini")); }

struct GoldenCase {
  const char* golden;
  BuildTarget target;
  Nt6Packaging packaging;
  bool hidden, plain, sysWow64;
  bool udFiles;
};

class Nt6ScriptGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(Nt6ScriptGolden, MatchesGoldenFile) {
  const GoldenCase& c = GetParam();
  const Nt6ScriptResult r =
      buildNt6Script(workspaceScript(), {c.target, c.packaging, c.hidden, c.plain, c.sysWow64});
  ASSERT_TRUE(r.layoutOk);
  EXPECT_FALSE(r.shelMissing);
  EXPECT_EQ(r.placeUdFiles, c.udFiles);
  const std::string got = joinLinesCrLf(r.lines);
  EXPECT_EQ(got, goldenBytes(c.golden)) << platform::cp936ToUtf8(got);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, Nt6ScriptGolden,
    ::testing::Values(
        GoldenCase{"ud_external_syswow64.ini", BuildTarget::UdDisk, Nt6Packaging::External, false,
                   false, true, true},
        GoldenCase{"ud_external_system32.ini", BuildTarget::UdDisk, Nt6Packaging::External, false,
                   false, false, true},
        GoldenCase{"ud_all_built_in.ini", BuildTarget::UdDisk, Nt6Packaging::AllBuiltIn, false,
                   false, false, false},
        // A UD build without a packaging decision (no config\system) loads the list too.
        GoldenCase{"ud_all_built_in.ini", BuildTarget::UdDisk, Nt6Packaging::Undecided, false,
                   false, false, false},
        GoldenCase{"bootmgr_hidden_built_in.ini", BuildTarget::BootmgrIso, Nt6Packaging::AllBuiltIn,
                   true, false, true, false},
        GoldenCase{"grub4dos_hidden_external.ini", BuildTarget::Grub4dosIso, Nt6Packaging::External,
                   true, false, true, false},
        GoldenCase{"setupldr_hidden_built_in.ini", BuildTarget::SetupldrIso,
                   Nt6Packaging::AllBuiltIn, true, false, false, false},
        GoldenCase{"disk_install.ini", BuildTarget::DiskInstall, Nt6Packaging::Undecided, false,
                   false, false, false},
        // Plain U+ ISO: the WIMTOOL line without the hidden variant's boot-partition mount.
        GoldenCase{"disk_install.ini", BuildTarget::BootmgrIso, Nt6Packaging::Undecided, false,
                   true, false, false},
        // No U+, not a disk or UD target: the SHEL line and its neighbours stay as they were.
        GoldenCase{"bootmgr_plain.ini", BuildTarget::BootmgrIso, Nt6Packaging::Undecided, false,
                   false, false, false},
        GoldenCase{"bootmgr_plain.ini", BuildTarget::SetupldrIso, Nt6Packaging::Undecided, false,
                   false, false, false}));

TEST(Nt6Script, WorkspaceLinesKeepTheirBytes) {
  // Bytes that are no valid CP936 text must pass through untouched, around the block too.
  ScriptLines lines = workspaceScript();
  const std::string odd = std::string("REM \xFF\x80\xA1") + "a\xB0z";
  lines.insert(lines.begin() + 1, odd);
  lines.push_back(odd);
  const Nt6ScriptResult r = buildNt6Script(
      lines, {BuildTarget::BootmgrIso, Nt6Packaging::AllBuiltIn, true, false, false});
  ASSERT_TRUE(r.layoutOk);
  EXPECT_EQ(r.lines[1], odd);
  EXPECT_EQ(r.lines.back(), odd);
}

TEST(Nt6Script, NoShelLineLeavesTheWimtoolLineOut) {
  ScriptLines lines = workspaceScript();
  lines.erase(lines.begin() + 7);  // the SHEL line
  const Nt6ScriptResult r = buildNt6Script(
      lines, {BuildTarget::DiskInstall, Nt6Packaging::Undecided, false, false, false});
  ASSERT_TRUE(r.layoutOk);
  EXPECT_TRUE(r.shelMissing);
  for (const std::string& line : r.lines) EXPECT_EQ(line.find("WIMTOOL"), std::string::npos);
  EXPECT_EQ(r.lines[6], cp936Line("TEXT 正在启动桌面……"));
  EXPECT_EQ(r.lines[7], cp936Line("WAIT 1000"));
}

struct LayoutCase {
  const char* name;
  int firstAt;                     // where the block starts after the edit
  std::vector<std::string> block;  // the three lines written there (UTF-8)
  bool ok;
};

std::vector<std::string> standardBlock() {
  return {kReservedFirstMarker, kNt6MiddleMarker, kReservedLastMarker};
}

class Nt6Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Nt6Layout, RuleOfTheReservedBlock) {
  const LayoutCase& c = GetParam();
  ScriptLines lines = {"L0", "L1", "L2", "L3", cp936Line(kNt6ShelLine)};
  std::vector<std::string> block = c.block;
  for (size_t i = 0; i < block.size(); ++i)
    lines.insert(lines.begin() + c.firstAt + i, cp936Line(block[i]));
  EXPECT_EQ(nt6ReservedBlockAt(lines), c.ok ? c.firstAt : -1);
  const Nt6ScriptResult r = buildNt6Script(
      lines, {BuildTarget::DiskInstall, Nt6Packaging::Undecided, false, false, false});
  EXPECT_EQ(r.layoutOk, c.ok);
  if (!c.ok) {
    EXPECT_TRUE(r.lines.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, Nt6Layout,
    ::testing::Values(
        LayoutCase{"AtIndex2", 2, standardBlock(), true},
        LayoutCase{"AtIndex1", 1, standardBlock(), false},
        LayoutCase{"AtIndex0", 0, standardBlock(), false},
        LayoutCase{"MiddleMissing", 2, {kReservedFirstMarker, "X", kReservedLastMarker}, false},
        LayoutCase{"LastMissing", 2, {kReservedFirstMarker, kNt6MiddleMarker}, false},
        LayoutCase{"MiddleAndLastSwapped",
                   2,
                   {kReservedFirstMarker, kReservedLastMarker, kNt6MiddleMarker},
                   false},
        LayoutCase{
            "MiddleOf2003Pe",
            2,
            {kReservedFirstMarker,
             "////////////  请确保这三句的相对位置是位于DISK语句和SHEL语句之间   ////////////",
             kReservedLastMarker},
            false},
        LayoutCase{"OneBlankMore",
                   2,
                   {std::string(kReservedFirstMarker) + " ", kNt6MiddleMarker, kReservedLastMarker},
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Nt6Layout, FirstOccurrenceCounts) {
  // A stray copy of the first marker above the block makes the block break its rule.
  ScriptLines lines = {"L0", "L1", cp936Line(kReservedFirstMarker), "L3"};
  for (const std::string& m : standardBlock()) lines.push_back(cp936Line(m));
  EXPECT_EQ(nt6ReservedBlockAt(lines), -1);
}

}  // namespace
}  // namespace keldan
