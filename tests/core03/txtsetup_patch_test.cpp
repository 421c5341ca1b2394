// The TXTSETUP.SIF edits of the multi-core step on whole files.
#include "core03/txtsetup_patch.h"

#include <gtest/gtest.h>

#include "tests/core03/core03_fixture.h"

namespace keldan {
namespace {

using core03test::golden;
using core03test::goldenLines;

TEST(TxtsetupPatch, LowerCaseFileIsSavedUpperCaseWithTheFiveEdits) {
  ScriptLines lines = goldenLines("txtsetup_lower.sif");
  ASSERT_EQ(patchTxtsetupSif(lines), 0);
  // The [Strings] section keeps its CP936 text byte for byte; only ASCII letters change, and
  // trail bytes that look like letters do not.
  EXPECT_EQ(joinLinesCrLf(lines), golden("txtsetup_patched.sif"));
}

TEST(TxtsetupPatch, SecondRunWithoutRestoreFailsAtTheUniprocessorHal) {
  ScriptLines lines = goldenLines("txtsetup_patched.sif");
  EXPECT_EQ(patchTxtsetupSif(lines), 3);
}

struct Refusal {
  const char* name;
  std::string text;
  int failingEdit;
};

const std::string kHal =
    "[HAL]\r\nMPS_UP=HAL.DLL\r\nMPS_MP=HAL.DLL\r\nACPIAPIC_MP=HALAACPI.DLL,2,HAL.DLL\r\n";
const std::string kHeaders = "[BUSEXTENDERS.LOAD]\r\n[HARDWAREIDSDATABASE]\r\n";

class TxtsetupRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(TxtsetupRefusal, MissingSearchLineStopsAtItsEdit) {
  ScriptLines lines = splitLines(GetParam().text);
  EXPECT_EQ(patchTxtsetupSif(lines), GetParam().failingEdit);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TxtsetupRefusal,
    ::testing::Values(
        Refusal{"complete", "[VERSION]\r\n" + kHeaders + kHal, 0},
        // The first line of the file counts as missing.
        Refusal{"first_line_header", kHeaders + kHal, 1},
        Refusal{"no_hardware_ids", "[VERSION]\r\n[BUSEXTENDERS.LOAD]\r\n" + kHal, 2},
        // Blanks around "=" make the uniprocessor HAL line a different line.
        Refusal{"blanks_around_equals",
                "[VERSION]\r\n" + kHeaders +
                    "MPS_UP = HAL.DLL\r\nMPS_MP=HAL.DLL\r\nACPIAPIC_MP=HALAACPI.DLL,2,HAL.DLL\r\n",
                3},
        Refusal{"trailing_blank",
                "[VERSION]\r\n" + kHeaders +
                    "MPS_UP=HAL.DLL \r\nMPS_MP=HAL.DLL\r\nACPIAPIC_MP=HALAACPI.DLL,2,HAL.DLL\r\n",
                3},
        Refusal{
            "no_mps_mp",
            "[VERSION]\r\n" + kHeaders + "MPS_UP=HAL.DLL\r\nACPIAPIC_MP=HALAACPI.DLL,2,HAL.DLL\r\n",
            4},
        Refusal{"acpi_already_mp",
                "[VERSION]\r\n" + kHeaders +
                    "MPS_UP=HAL.DLL\r\nMPS_MP=HAL.DLL\r\nACPIAPIC_MP=HALMACPI.DLL,2,HAL.DLL\r\n",
                5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TxtsetupPatch, FirstOccurrenceOfAHeaderGetsTheLines) {
  ScriptLines lines =
      splitLines("; x\r\n[busextenders.load]\r\nA=1\r\n[BUSEXTENDERS.LOAD]\r\n" + kHeaders + kHal);
  ASSERT_EQ(patchTxtsetupSif(lines), 0);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[1], "[BUSEXTENDERS.LOAD]");
  EXPECT_EQ(lines[2], "PROCESSR=PROCESSR.SYS");
  EXPECT_EQ(lines[3], "A=1");
  EXPECT_EQ(lines[4], "[BUSEXTENDERS.LOAD]");
}

}  // namespace
}  // namespace keldan
