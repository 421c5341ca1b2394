// What a headless run shows on a terminal: the status line and other texts as exact strings, the
// report lines each printed once, the live view's escape sequences, and questions asked there.
#include <gtest/gtest.h>

#include <deque>

#include "frontend/report_follower.h"
#include "frontend/terminal_question.h"
#include "frontend/terminal_text.h"
#include "frontend/terminal_view.h"

namespace keldan {
namespace {

TEST(TerminalText, ElapsedTimesAndSizes) {
  const std::pair<double, const char*> kTimes[] = {{0, "0:00"},    {7.9, "0:07"},     {83, "1:23"},
                                                   {725, "12:05"}, {3723, "1:02:03"}, {-1, "0:00"}};
  for (const auto& [seconds, text] : kTimes) EXPECT_EQ(elapsedText(seconds), text) << seconds;
  const std::pair<uint64_t, const char*> kSizes[] = {{0, "0 bytes"},
                                                     {1023, "1023 bytes"},
                                                     {1024, "1.0 KiB"},
                                                     {5773312, "5.5 MiB"},
                                                     {4509715661ull, "4.2 GiB"}};
  for (const auto& [bytes, text] : kSizes) EXPECT_EQ(sizeText(bytes), text) << bytes;
}

TEST(TerminalText, StatusLine) {
  const struct {
    const char* stage;
    bool bar;
    int percent;
    double seconds;
    const char* line;
  } kCases[] = {
      {"正在准备...", false, 0, 3, "正在准备...  0:03"},
      {"正在创建ISO文件...", true, 40, 83, "正在创建ISO文件... [########------------]  40%  1:23"},
      {"", true, 100, 1, "[####################] 100%  0:01"},
      {"x", true, 140, 0, "x [####################] 100%  0:00"},
      {"x", true, -5, 0, "x [--------------------]   0%  0:00"},
      {"", false, 50, 65, "1:05"},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(statusLine(c.stage, c.bar, c.percent, c.seconds), c.line) << c.line;
}

TEST(TerminalText, ResultLines) {
  EXPECT_EQ(endResultLine({{"/ws/Mini_DirER.ISO", 5773312}}, "", 83),
            "keldan: made /ws/Mini_DirER.ISO (5.5 MiB) in 1:23");
  EXPECT_EQ(endResultLine({{"/ws/QIM_NT6X.ISO", 2048}, {"/ws/NT6XOUT.ISO", 4096}}, "", 1),
            "keldan: made /ws/QIM_NT6X.ISO (2.0 KiB), /ws/NT6XOUT.ISO (4.0 KiB) in 0:01");
  EXPECT_EQ(endResultLine({}, "Z:\\ws\\MYCD\\AXPE\\MORVANT.EXE extocdqimpe", 9),
            "keldan: handed over to Z:\\ws\\MYCD\\AXPE\\MORVANT.EXE extocdqimpe in 0:09");
  EXPECT_EQ(endResultLine({}, "", 9), "keldan: the build ended without an image in 0:09");
  EXPECT_EQ(closeResultLine(2),
            "keldan: closed after 0:02; nothing was built and the workspace "
            "was put back");
  EXPECT_EQ(closeResultLine(2, "QIMPETEMP\\KELDAN.JNL left as it is (not a file)"),
            "keldan: closed after 0:02; nothing was built; the workspace was not put back: "
            "QIMPETEMP\\KELDAN.JNL left as it is (not a file)");
}

TEST(TerminalText, QuestionsAndReplies) {
  EXPECT_EQ(questionPrompt("问题", "是否关闭\r\r“Press any key”", false),
            "[问题]\n是否关闭\n\n“Press any key”\n[y/N] ");
  EXPECT_EQ(questionPrompt("c", "t", true), "[c]\nt\n[Y/n] ");
  const struct {
    const char* reply;
    bool defaultYes;
    std::optional<bool> answer;
  } kCases[] = {
      {"", false, false},
      {"", true, true},
      {"  ", true, true},
      {"y", false, true},
      {"YES", false, true},
      {" Yes ", false, true},
      {"是", false, true},
      {"n", true, false},
      {"No", true, false},
      {"否", true, false},
      {"maybe", true, std::nullopt},
      {"yy", true, std::nullopt},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(parseReply(c.reply, c.defaultYes), c.answer) << "'" << c.reply << "'";
}

TEST(TerminalQuestion, AsksAgainUntilUnderstoodAndGivesUpAtTheEndOfInput) {
  std::deque<std::optional<std::string>> input = {std::string("perhaps"), std::string("是")};
  std::string written;
  const auto read = [&input]() -> std::optional<std::string> {
    if (input.empty()) return std::nullopt;
    const auto line = input.front();
    input.pop_front();
    return line;
  };
  const auto write = [&written](const std::string& s) { written += s; };
  EXPECT_EQ(askOnTerminal("c", "t", false, read, write), std::optional<bool>(true));
  EXPECT_EQ(written, "[c]\nt\n[y/N] please answer y or n [y/N] ");
  written.clear();
  EXPECT_EQ(askOnTerminal("c", "t", true, read, write), std::nullopt);
  EXPECT_EQ(written, "[c]\nt\n[Y/n] \n");
}

TEST(ReportFollower, EachLineOnceAndRewrittenLinesInTheirLastForm) {
  ReportFollower f;  // the box starts with one empty line
  using Lines = std::vector<std::string>;
  EXPECT_EQ(f.follow({"", "a"}), Lines{"a"});
  EXPECT_EQ(f.follow({"", "a", "b", "c"}), (Lines{"b", "c"}));
  EXPECT_EQ(f.follow({"", "a", "b", "c"}), Lines{});            // no change
  EXPECT_EQ(f.follow({"", "a", "b", "已用时 1 秒"}), Lines{});  // rewritten in place
  EXPECT_EQ(f.follow({"", "a", "b", "已用时 2 秒"}), Lines{});
  EXPECT_EQ(f.follow({}), Lines{"已用时 2 秒"});  // cleared: the last form is owed
  EXPECT_EQ(f.follow({"x"}), Lines{"x"});
  EXPECT_EQ(f.follow({"y"}), Lines{});  // the only line rewritten
  EXPECT_EQ(f.follow({"y", "z"}), (Lines{"y", "z"}));
  EXPECT_EQ(f.follow({"y", "z2"}), Lines{});
  EXPECT_EQ(f.finish(), Lines{"z2"});
  EXPECT_EQ(f.finish(), Lines{});
  EXPECT_EQ(f.follow({"p", "q"}), (Lines{"p", "q"}));  // replaced as a whole
}

struct Screen {
  std::string text;
  double now = 0;
  TerminalView::Sink sink() {
    return [this](const std::string& s) { text += s; };
  }
  TerminalView::Clock clock() {
    return [this] { return now; };
  }
};

TEST(TerminalView, LiveKeepsOneStatusLineUnderTheReport) {
  Screen s;
  {
    TerminalView v(TerminalView::Mode::Live, s.sink(), s.clock());
    v.stage("正在准备...", true);
    v.report({"", "物理内存：24105MB"});
    s.now = 1.5;
    v.bar(40, true);
    v.tick();  // same second: nothing
    s.now = 2.1;
    v.tick();
    v.finish("keldan: done");
    v.line("after the end");  // nothing more is written
  }
  const std::string on = "\r\033[?7l", off = "\033[K\033[?7h", clear = "\r\033[K";
  EXPECT_EQ(s.text, on + "正在准备...  0:00" + off +  // the stage
                        clear + "物理内存：24105MB\n" + on + "正在准备...  0:00" + off +  // a line
                        on + "正在准备... [########------------]  40%  0:01" + off +      // the bar
                        on + "正在准备... [########------------]  40%  0:02" + off +  // the tick
                        clear + "keldan: done\n");
}

TEST(TerminalView, PlainAndQuietWriteNoEscapes) {
  for (const auto mode : {TerminalView::Mode::Plain, TerminalView::Mode::Quiet}) {
    Screen s;
    TerminalView v(mode, s.sink(), s.clock());
    v.stage("正在准备...", true);
    v.bar(50, true);
    v.report({"", "a"});
    v.line("[欢迎使用DIRER] 发现关键文件遗失!", true);
    v.hold();
    v.resume();
    v.finish("keldan: done");
    EXPECT_EQ(s.text, mode == TerminalView::Mode::Plain
                          ? "正在准备...\na\n[欢迎使用DIRER] 发现关键文件遗失!\nkeldan: done\n"
                          : "[欢迎使用DIRER] 发现关键文件遗失!\n");
  }
}

TEST(TerminalView, HoldClearsTheStatusLineForAQuestion) {
  Screen s;
  TerminalView v(TerminalView::Mode::Live, s.sink(), s.clock());
  v.stage("x", true);
  s.text.clear();
  v.hold();
  s.now = 5;
  v.tick();  // held: nothing drawn
  v.stage("y", true);
  EXPECT_EQ(s.text, "\r\033[K");
  v.resume();
  EXPECT_EQ(s.text, "\r\033[K\r\033[?7ly  0:05\033[K\033[?7h");
}

}  // namespace
}  // namespace keldan
