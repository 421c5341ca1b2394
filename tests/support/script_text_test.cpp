// The start-up script line machinery: line ends, byte-for-byte round trips, DBCS-aware case
// folding, whole-line matching and the loader INI.
#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "support/script_text.h"
#include "tests/common/workspace.h"

namespace keldan {
namespace {

// 0xB0 0x61: a CP936 character whose trail byte is the ASCII letter 'a'.
const std::string kTrailIsLetter = "\xB0\x61";

// A break closes the line before it, so a final break opens no extra empty line and empty input
// gives no lines at all. CR LF counts as one break only when the two bytes are adjacent in that
// order: "a\r\r\nb" splits at the first CR, then at CR LF, which leaves an empty line between "a"
// and "b".
TEST(ScriptText, SplitsAtCrLfCrAndLfWithLastUnterminatedLine) {
  struct Case {
    std::string bytes;
    ScriptLines lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"\r\n", {""}},
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"a\n\nb", {"a", "", "b"}},
      {"a\r\n\r\n", {"a", ""}},
      {"a\n\r", {"a", ""}},  // LF then CR: two breaks, not one
      {"a\r\r\nb", {"a", "", "b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(splitLines(c.bytes), c.lines) << c.bytes;
}

TEST(ScriptText, JoinsEveryLineWithCrLf) {
  EXPECT_EQ(joinLinesCrLf({}), "");
  // The last line gets its CR LF too, so splitting and joining restores the bytes only when the
  // input used CR LF throughout and ended with it; "a" would come back as "a\r\n".
  EXPECT_EQ(joinLinesCrLf({"a", "", "b"}), "a\r\n\r\nb\r\n");
}

TEST(ScriptText, CrLfScriptLoadsAndSavesByteForByte) {
  testkit::TempWorkspace ws;
  // Only the first part is converted, because kTrailIsLetter already holds raw CP936 bytes and
  // must not be read as UTF-8.
  const std::string original = platform::utf8ToCp936("第一行 SHEL %W%\\EXPLORER.EXE\r\n\r\n") +
                               kTrailIsLetter + "\tTEXT\r\n";
  ws.write("PECMD.INI", original);
  ScriptLines lines;
  ASSERT_TRUE(loadScript(ws.winPath("PECMD.INI"), lines));
  ASSERT_EQ(lines.size(), 3u);
  // The output has its own name, so the comparison below cannot pass by reading the untouched
  // input.
  ASSERT_TRUE(saveScript(ws.winPath("OUT.INI"), lines));
  EXPECT_EQ(ws.read("OUT.INI"), original);
}

TEST(ScriptText, LoadOfMissingFileFails) {
  testkit::TempWorkspace ws;
  ScriptLines lines{"kept"};
  EXPECT_FALSE(loadScript(ws.winPath("NONE.INI"), lines));
}

// A lead byte and its trail byte are copied as a pair: 0x61 after 0xB0 stays 0x61, while the same
// byte standing alone becomes 0x41. The literals with \x81 and \x80 are split because a hex escape
// would otherwise swallow the following 'a' or 'b' as another digit.
TEST(ScriptText, UpperCasingKeepsTrailBytes) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"abc", "ABC"},
      {"a" + kTrailIsLetter + "z", "A" + kTrailIsLetter + "Z"},
      {kTrailIsLetter + kTrailIsLetter, kTrailIsLetter + kTrailIsLetter},
      {"\x81"
       "a\x80"
       "b",
       "\x81"
       "a\x80"
       "B"},               // 0x81 leads, 0x80 does not
      {"x\xB0", "X\xB0"},  // a lone lead byte at the end stays
      {"%w%\\explorer.exe|text", "%W%\\EXPLORER.EXE|TEXT"},
  };
  for (const auto& c : cases) EXPECT_EQ(upperCaseCp936(c.in), c.out) << c.in;
}

TEST(ScriptText, ComparesIgnoringCaseOnly) {
  EXPECT_TRUE(equalsIgnoreCaseCp936("Team Find", "TEAM FIND"));
  EXPECT_FALSE(equalsIgnoreCaseCp936("TEAM FIND", "TEAM  FIND"));
  // Different trail letters are different characters, not a case difference.
  EXPECT_FALSE(equalsIgnoreCaseCp936("\xB0\x61", "\xB0\x41"));
}

TEST(ScriptText, FindsWholeLinesIgnoringCaseButNotBlanks) {
  const std::string marker =
      "////////////  请勿编辑本行及下列二行，保留给KELDAN.EXE写入代码   ////////////";
  // The lines are CP936, as in a loaded script, while findLine takes its search text in UTF-8.
  // Pure ASCII lines have the same bytes in both and need no conversion.
  const ScriptLines lines = {
      "SET A=1",
      platform::utf8ToCp936(
          "////////////  请勿编辑本行及下列二行，保留给keldan.exe写入代码   ////////////"),
      "TEAM FIND Explorer.EXE,!SHEL %W%\\EXPLORER.EXE|TEXT",
      "team find explorer.exe,!shel %w%\\explorer.exe|text",
      platform::utf8ToCp936("中文") + kTrailIsLetter,
  };
  struct Case {
    std::string utf8Line;
    int index;
  } cases[] = {
      {marker, 1},
      {"TEAM FIND EXPLORER.EXE,!SHEL %W%\\EXPLORER.EXE|TEXT", 2},    // first occurrence counts
      {"TEAM FIND Explorer.EXE,!SHEL %W%\\EXPLORER.EXE|TEXT ", -1},  // one blank more
      {"SET A=", -1},                                                // whole lines only
      {"set a=1", 0},
      {"中文" + platform::cp936ToUtf8(kTrailIsLetter), 4},
      {"中文" + platform::cp936ToUtf8("\xB0\x41"), -1},
  };
  // The last two cases differ only in the trail byte, 0x61 against 0x41, so folding case on single
  // bytes would wrongly match the second one.
  for (const auto& c : cases) EXPECT_EQ(findLine(lines, c.utf8Line), c.index) << c.utf8Line;
}

TEST(ScriptText, LoaderIniHasTheNineLines) {
  struct Case {
    std::string drive, file;
    ScriptLines utf8Lines;
  } cases[] = {
      {"W",
       "Qim_PE.ISO",
       {"[Readme]", "[Base]", "Driver=W", "[Filelist]", "0=/Qim_PE.ISO@0@E", "[TXT]",
        "txtstly=#0xFFFFFF L438 T250 R800 B420 $18", "0=外置软件包。", "[OtherCommand]"}},
      {"X",
       "NT6XOUT.ISO",
       {"[Readme]", "[Base]", "Driver=X", "[Filelist]", "0=/NT6XOUT.ISO@0@E", "[TXT]",
        "txtstly=#0xFFFFFF L438 T250 R800 B420 $18", "0=外置软件包。", "[OtherCommand]"}},
  };
  for (const auto& c : cases) {
    ScriptLines expected;
    // The expected lines are converted because loaderIniLines returns CP936; only the Chinese line
    // changes.
    for (const auto& line : c.utf8Lines) expected.push_back(platform::utf8ToCp936(line));
    EXPECT_EQ(loaderIniLines(c.drive, c.file), expected);
  }
}

TEST(ScriptText, LoaderIniFileIsCp936WithCrLf) {
  testkit::TempWorkspace ws;
  ASSERT_TRUE(writeLoaderIni("W", "Qim_PE.ISO", ws.winPath("TQ8UDLOAD.INI")));
  // The Chinese text is spelled out as its twelve CP936 bytes, two for each of six characters, so
  // this check does not depend on utf8ToCp936.
  EXPECT_EQ(
      ws.read("TQ8UDLOAD.INI"),
      "[Readme]\r\n[Base]\r\nDriver=W\r\n[Filelist]\r\n0=/Qim_PE.ISO@0@E\r\n[TXT]\r\n"
      "txtstly=#0xFFFFFF L438 T250 R800 B420 $18\r\n0=\xCD\xE2\xD6\xC3\xC8\xED\xBC\xFE\xB0\xFC\xA1\xA3\r\n"
      "[OtherCommand]\r\n");
  EXPECT_FALSE(writeLoaderIni("W", "Qim_PE.ISO", ws.winPath("NO\\SUCH\\FOLDER\\TQ8UDLOAD.INI")));
}

}  // namespace
}  // namespace keldan
