// Command-line options and the headless front end's answers and records.
#include <gtest/gtest.h>

#include <sstream>

#include "frontend/headless_front_end.h"
#include "app/window_model.h"
#include "frontend/options.h"
#include "support/build_target.h"

namespace keldan {
namespace {

TEST(Options, ParsesTheHeadlessCommandLine) {
  const Options o = parseOptions(
      {"--headless", "--target", "setupldr", "--answers", "y,n,Y", "--transcript", "t.jsonl"});
  EXPECT_TRUE(o.error.empty());
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.target, "setupldr");
  EXPECT_EQ(o.answers, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(o.transcriptFile, "t.jsonl");
}

TEST(Options, BadUsageIsReported) {
  const std::vector<std::vector<std::string>> bad = {{"--headless", "--target", "floppy"},
                                                     {"--headless", "--target"},
                                                     {"--headless", "--answers", "y,maybe"},
                                                     {"--headless", "--answers", "y,,n"},
                                                     {"--verbose"}};
  for (const auto& args : bad) EXPECT_FALSE(parseOptions(args).error.empty()) << args.back();
  EXPECT_TRUE(parseOptions({"--headless", "--answers", ""}).error.empty());
}

TEST(Options, TargetsNameTheirItems) {
  const std::pair<const char*, const char*> table[] = {
      {"bootmgr", "RadioButton1"},
      {"grub4dos", "RadioButton2"},
      {"setupldr", "RadioButton5"},
      {"disk", "RadioButton3"},
      {"ud", "RadioButton6"},
      {"exit", "RadioButton4"},
      {"EXIT", ""},
  };
  const WindowModel window;
  for (const auto& [word, item] : table) {
    const BuildTarget target = targetOfWord(word);
    EXPECT_EQ(target == BuildTarget::None ? "" : window.itemOf(target).name, item) << word;
  }
}

TEST(HeadlessFrontEnd, AnswersFromTheListThenTheDefaultButton) {
  std::ostringstream out;
  Transcript t(&out);
  HeadlessFrontEnd fe(t, {false, true});
  EXPECT_FALSE(fe.question("a", "", 0x24));    // listed: no, although Yes is the default
  EXPECT_TRUE(fe.question("b", "", 0x2124));   // listed: yes, although No is the default
  EXPECT_FALSE(fe.question("c", "", 0x2124));  // default No
  EXPECT_TRUE(fe.question("d", "", 0x24));     // default Yes
  EXPECT_EQ(
      out.str(),
      "{\"event\":\"question\",\"caption\":\"a\",\"text\":\"\",\"style\":\"0x24\",\"answer\":\"no\"}\n"
      "{\"event\":\"question\",\"caption\":\"b\",\"text\":\"\",\"style\":\"0x2124\",\"answer\":\"yes\"}\n"
      "{\"event\":\"question\",\"caption\":\"c\",\"text\":\"\",\"style\":\"0x2124\",\"answer\":\"no\"}\n"
      "{\"event\":\"question\",\"caption\":\"d\",\"text\":\"\",\"style\":\"0x24\",\"answer\":\"yes\"}\n");
}

TEST(HeadlessFrontEnd, RecordsWindowChangesInOrder) {
  std::ostringstream out;
  Transcript t(&out);
  HeadlessFrontEnd fe(t, {});
  WindowModel w;
  fe.attach(w);
  w.setEnabled("RadioButton2", true);
  w.memoAdd("x");
  w.setProgress(5);
  fe.minimise();
  fe.closed();
  EXPECT_EQ(out.str(),
            "{\"event\":\"control\",\"name\":\"RadioButton2\",\"enabled\":true,\"visible\":true,"
            "\"checked\":false,\"caption\":\"制作GRUB4DOS引导的ISO\"}\n"
            "{\"event\":\"memo\",\"lines\":[\"\",\"x\"]}\n"
            "{\"event\":\"progress\",\"position\":5}\n"
            "{\"event\":\"minimise\"}\n"
            "{\"event\":\"close\"}\n");
}

}  // namespace
}  // namespace keldan
