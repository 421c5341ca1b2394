// The questions a build would ask, worked out without asking: the order a run meets them, the
// answers the presets give, the questions that depend on one still to be asked, and the step
// table they follow; and the whole check of a workspace, which changes nothing.
#include "pipeline/question_plan.h"

#include <gtest/gtest.h>

#include "pipeline/workspace_check.h"
#include "tests/common/workspace.h"

namespace keldan {
namespace {

using Answer = PlannedQuestion::Answer;

// A workspace for the questions: both cores with their scripts, the multi-core files, BOOTFIX.BIN
// and a 64-bit NT6 PE with its packaging hive.
class QuestionPlan : public ::testing::Test {
 protected:
  void SetUp() override {
    ws.writeAll({"MYCD/AXPE/NTD.COM", "MYCD/AXPE/MORVANT.EXE", "MYCD/AXPE/BOOTFIX.BIN",
                 "MYCD/AXPE/SETUPLDR.BIN", "03PECORE/WXPE/SYSTEM32/PECMD.INI", "03PEMUC/",
                 "NT6XCORE/WINDOWS/SYSTEM32/PECMD.INI", "NT6XCORE/WINDOWS/SYSWOW64/",
                 "NT6XCORE/WINDOWS/SYSTEM32/config/system"});
  }
  std::vector<std::pair<std::string, Answer>> plan(BuildTarget target) {
    std::vector<std::pair<std::string, Answer>> out;
    CoreMeasure m;
    m.core03OverTrimmed = true;
    for (const PlannedQuestion& q : planQuestions(ws.winPath(), ws.winPath("MYCD\\AXPE") + "\\",
                                                  target, m))
      out.emplace_back(q.key.empty() ? q.text : q.key, q.answer);
    return out;
  }
  testkit::TempWorkspace ws;
};

TEST_F(QuestionPlan, PresetsAnswerAndAskedOnesLeaveTheirFollowersOpen) {
  // Without SETTING.INI the network question does not come, U+ is asked and decides the rest.
  EXPECT_EQ(plan(BuildTarget::SetupldrIso),
            (std::vector<std::pair<std::string, Answer>>{
                {"Support U+", Answer::Asked},
                {"High-End Hidden", Answer::Depends},
                {"All-built-in NT6X PE", Answer::Depends},
                {"Press any key to boot from CD/DVD", Answer::Depends},
                {"Generic 03PE multi-core CPU support", Answer::Asked},
                {"03PECORE被过度精简！是否继续？", Answer::Asked}}));
  ws.write("SETTING.INI",
           "[PRESET]\r\nRemove network support=n\r\nSupport U+= y \r\nHigh-End Hidden=Y\r\n"
           "All-built-in NT6X PE=NULL\r\nGeneric 03PE multi-core CPU support=YES\r\n");
  EXPECT_EQ(plan(BuildTarget::SetupldrIso),
            (std::vector<std::pair<std::string, Answer>>{
                {"Remove network support", Answer::No},
                {"Support U+", Answer::Yes},
                {"High-End Hidden", Answer::Yes},
                {"All-built-in NT6X PE", Answer::Asked},
                // U+ parks BOOTFIX.BIN: no key-press question.
                {"Generic 03PE multi-core CPU support", Answer::No},
                {"03PECORE被过度精简！是否继续？", Answer::Asked}}));
  // The disk target asks neither U+ nor the key press; the UD target decides the NT6 packaging
  // first.
  EXPECT_EQ(plan(BuildTarget::DiskInstall).front().first, "Remove network support");
  EXPECT_EQ(plan(BuildTarget::DiskInstall).size(), 3u);
  const auto ud = plan(BuildTarget::UdDisk);
  ASSERT_GE(ud.size(), 2u);
  EXPECT_EQ(ud[1], (std::pair<std::string, Answer>{"All-built-in NT6X PE", Answer::Asked}));
}

TEST_F(QuestionPlan, TheStepTable) {
  EXPECT_TRUE(choosesNt6PackagingFirst(BuildTarget::UdDisk));
  EXPECT_FALSE(choosesNt6PackagingFirst(BuildTarget::SetupldrIso));
  EXPECT_FALSE(placesUefiBootFiles(BuildTarget::SetupldrIso, ws.winPath()));  // no 8PE_EFI
  ws.write("8PE_EFI/EFIB", "x");
  EXPECT_TRUE(placesUefiBootFiles(BuildTarget::SetupldrIso, ws.winPath()));
  EXPECT_FALSE(placesUefiBootFiles(BuildTarget::UdDisk, ws.winPath()));
  EXPECT_TRUE(runsCoreChecks(ws.winPath()));
}

// The whole check on a workspace whose boot files start-up would set: it reports them, and the
// target asked for, and sets nothing.
TEST_F(QuestionPlan, TheCheckReportsWithoutDoing) {
  ws.write("8PE_EFI/BOOTMGR.EFI", "efi");
  const WorkspaceCheck c = checkWorkspace(ws.winPath(), BuildTarget::None);
  EXPECT_EQ(c.startup.failure, StartupPlan::Failure::None) << c.startup.message;
  EXPECT_EQ(c.preselected, BuildTarget::SetupldrIso);
  EXPECT_EQ(c.target, BuildTarget::SetupldrIso);
  ASSERT_EQ(c.targets.size(), 6u);
  EXPECT_FALSE(c.targets[0].ruling.offered);  // BOOTMGR: no BOOTMGR, no BCD
  EXPECT_EQ(c.targets[0].ruling.reason, "MYCD\\AXPE\\BOOTMGR is missing");
  EXPECT_TRUE(c.estimate03pe.has_value());
  EXPECT_TRUE(c.estimateNt6x.has_value());
  const std::vector<std::string> expectedLasting = {
      "MYCD\\AXPE\\NTD.COM gets the attributes read-only, hidden, system (at every start)",
      "MYCD\\AXPE\\SETUPLDR.BIN gets the attributes read-only, hidden, system (at every start)",
      "8PE_EFI\\BOOTMGR.EFI moved to MYCD",
      "MYCD\\AXPE\\03PE.WIM is written (an earlier one is replaced)",
      "MYCD\\AXPE\\NT6X\\NT6X.WIM is written (an earlier one is replaced)",
      "Mini_DirER.ISO is written; an earlier one is kept as Mini_DirER.ISO.bak"};
  EXPECT_EQ(c.lasting, expectedLasting);
  // Nothing was done: the attributes are still unset, the inbox still full, no scratch folder.
  EXPECT_EQ(checkWorkspace(ws.winPath(), BuildTarget::None).lasting, expectedLasting);
  EXPECT_FALSE(c.scratchLeftOver);
  EXPECT_TRUE(ws.exists("8PE_EFI/BOOTMGR.EFI"));
}

}  // namespace
}  // namespace keldan
