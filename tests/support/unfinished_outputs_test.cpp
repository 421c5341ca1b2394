// The temporary outputs of our tools: which names count, the search below a tree, their removal,
// the message.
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

// The close removes what a stopped tool left beside its outputs, and an image a crashed capture
// left under its own name marked unfinished; finished images and other files stay.
TEST(UnfinishedOutputs, TheCloseRemovesThemAndUnfinishedImages) {
  testkit::TempWorkspace ws;
  std::string header(208, '\0');
  header.replace(0, 12, std::string("MSWIM\0\0\0\xD0\0\0\0", 12));
  header[48] = header[72] = 1;  // a data table and an XML description
  std::string unfinished = header;
  unfinished[16] = 0x40;  // being written
  ws.write("MYCD/AXPE/03PE.WIM", unfinished + "half");
  ws.write("MYCD/AXPE/NT6X/NT6X.WIM", header + "whole");
  ws.write("MYCD/AXPE/NT6X/NT6X.WIM.part-a1b2c3", "half");
  ws.write("MYCD/AXPE/OTHER.WIM", unfinished);  // not an output of ours
  ws.write("Mini_DirER.ISO.part-12-3", "half");
  removeUnfinishedToolOutputs(ws.winPath());
  EXPECT_FALSE(ws.exists("MYCD/AXPE/03PE.WIM"));
  EXPECT_TRUE(ws.isFile("MYCD/AXPE/NT6X/NT6X.WIM"));
  EXPECT_FALSE(ws.exists("MYCD/AXPE/NT6X/NT6X.WIM.part-a1b2c3"));
  EXPECT_TRUE(ws.isFile("MYCD/AXPE/OTHER.WIM"));
  EXPECT_FALSE(ws.exists("Mini_DirER.ISO.part-12-3"));
}

}  // namespace
}  // namespace keldan
