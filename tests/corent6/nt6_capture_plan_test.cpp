// The fixed texts of the NT6 steps: capture command line, imagex choice, question and
// failure texts.
#include <gtest/gtest.h>

#include "corent6/nt6_capture_plan.h"
#include "corent6/nt6_choice.h"
#include "corent6/nt6_inject.h"
#include "support/wim_image.h"

namespace keldan {
namespace {

// Pins the exact strings and constants of the NT6 steps by calling the text functions directly,
// with no form, workspace or tool involved, so a changed space, quote or line break fails here.
TEST(Nt6CapturePlan, CommandLine) {
  EXPECT_EQ(nt6CaptureCommand(R"(Z:\srv\pekit\)", R"(Z:\srv\pekit\MYCD\AXPE\)"),
            R"("Z:\srv\pekit\QIMPETEMP\imagex.exe" /capture "Z:\srv\pekit\NT6XCORE" )"
            R"("Z:\srv\pekit\MYCD\AXPE\NT6X\NT6X.WIM" "QIMNT6XPE" /boot /compress maximum)");
}

// The argument says whether Windows is 64-bit. Resource and speed constant belong together,
// because the time estimate divides by the constant of the imagex build that will run.
TEST(Nt6CapturePlan, ImagexBuildAndSpeedConstant) {
  EXPECT_STREQ(nt6ImagexFor(true).resource, "magexx64");
  EXPECT_EQ(nt6ImagexFor(true).speedConstant, 115);
  EXPECT_STREQ(nt6ImagexFor(false).resource, "magex62");
  EXPECT_EQ(nt6ImagexFor(false).speedConstant, 100);
}

TEST(Nt6Texts, QuestionForWindows7And8) {
  EXPECT_EQ(nt6ProductPhrase(false), "Windows 7 PE");
  EXPECT_EQ(nt6ProductPhrase(true), "Windows 8 PE");
  EXPECT_EQ(nt6QuestionCaption("Windows 8 PE"), "创建为全内置型Windows 8 PE？");
  EXPECT_EQ(
      nt6QuestionText("Windows 7 PE"),
      "\r\r全内置型PE的可靠性更高！\r\r外置型PE的启动速度略快，但启动过\r\r程中可能有拔插UD的需求！"
      "\r\r最强烈建议选全内置型Windows 7 PE！\r\r--------------------------------------\r\r"
      "点击“是(Y)”制作内置型Windows 7 PE；\r\r点击“否(N)”制作外置型Windows 7 PE；");
}

// The work root already ends in a backslash, so the rest of the path is appended without adding
// one.
TEST(Nt6Texts, LayoutFailure) {
  EXPECT_EQ(nt6LayoutFailureText(R"(Z:\w\)"),
            "\r\n\r\nZ:\\w\\NT6XCORE\\WINDOWS\\SYSTEM32\\PECMD.INI\r\n\r\n"
            "被不恰当地编辑。不能继续安装！\r\n\r\n");
}

}  // namespace
}  // namespace keldan
