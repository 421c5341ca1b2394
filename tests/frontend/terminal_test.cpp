// What a headless run shows on a terminal: the status line and other texts as exact strings, the
// report lines each printed once, the live view's escape sequences, and questions asked there.
#include <gtest/gtest.h>

#include <deque>

#include "frontend/headless/report_follower.h"
#include "frontend/headless/terminal_question.h"
#include "frontend/headless/terminal_text.h"
#include "frontend/headless/terminal_view.h"

namespace keldan {
namespace {

// Seconds are cut, not rounded, so 7.9 shows as 0:07, and a negative time shows as zero. Hours
// appear only when needed: 3723 is 3600 + 120 + 3, or 1:02:03. Sizes step by 1024, with one
// decimal from 1 KiB up.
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

// The bar has 20 cells, so 40 percent fills 8. Percentages outside 0 to 100 are pulled back to the
// nearer end, and the number is padded to three places so the time does not shift. With the bar
// hidden its percent is left out too, even when it is 50.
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
    EXPECT_EQ(statusLine({c.stage, c.bar, c.percent, std::nullopt, c.seconds}), c.line) << c.line;
}

// The bytes a tool reports replace the bar's percent, as wimlib-imagex shows them; on a narrow
// terminal the stage goes first, then the bar, then the counts: the percent and the time stay.
TEST(TerminalText, StatusLineWithBytesFitsTheWidth) {
  // The 7 extra bytes vanish when the count is cut to whole MiB. 52 of 176 is 29.5 percent, shown
  // as 29, and 29 percent of 20 cells is 5.8, drawn as 5. The window's own 12 percent is not
  // shown.
  const ToolProgress bytes{52 * 1048576ull + 7, 176 * 1048576ull};
  const StatusFigures f{"正在创建MYCD\\AXPE\\03PE.WIM...", true, 12, bytes, 3};
  const std::string whole =
      "正在创建MYCD\\AXPE\\03PE.WIM... [#####---------------] 52 MiB of 176 MiB (29%)  0:03";
  // A width of 0 sets no limit. Otherwise the line must be narrower than the terminal by at least
  // one column: the form with the bar is 52 wide, so it needs 53, and the form with the counts is
  // 29 wide and needs 30. The last form is kept even where it does not fit.
  const struct {
    int columns;
    std::string line;
  } kCases[] = {
      {0, whole},
      {200, whole},
      {static_cast<int>(displayWidth(whole)) + 1, whole},
      {static_cast<int>(displayWidth(whole)),
       "[#####---------------] 52 MiB of 176 MiB (29%)  0:03"},
      {53, "[#####---------------] 52 MiB of 176 MiB (29%)  0:03"},
      {52, "52 MiB of 176 MiB (29%)  0:03"},
      {30, "52 MiB of 176 MiB (29%)  0:03"},
      {29, "(29%)  0:03"},
      {5, "(29%)  0:03"},
  };
  for (const auto& c : kCases) EXPECT_EQ(statusLine(f, c.columns), c.line) << c.columns;
  // Without bytes the window's percent stays when the room is short.
  EXPECT_EQ(statusLine({"正在准备...", true, 7, std::nullopt, 61}, 12), "7%  1:01");
  // The bar is drawn from the bytes even while the window's bar is hidden (the ISO stage).
  EXPECT_EQ(statusLine({"", false, 0, ToolProgress{1024, 4096}, 0}),
            "[#####---------------] 1 KiB of 4 KiB (25%)  0:00");
}

// A total of zero gives 0 percent and no division by zero. A tool may report more than its total,
// as with 600 of 589 KiB, and the percent then stops at 100. MiB is the largest unit, so 8 GiB
// shows as 8192 MiB. 5 of 8 is 62.5 percent, cut to 62.
TEST(TerminalText, BytesAndWidths) {
  const struct {
    ToolProgress p;
    const char* text;
  } kBytes[] = {
      {{52 * 1048576ull, 176 * 1048576ull}, "52 MiB of 176 MiB (29%)"},
      {{0, 0}, "0 KiB of 0 KiB (0%)"},
      {{600 * 1024, 589 * 1024 + 1023}, "600 KiB of 589 KiB (100%)"},
      {{5ull << 30, 8ull << 30}, "5120 MiB of 8192 MiB (62%)"},
  };
  for (const auto& c : kBytes) EXPECT_EQ(bytesText(c.p), c.text);
  EXPECT_EQ(displayWidth("abc"), 3u);
  // A Chinese character takes two columns: four of them and three dots make 11. Full-width
  // punctuation counts as two as well, so neither bytes nor characters would give the right width.
  EXPECT_EQ(displayWidth("正在准备..."), 11u);
  EXPECT_EQ(displayWidth("：，"), 4u);
  EXPECT_EQ(plainProgressLine("正在创建ISO文件...", {3 << 20, 12 << 20}, 4.5),
            "正在创建ISO文件... 3 MiB of 12 MiB (25%)  0:04");
}

// What happened picks the wording: images made, a hand-off, or neither, which is said outright.
// Several images share one line, separated by commas.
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
  // With something kept back, the line may no longer claim that the workspace was put back, so
  // that phrase gives way to the list of what was not.
  RunStory keptJournal;
  keptJournal.add(StoryPart::Kept, "QIMPETEMP\\KELDAN.JNL left as it is (not a file)");
  EXPECT_EQ(closeResultLine(2, keptJournal),
            "keldan: closed after 0:02; nothing was built; not put back: "
            "QIMPETEMP\\KELDAN.JNL left as it is (not a file)");
}

// The story's parts, as each feeds them, in the last line.
TEST(TerminalText, TheLastLineTellsTheStory) {
  // Parts of one kind are joined by commas in the order they were added, and kinds are separated
  // by semicolons. Lasting changes get their own "for good" label.
  RunStory built;
  built.add(StoryPart::Capture, "03PE.WIM captured");
  built.add(StoryPart::Capture, "NT6X.WIM reused");
  built.add(StoryPart::Lasting, "the UEFI inbox 8PE_EFI moved into place (EFI)");
  EXPECT_EQ(endResultLine({{"/ws/Mini_DirER.ISO", 5773312}}, "", 83, built),
            "keldan: made /ws/Mini_DirER.ISO (5.5 MiB) in 1:23; 03PE.WIM captured, NT6X.WIM "
            "reused; for good: the UEFI inbox 8PE_EFI moved into place (EFI)");

  // The reason for closing goes right after the time. A lasting change is named even though the
  // rest of the workspace was put back.
  RunStory declined;
  declined.closeReason =
      closeReasonText({CloseCause::Kind::Declined, "NT6XCORE被过度精简！是否继续？"});
  declined.add(StoryPart::Lasting, "the UEFI inbox 8PE_EFI moved into place (EFI)");
  EXPECT_EQ(closeResultLine(2, declined),
            "keldan: closed after 0:02: the question NT6XCORE被过度精简！是否继续？ was declined; "
            "nothing was built and the workspace was put back; for good: the UEFI inbox 8PE_EFI "
            "moved into place (EFI)");

  // Only the first line of the error is used, up to the carriage return, so the result stays on
  // one line. Because a capture was made, the text says that no image was made, not that nothing
  // was built.
  RunStory failed;
  failed.closeReason = closeReasonText({CloseCause::Kind::Error, "imagex failed\rdetail"});
  failed.add(StoryPart::Capture, "03PE.WIM captured");
  failed.add(StoryPart::Kept, "QIMPETEMP\\PECMD.INI");
  EXPECT_EQ(closeResultLine(12, failed) + logPointer("/st/keldan.log"),
            "keldan: closed after 0:12: an error: imagex failed; no image was made; 03PE.WIM "
            "captured; not put back: QIMPETEMP\\PECMD.INI; log: /st/keldan.log");

  // The first argument holds the answers left over, shown in their order; the second is how many
  // were given, used or not.
  EXPECT_EQ(unusedAnswersLine({false, true}, 4),
            "keldan: 2 of the 4 answers of --answers were not used: n,y");
  EXPECT_EQ(unusedAnswersLine({true}, 1), "keldan: 1 of the 1 answer of --answers was not used: y");
}

// The capital letter in [y/N] or [Y/n] marks what an empty reply will mean. The prompt ends
// without a line break, so the reply is typed beside it.
TEST(TerminalText, QuestionsAndReplies) {
  EXPECT_EQ(questionPrompt("问题", "是否关闭\r\r“Press any key”", false),
            "[问题]\n是否关闭\n\n“Press any key”\n[y/N] ");
  EXPECT_EQ(questionPrompt("c", "t", true), "[c]\nt\n[Y/n] ");
  // Spaces around a reply and its letter case are ignored, and a blank reply takes the default. A
  // reply that is not understood gives no value, so the caller can tell it from a no and ask
  // again.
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

// The first question uses up both lines of input, the unclear one and the yes, so the second
// question meets the end of input at once.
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
  // After an unclear reply only the short request is written; the question itself is not repeated.
  EXPECT_EQ(written, "[c]\nt\n[y/N] please answer y or n [y/N] ");
  written.clear();
  // No value comes back, not the default Yes: at the end of input the choice is left to the
  // caller.
  EXPECT_EQ(askOnTerminal("c", "t", true, read, write), std::nullopt);
  // The line break closes the prompt's unfinished line, so that later output starts on a line of
  // its own.
  EXPECT_EQ(written, "[c]\nt\n[Y/n] \n");
}

// The capture loop rewrites its last report line every round, and printing each form would flood
// the output. A rewritten last line is therefore held back, and its latest form is given out once
// something shows that it is final.
TEST(ReportFollower, EachLineOnceAndRewrittenLinesInTheirLastForm) {
  ReportFollower f;  // the box starts with one empty line
  using Lines = std::vector<std::string>;
  EXPECT_EQ(f.follow({"", "a"}), Lines{"a"});
  EXPECT_EQ(f.follow({"", "a", "b", "c"}), (Lines{"b", "c"}));
  EXPECT_EQ(f.follow({"", "a", "b", "c"}), Lines{});            // no change
  EXPECT_EQ(f.follow({"", "a", "b", "已用时 1 秒"}), Lines{});  // rewritten in place
  EXPECT_EQ(f.follow({"", "a", "b", "已用时 2 秒"}), Lines{});
  // Form 1 was replaced by form 2 before anything settled it, so only form 2 is printed.
  EXPECT_EQ(f.follow({}), Lines{"已用时 2 秒"});  // cleared: the last form is owed
  EXPECT_EQ(f.follow({"x"}), Lines{"x"});
  EXPECT_EQ(f.follow({"y"}), Lines{});  // the only line rewritten
  // A new line below y shows that y will not be rewritten again, so the held y comes out first and
  // then z.
  EXPECT_EQ(f.follow({"y", "z"}), (Lines{"y", "z"}));
  EXPECT_EQ(f.follow({"y", "z2"}), Lines{});
  // finish gives out the line still held back, and a second call finds nothing more to give.
  EXPECT_EQ(f.finish(), Lines{"z2"});
  EXPECT_EQ(f.finish(), Lines{});
  // The first line differs as well, so this is no rewriting of the last line but a new text, and
  // both lines are printed.
  EXPECT_EQ(f.follow({"p", "q"}), (Lines{"p", "q"}));  // replaced as a whole
}

struct Screen {
  std::string text;
  // Time moves only when a test changes this, so every elapsed time in the expected texts is
  // exact.
  double now = 0;
  TerminalView::Sink sink() {
    return [this](const std::string& s) { text += s; };
  }
  TerminalView::Clock clock() {
    return [this] { return now; };
  }
};

// A report line must not land behind the status line, so the status is erased, the line written
// and the status drawn again below it. The text is compared after the view is gone, so it would
// also show anything written on destruction.
TEST(TerminalView, LiveKeepsOneStatusLineUnderTheReport) {
  Screen s;
  {
    TerminalView v(TerminalView::Mode::Live, s.sink(), s.clock());
    v.stage("正在准备...", true);
    v.report({"", "物理内存：24105MB"});
    s.now = 1.5;
    v.bar(40, true);
    // The status was drawn at 1.5 seconds and already shows 0:01. A redraw is needed only when the
    // whole second changes, as at 2.1.
    v.tick();  // same second: nothing
    s.now = 2.1;
    v.tick();
    v.finish("keldan: done");
    v.line("after the end");  // nothing more is written
  }
  // The view was given no width here, so a long line could wrap and leave remains behind. Line
  // wrap is switched off before the status and on again after it, and \033[K erases what is left
  // of a longer earlier line.
  const std::string on = "\r\033[?7l", off = "\033[K\033[?7h", clear = "\r\033[K";
  EXPECT_EQ(s.text, on + "正在准备...  0:00" + off +  // the stage
                        clear + "物理内存：24105MB\n" + on + "正在准备...  0:00" + off +  // a line
                        on + "正在准备... [########------------]  40%  0:01" + off +      // the bar
                        on + "正在准备... [########------------]  40%  0:02" + off +  // the tick
                        clear + "keldan: done\n");
}

// Only the message marked true gets through in quiet mode; the stage, the report and even the
// final line are dropped. The bar, hold and resume write nothing in either mode, as neither has a
// status line to redraw.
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

// Piped output gets a plain line of the bytes at most every few seconds; the live line shows the
// bytes until the tool ends.
TEST(TerminalView, ToolBytesLiveAndPlain) {
  Screen plain;
  {
    TerminalView v(TerminalView::Mode::Plain, plain.sink(), plain.clock());
    v.stage("s", true);
    // The tool reports every second, but lines appear at 1, 6 and 11: the first at once, then one
    // when five seconds have passed. The report at 12 comes too soon after 11 and gets no line.
    for (int i = 1; i <= 12; ++i) {
      plain.now = i;
      v.toolProgress({static_cast<uint64_t>(i) << 20, 12ull << 20});
    }
    // An empty final text adds nothing, not even an empty line.
    v.finish("");
  }
  EXPECT_EQ(plain.text,
            "s\ns 1 MiB of 12 MiB (8%)  0:01\ns 6 MiB of 12 MiB (50%)  0:06\n"
            "s 11 MiB of 12 MiB (91%)  0:11\n");

  Screen live;
  // The last callback gives the terminal's width in columns.
  TerminalView v(TerminalView::Mode::Live, live.sink(), live.clock(), [] { return 80; });
  v.toolProgress({1 << 20, 4 << 20});
  // The width is known: the line is cut to it, and no wrap guard is written around it.
  const std::string on = "\r", off = "\033[K";
  EXPECT_EQ(live.text, on + "[#####---------------] 1 MiB of 4 MiB (25%)  0:00" + off);
  live.text.clear();
  // Without the tool's bytes there is no stage and no visible bar to show, so only the time
  // remains. The erase after it removes the rest of the longer line.
  v.toolEnded();
  EXPECT_EQ(live.text, on + "0:00" + off);
}

// While the view is held a question has the terminal to itself, so neither a tick nor a new stage
// may draw. The new stage is remembered all the same, and resume draws it with the time reached
// meanwhile.
TEST(TerminalView, HoldClearsTheStatusLineForAQuestion) {
  Screen s;
  TerminalView v(TerminalView::Mode::Live, s.sink(), s.clock());
  v.stage("x", true);
  // Drops what the first stage drew, so that the checks see only the output from hold onwards.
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
