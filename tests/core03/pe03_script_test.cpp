// The 2003 PE start-up script rewrite: golden texts of both variants and the layout checks.
#include "core03/pe03_script.h"

#include <gtest/gtest.h>

#include "tests/core03/core03_fixture.h"

namespace keldan {
namespace {

using core03test::golden;
using core03test::goldenLines;

std::string joined(const std::optional<ScriptLines>& lines) {
  return lines ? joinLinesCrLf(*lines) : std::string("<layout broken>");
}

TEST(Script03Text, LoaderVariantExternalPackage) {
  // Five search lines in the block's place, the WIMTOOL line above the SHEL line, and the 24
  // subroutine lines at the very end.
  auto text = loaderScript03(goldenLines("pecmd_workspace.ini"), {false, true}, true);
  EXPECT_EQ(joined(text), golden("pecmd_loader_external.ini"));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->back(), "_END");
}

TEST(Script03Text, LoaderVariantBuiltInPackage) {
  auto text = loaderScript03(goldenLines("pecmd_workspace.ini"), {true, false}, false);
  EXPECT_EQ(joined(text), golden("pecmd_loader_builtin.ini"));
}

TEST(Script03Text, LoaderVariantPackageInBothPlaces) {
  // The TEAM MOUN line wins at the block, and the subroutines still follow at the end.
  auto text = loaderScript03(goldenLines("pecmd_workspace.ini"), {true, true}, false);
  ASSERT_TRUE(text);
  EXPECT_EQ((*text)[3], cp936Line(loaderLines03({true, false})[0]));
  EXPECT_EQ(text->size(), 3u + 1 + 1 + 1 + 2 + 24);
}

TEST(Script03Text, LoaderVariantWithoutPackageDropsTheBlockOnly) {
  auto text = loaderScript03(goldenLines("pecmd_workspace.ini"), {false, false}, false);
  ScriptLines expected = goldenLines("pecmd_loader_builtin.ini");
  expected.erase(expected.begin() + 3);  // no TEAM MOUN line
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, expected);
}

TEST(Script03Text, BasicVariantWithAndWithoutWimtool) {
  EXPECT_EQ(joined(basicScript03(goldenLines("pecmd_workspace.ini"), true)),
            golden("pecmd_basic_wimtool.ini"));
  EXPECT_EQ(joined(basicScript03(goldenLines("pecmd_workspace.ini"), false)),
            golden("pecmd_basic_plain.ini"));
}

TEST(Script03Text, SubroutinesAreTheTwentyFourLines) {
  auto subs = loaderSubroutines03();
  ASSERT_EQ(subs.size(), 24u);
  EXPECT_EQ(subs[10], "");
  for (size_t i = 1; i <= 8; ++i) {
    EXPECT_EQ(subs[i].substr(0, 3), "   ") << i;
    EXPECT_NE(subs[i][3], ' ') << i;
  }
  for (size_t i = 12; i <= 22; ++i) {
    EXPECT_EQ(subs[i].substr(0, 3), "\t  ") << i;
    EXPECT_NE(subs[i][3], ' ') << i;
  }
}

// Layout cases: a line of the workspace script replaced, inserted or removed.
struct LayoutCase {
  const char* name;
  int line;             // index into the workspace script
  std::string replace;  // new text for the line ("" with erase: remove it)
  bool erase;
  bool insertBefore;
  bool loaderOk;
  bool basicOk;
};

ScriptLines edited(const LayoutCase& c) {
  ScriptLines lines = goldenLines("pecmd_workspace.ini");
  if (c.erase)
    lines.erase(lines.begin() + c.line);
  else if (c.insertBefore)
    lines.insert(lines.begin() + c.line, cp936Line(c.replace));
  else
    lines[c.line] = cp936Line(c.replace);
  return lines;
}

class Script03Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Script03Layout, ChecksOfBothVariants) {
  ScriptLines lines = edited(GetParam());
  EXPECT_EQ(loaderScript03(lines, {false, true}, true).has_value(), GetParam().loaderOk);
  EXPECT_EQ(basicScript03(lines, true).has_value(), GetParam().basicOk);
}

// The workspace script: 0-2 head, 3-5 reserved block, 6 LOGO, 7 upper guard, 8 SHEL,
// 9 lower guard, 10-11 tail.
const std::string kOneBlankMore =
    "////////////   请勿编辑本行及下列二行，保留给KELDAN.EXE写入代码   ////////////";

INSTANTIATE_TEST_SUITE_P(
    Cases, Script03Layout,
    ::testing::Values(
        LayoutCase{"marker_one_blank_more", 3, kOneBlankMore, false, false, false, true},
        LayoutCase{"marker_in_lower_case", 5,
                   "////////////  请勿编辑本行及上列二行，保留给Keldan.Exe写入代码   ////////////",
                   false, false, true, true},
        LayoutCase{"first_marker_at_index_2", 0, "", true, false, true, true},
        LayoutCase{"middle_marker_missing", 4, "", true, false, false, true},
        LayoutCase{"gap_inside_block", 4, "REM", false, true, false, true},
        LayoutCase{"upper_guard_missing", 7, "", true, false, false, false},
        LayoutCase{"lower_guard_missing", 9, "", true, false, false, false},
        // The loader variant must not drop user lines in place of the guards either.
        LayoutCase{"line_between_guard_and_shel", 8, "REM", false, true, false, false},
        LayoutCase{"line_between_shel_and_guard", 9, "REM", false, true, false, false},
        LayoutCase{"shel_line_missing", 8, "", true, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Script03Text, FirstMarkerAtIndexOneBreaksTheLoaderLayout) {
  ScriptLines lines = goldenLines("pecmd_workspace.ini");
  lines.erase(lines.begin(), lines.begin() + 2);
  EXPECT_FALSE(loaderScript03(lines, {false, true}, true));
  EXPECT_TRUE(basicScript03(lines, true));  // its guard stays at index 2 or later
}

TEST(Script03Text, GuardsAboveTheBlockBreakTheLoaderLayout) {
  ScriptLines lines = goldenLines("pecmd_workspace.ini");
  std::swap(lines[1], lines[7]);  // upper guard at index 1, above the first marker
  std::swap(lines[2], lines[8]);
  std::swap(lines[6], lines[9]);
  EXPECT_FALSE(loaderScript03(lines, {false, true}, true));
}

TEST(Script03Text, MessagesOfTheStep) {
  EXPECT_EQ(scriptLayoutMessage("Z:\\W\\03PECORE\\SYSTEM32\\PECMD.INI"),
            "\r\n\r\nZ:\\W\\03PECORE\\SYSTEM32\\PECMD.INI\r\n\r\n"
            "被不恰当地编辑。不能继续安装！\r\n\r\n");
  EXPECT_EQ(scriptMissingMessage("Z:\\W\\03PECORE\\SYSTEM32\\PECMD.INI"),
            "Z:\\W\\03PECORE\\SYSTEM32\\PECMD.INI丢失，无法继续");
}

}  // namespace
}  // namespace keldan
