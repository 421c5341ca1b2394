// Transcript event lines as exact strings, and whole lines from many threads at once.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "frontend/headless/transcript.h"

namespace keldan {
namespace {

// Each builder's result is compared as a whole string, so key order, spacing and escaping all
// count; parsing the lines as JSON would let a change in any of them through.
TEST(Transcript, EventLinesAreExact) {
  // Only the name, the caption and the enabled, visible and checked flags reach the expected line;
  // the numbers, the hint and the build target do not show up in it.
  Control c{"RadioButton5",
            ControlKind::RadioButton,
            40,
            91,
            180,
            25,
            2,
            "制作SETUPLDR引导的ISO",
            true,
            true,
            false,
            false,
            "hint",
            BuildTarget::SetupldrIso};
  ProcessRecord waited{"\"Z:\\ws\\QIMPETEMP\\imagex.exe\" /capture", 0, true, 3, std::nullopt};
  // With no exit code the expected line has no "exit" key at all, rather than a null or a zero.
  ProcessRecord detached{"cmd /c RD /S /Q \"Z:\\ws\\QIMPETEMP\"", 0, false, std::nullopt,
                         std::nullopt};
  // An exit code of 0 is still a value and is printed, unlike the absent one above. The capture
  // kind adds a last key, "capture":"reused", while the two zeros after it are not printed.
  ProcessRecord captured{"imagex /capture", 0, true, 0, CaptureOutcome{CaptureKind::Reused, 0, 0}};
  // The style goes in as a number and comes out as a hex string, such as "0x2124". The close case
  // with a kept text needs the R"j( delimiter because its text contains )" and would end a plain
  // raw string early.
  const struct {
    std::string line, expected;
  } cases[] = {
      {messageEvent("欢迎使用DIRER", "第一行\r\r第二行\n\"引号\"\\"),
       R"({"event":"message","caption":"欢迎使用DIRER","text":"第一行\r\r第二行\n\"引号\"\\"})"},
      {questionEvent("问题", "是否关闭", 0x2124, false),
       R"({"event":"question","caption":"问题","text":"是否关闭","style":"0x2124","answer":"no"})"},
      {questionEvent("q", "t", 0x24, true),
       R"({"event":"question","caption":"q","text":"t","style":"0x24","answer":"yes"})"},
      {controlEvent(c),
       R"({"event":"control","name":"RadioButton5","enabled":true,"visible":true,"checked":false,"caption":"制作SETUPLDR引导的ISO"})"},
      {memoEvent({"", "捕获03PECORE约耗时 12 秒"}),
       R"({"event":"memo","lines":["","捕获03PECORE约耗时 12 秒"]})"},
      {memoEvent({}), R"({"event":"memo","lines":[]})"},
      {progressEvent(97), R"({"event":"progress","position":97})"},
      {runEvent(waited),
       R"({"event":"run","command":"\"Z:\\ws\\QIMPETEMP\\imagex.exe\" /capture","show":0,"wait":true,"exit":3})"},
      {runEvent(detached),
       R"({"event":"run","command":"cmd /c RD /S /Q \"Z:\\ws\\QIMPETEMP\"","show":0,"wait":false})"},
      {minimiseEvent(), R"({"event":"minimise"})"},
      {closeEvent(), R"({"event":"close"})"},
      {closeEvent("QIMPETEMP left as it is (not a real folder)"),
       R"j({"event":"close","kept":"QIMPETEMP left as it is (not a real folder)"})j"},
      {endEvent(), R"({"event":"end","outputs":[]})"},
      {endEvent({{"/ws/Mini_DirER.ISO", 5773312}, {"/ws/QIM_NT6X.ISO", 0}},
                {"Z:\\ws\\MYCD\\AXPE\\MORVANT.EXE extocdqimpe fbtoolud"}),
       R"({"event":"end","outputs":[{"path":"/ws/Mini_DirER.ISO","size":5773312},)"
       R"({"path":"/ws/QIM_NT6X.ISO","size":0}],)"
       R"("handoffs":["Z:\\ws\\MYCD\\AXPE\\MORVANT.EXE extocdqimpe fbtoolud"]})"},
      {errorEvent("x\ty"), R"({"event":"error","text":"x\ty"})"},
      {noteEvent("n"), R"({"event":"note","text":"n"})"},
      {bytesEvent({52428800, 184549376}), R"({"event":"bytes","done":52428800,"total":184549376})"},
      {runEvent(captured),
       R"({"event":"run","command":"imagex /capture","show":0,"wait":true,"exit":0,"capture":"reused"})"},
  };
  // EXPECT rather than ASSERT lets the remaining cases run after a mismatch. Here c is the table
  // row and hides the Control above.
  for (const auto& c : cases) EXPECT_EQ(c.line, c.expected);
}

TEST(Transcript, EveryLineCarriesTheSecondsSinceStart) {
  EXPECT_EQ(withTime(closeEvent(), 0), R"({"event":"close","t":0.000})");
  EXPECT_EQ(withTime(progressEvent(5), 12.3456), R"({"event":"progress","t":12.346,"position":5})");
  // An escaped quote in the caption must come through the insertion of the time unchanged.
  EXPECT_EQ(withTime(messageEvent("t\"x", "y"), 1),
            R"({"event":"message","t":1.000,"caption":"t\"x","text":"y"})");

  std::ostringstream out;
  double now = 0.5;
  // The clock captures now by reference, so the value set between the two writes is the one the
  // second line carries.
  Transcript t(&out, [&now] { return now; });
  t.write(minimiseEvent());
  now = 61.25;
  t.write(endEvent());
  // write ends each line with a newline itself; the builders return none.
  EXPECT_EQ(out.str(),
            "{\"event\":\"minimise\",\"t\":0.500}\n"
            "{\"event\":\"end\",\"t\":61.250,\"outputs\":[]}\n");
}

TEST(Transcript, BytesThatAreNotUtf8DoNotBreakTheLine) {
  const std::string line = messageEvent("c", std::string("a\xB0\xA1z"));  // CP936 bytes by mistake
  const auto parsed = nlohmann::json::parse(line);
  // 0xB0 and 0xA1 are both continuation bytes with no lead byte, so each becomes its own U+FFFD
  // (EF BF BD), and the valid letters around them stay.
  EXPECT_EQ(parsed["text"], "a\xEF\xBF\xBD\xEF\xBF\xBDz");
}

TEST(Transcript, LinesFromManyThreadsStayWhole) {
  std::ostringstream out;
  Transcript t(&out);
  std::vector<std::thread> threads;
  // i is captured by value because the loop goes on changing it while the threads run; t is shared
  // by reference on purpose, being the object under test.
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&t, i] {
      // Each thread repeats its own letter 100 times as the command, from 'a' for thread 0 to 'h'
      // for thread 7, and passes k as the exit code.
      for (int k = 0; k < 200; ++k)
        t.write(runEvent(
            ProcessRecord{std::string(100, static_cast<char>('a' + i)), 0, true, k, std::nullopt}));
    });
  // All threads must have ended before out is read, since reading the stream during a write would
  // be a data race.
  for (auto& th : threads) th.join();
  std::istringstream in(out.str());
  std::string line;
  int count = 0;
  while (std::getline(in, line)) {
    const auto j = nlohmann::json::parse(line);  // throws on a torn line
    EXPECT_EQ(j["command"].get<std::string>().size(), 100u);
    ++count;
  }
  // 8 threads times 200 writes; a lost line would lower the count even if the others parse.
  EXPECT_EQ(count, 1600);
}

}  // namespace
}  // namespace keldan
