// The temporary outputs of our tools: which names count, the search below a tree, the message.
#include "support/unfinished_outputs.h"

#include <gtest/gtest.h>

#include "tests/common/workspace.h"

namespace keldan {
namespace {

using Strings = std::vector<std::string>;

TEST(UnfinishedOutputs, RecognisesOnlyOurToolsTemporaryNames) {
  const struct {
    const char* name;
    bool unfinished;
  } cases[] = {
      {"03PE.WIM.part-a1B2c3", true},  // mkstemp's six letters or digits
      {"03pe.wim.PART-zzzzzz", true},  // letter case of the output ignored
      {"03PE.WIM.part-4242-0", true},  // the Windows writer: process id and attempt
      {"03PE.WIM", false},
      {"03PE.WIM.part-", false},
      {"03PE.WIM.part-12345", false},
      {"03PE.WIM.part-1234567", false},
      {"03PE.WIM.part-12.456", false},
      {"03PE.WIM.part--1", false},
      {"03PE.WIM.part-1-", false},
      {"03PE.WIM.part-1-x", false},
      {"X03PE.WIM.part-123456", false},
      {"NT6X.WIM.part-123456", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(isUnfinishedToolOutput(c.name, "03PE.WIM"), c.unfinished) << c.name;
}

TEST(UnfinishedOutputs, AnyOutputNameCounts) {
  EXPECT_TRUE(isAnyUnfinishedToolOutput("NT6X.WIM.part-Qw3rty"));
  EXPECT_TRUE(isAnyUnfinishedToolOutput("ANY.ISO.part-12-3"));
  EXPECT_FALSE(isAnyUnfinishedToolOutput(".part-123456"));  // no output name before it
  EXPECT_FALSE(isAnyUnfinishedToolOutput("NOTES.part-1"));
  EXPECT_FALSE(isAnyUnfinishedToolOutput("PART-123456"));
}

TEST(UnfinishedOutputs, FoundAtAnyDepthBelowATree) {
  testkit::TempWorkspace ws;
  ws.writeAll({"MYCD/AXPE/03PE.WIM.part-a1B2c3", "MYCD/AXPE/NT6X/B.WIM.part-1-2",
               "MYCD/AXPE/NT6X/NT6X.WIM", "MYCD/README.part-1", "MYCD/EMPTY/",
               "OTHER.part-123456"});
  EXPECT_EQ(unfinishedOutputsBelow(ws.winPath("MYCD")),
            (Strings{ws.winPath("MYCD\\AXPE\\03PE.WIM.part-a1B2c3"),
                     ws.winPath("MYCD\\AXPE\\NT6X\\B.WIM.part-1-2")}));
  EXPECT_EQ(unfinishedOutputsBelow(ws.winPath("MISSING")), Strings{});
}

TEST(UnfinishedOutputs, TheRefusalNamesTheFile) {
  EXPECT_EQ(unfinishedOutputMessage("Z:\\W\\MYCD\\AXPE\\03PE.WIM.part-abcdef"),
            "发现未完成的工具输出文件：\r\r      Z:\\W\\MYCD\\AXPE\\03PE.WIM.part-abcdef"
            "\r\r它是被中断的运行留下的，不能用含有它的目录制作映像！");
}

}  // namespace
}  // namespace keldan
