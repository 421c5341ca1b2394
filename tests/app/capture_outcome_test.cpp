// What a capture did, as the report line (the program's language) and the last line's story tell
// it: kept the earlier image, updated it with some files, or captured the whole tree.
#include <gtest/gtest.h>

#include "app/capture_outcome_text.h"
#include "app/tree_capture.h"
#include "support/run_story.h"

namespace keldan {
namespace {

TEST(CaptureOutcome, TheReportAndTheStorySayWhatTheCaptureDid) {
  const struct {
    CaptureOutcome outcome;
    const char* reportLine;
    const char* story;
  } cases[] = {
      {{CaptureKind::Reused, 0, 0}, "捕获NT6XCORE：沿用（未变）", "NT6X.WIM reused"},
      {{CaptureKind::Updated, 1, 1258291}, "捕获NT6XCORE：更新（1 个文件，1.2 MB 压缩）",
       "NT6X.WIM updated (1 file, 1.2 MB compressed)"},
      {{CaptureKind::Updated, 12, 0}, "捕获NT6XCORE：更新（12 个文件，0.0 MB 压缩）",
       "NT6X.WIM updated (12 files, 0.0 MB compressed)"},
      {{CaptureKind::Captured, 650, 90000000}, "捕获NT6XCORE：完整捕获", "NT6X.WIM captured"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(captureOutcomeLine("NT6XCORE", c.outcome), c.reportLine);
    EXPECT_EQ(captureStoryText("NT6X.WIM", c.outcome), c.story);
  }
}

// imagex hears of the set-aside earlier image and of a full capture asked for; an empty value is
// "not set" to it, so that a value of keldan's own environment never leaks in.
TEST(CaptureOutcome, ImagexIsToldOfTheEarlierImageAndAFullCapture) {
  EXPECT_EQ(captureEnvironment("Z:\\ws\\QIMPETEMP\\KELDAN.SAV\\3", false),
            (ToolEnvironment{{"KELDAN_EARLIER_WIM", "Z:\\ws\\QIMPETEMP\\KELDAN.SAV\\3"},
                             {"KELDAN_FULL_CAPTURE", ""}}));
  EXPECT_EQ(captureEnvironment("", true),
            (ToolEnvironment{{"KELDAN_EARLIER_WIM", ""}, {"KELDAN_FULL_CAPTURE", "1"}}));
}

}  // namespace
}  // namespace keldan
