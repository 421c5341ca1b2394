// The preset file: the answer rule on a table of values, and reading in each encoding.
#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "support/ini_reader.h"
#include "support/capture_settings.h"
#include "support/presets.h"
#include "tests/common/workspace.h"
#include "tests/support/fake_step_ui.h"

namespace keldan {
namespace {

using testing_toolstore::FakeStepUi;

const char* const kKey = "Support U+";
// The leading blank belongs to the caption: the test below compares the whole string, so
// presetAnswer has to pass it on untrimmed.
const char* const kCaption = " 制作支持UltraISO USB_HDD+ V2的ISO？";

// UTF-16 LE with BOM of ASCII/BMP UTF-8 text (enough for these fixtures).
std::string utf16le(const std::string& utf8) {
  std::string out = "\xFF\xFE";
  for (size_t i = 0; i < utf8.size();) {
    // Without the cast, a byte from 0x80 up would be negative where char is signed and would pass
    // the ASCII test below.
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    uint32_t cp;
    if (c < 0x80) {
      cp = c;
      i += 1;
    } else if ((c >> 5) == 6) {
      // A lead byte 110xxxxx gives 5 bits and the byte after it 6.
      cp = ((c & 0x1F) << 6) | (utf8[i + 1] & 0x3F);
      i += 2;
    } else {
      // Three bytes give 4, 6 and 6 bits: E7 BD 91 becomes 0x7000 + 0xF40 + 0x11 = 0x7F51. Every
      // other lead byte lands here too, and the bytes after it are read unchecked, so the text
      // must hold whole sequences of at most three bytes.
      cp = ((c & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F);
      i += 3;
    }
    // Little endian puts the low byte first: 0x7F51 is written as 51 7F.
    out.push_back(static_cast<char>(cp & 0xFF));
    out.push_back(static_cast<char>(cp >> 8));
  }
  return out;
}

// The value is trimmed and its letter case ignored, but it has to be Y alone: "YES" does not
// count, nor does the same key under [PRESET].
TEST(CaptureSettings, FullCaptureOnlyForYInKeldansOwnSection) {
  const struct {
    const char* ini;
    bool full;
  } cases[] = {
      {"[KELDAN]\r\nFull capture=Y\r\n", true},
      {"[keldan]\r\nfull capture= y \r\n", true},
      {"[KELDAN]\r\nFull capture=N\r\n", false},
      {"[KELDAN]\r\nFull capture=YES\r\n", false},
      {"[PRESET]\r\nFull capture=Y\r\n", false},
      {"[KELDAN]\r\n", false},
  };
  for (const auto& c : cases) {
    testkit::TempWorkspace ws;
    ws.write("SETTING.INI", c.ini);
    EXPECT_EQ(fullCaptureInSettings(ws.winPath()), c.full) << c.ini;
  }
  // With no settings file at all the answer is false.
  testkit::TempWorkspace none;
  EXPECT_FALSE(fullCaptureInSettings(none.winPath()));
}

TEST(Presets, AnswerRuleOnValues) {
  struct Case {
    const char* name;
    bool fileExists;
    std::string presetBody;  // the [PRESET] lines
    // In the rows that must not ask, this is the opposite of the expected result, so an answer
    // taken from the user by mistake would show up in the result as well as in the question count.
    bool userAnswer;         // Yes/No if asked
    bool asked;
    bool result;
  } cases[] = {
      {"y", true, "Support U+=y\r\n", false, false, true},
      {"Y with blanks", true, "Support U+=  Y \t\r\n", false, false, true},
      {"yes is no", true, "Support U+=yes\r\n", true, false, false},
      {"Yes is no", true, "Support U+=Yes\r\n", true, false, false},
      {"1 is no", true, "Support U+=1\r\n", true, false, false},
      {"N", true, "Support U+=N\r\n", true, false, false},
      {"null asks, yes", true, "Support U+=null\r\n", true, true, true},
      {"NULL asks, no", true, "Support U+=NULL\r\n", false, true, false},
      {"Null asks", true, "Support U+= Null\r\n", true, true, true},
      {"empty asks", true, "Support U+=\r\n", true, true, true},
      {"missing key asks", true, "High-End Hidden=Y\r\n", false, true, false},
      {"key ignores case", true, "support u+=Y\r\n", false, false, true},
      {"key with blanks", true, "  Support U+  =Y\r\n", false, false, true},
      {"quoted y", true, "Support U+=\"y\"\r\n", false, false, true},
      {"blank inside quotes", true, "Support U+=\" y\"\r\n", false, false, true},
      {"missing file asks", false, "", true, true, true},
  };
  for (const auto& c : cases) {
    testkit::TempWorkspace ws;
    // The row without a file writes nothing, so it differs from the missing key: there the file
    // and its section exist.
    if (c.fileExists) ws.write("SETTING.INI", "[PRESET]\r\n" + c.presetBody);
    FakeStepUi ui;
    ui.answers = {c.userAnswer};
    const bool result = presetAnswer(ui, ws.winPath(), kKey, kCaption, "text", kStyleDefaultNo);
    EXPECT_EQ(result, c.result) << c.name;
    // An ASSERT, because the lines below index questions[0]. It ends the whole test, so the rows
    // after a failing one do not run.
    ASSERT_EQ(ui.questions.size(), c.asked ? 1u : 0u) << c.name;
    if (c.asked) {
      EXPECT_EQ(ui.questions[0].caption, kCaption);
      EXPECT_EQ(ui.questions[0].text, "text");
      EXPECT_EQ(ui.questions[0].style, kStyleDefaultNo);
    }
  }
}

TEST(Presets, ReadsEachEncoding) {
  // The section name is in lower case, one key has blanks around its "=", and the values are lower
  // case, while the lookups below use upper-case names. The Chinese characters make the bytes
  // differ between the encodings.
  const std::string utf8Text =
      "; 预设\r\n[preset]\r\nSupport U+ = y\r\nHigh-End Hidden=n\r\n"
      "[RNS_FileList]\r\nNT6XCORE\\WINDOWS\\SYSTEM32\\网络.dll=F\r\nNT6XCORE\\x=D\r\n";
  // Two of the rows have no BOM, so CP936 and UTF-8 have to be told apart by the bytes themselves.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"CP936", platform::utf8ToCp936(utf8Text)},
      {"UTF-8", utf8Text},
      {"UTF-8 BOM", "\xEF\xBB\xBF" + utf8Text},
      {"UTF-16 LE BOM", utf16le(utf8Text)},
  };
  for (const auto& c : cases) {
    testkit::TempWorkspace ws;
    ws.write("SETTING.INI", c.bytes);
    const std::string ini = ws.winPath("SETTING.INI");
    EXPECT_EQ(readPresetValue(ini, "PRESET", "Support U+"), "Y") << c.name;
    EXPECT_EQ(readPresetValue(ini, "PRESET", "HIGH-END HIDDEN"), "N") << c.name;
    // Unlike a preset value, a section's lines come back in their own letter case: ".dll" stays as
    // it is.
    EXPECT_EQ(
        readSectionLines(ini, "RNS_FILELIST"),
        (std::vector<std::string>{"NT6XCORE\\WINDOWS\\SYSTEM32\\网络.dll=F", "NT6XCORE\\x=D"}))
        << c.name;
  }
}

// Whatever the bytes, the decoded text is well-formed UTF-8: byte strings that only look like
// UTF-8 (surrogates, overlong forms, code points above U+10FFFF) are read as CP936, and after a
// UTF-8 BOM a stray byte becomes U+FFFD.
TEST(Presets, DecodedTextIsAlwaysWellFormedUtf8) {
  // U+FFFD in UTF-8. One stands for each stray byte, not for each broken sequence: C0 80 gives
  // two, and so does the cut E4 B8.
  const std::string kReplacement = "\xEF\xBF\xBD";
  // The rows sit on both sides of each limit: ED 9F BF is U+D7FF and valid, while ED A0 80 would
  // be the surrogate U+D800; F4 8F BF BF is U+10FFFF, while F4 90 80 80 would be U+110000.
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;
  } cases[] = {
      {"BOM then a lone FD", "\xEF\xBB\xBF\xFD", kReplacement},
      {"BOM then an overlong NUL", "\xEF\xBB\xBF\xC0\x80", kReplacement + kReplacement},
      {"BOM then a cut sequence", "\xEF\xBB\xBFk=\xE4\xB8", "k=" + kReplacement + kReplacement},
      {"BOM then valid text", "\xEF\xBB\xBFk=\xE4\xB8\xAD", "k=\xE4\xB8\xAD"},
      {"surrogate", "\xED\xA0\x80", platform::cp936ToUtf8("\xED\xA0\x80")},
      {"overlong three bytes", "\xE0\x80\x80", platform::cp936ToUtf8("\xE0\x80\x80")},
      {"above U+10FFFF", "\xF4\x90\x80\x80", platform::cp936ToUtf8("\xF4\x90\x80\x80")},
      {"highest BMP and astral", "\xEF\xBF\xBF\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF",
       "\xEF\xBF\xBF\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"},
      {"last non-surrogate before the gap", "\xED\x9F\xBF", "\xED\x9F\xBF"},
  };
  for (const auto& c : cases) EXPECT_EQ(decodeIniText(c.bytes), c.text) << c.name;
  // The three look-alikes must not pass through unchanged as if they were UTF-8.
  EXPECT_NE(decodeIniText("\xED\xA0\x80"), "\xED\xA0\x80");
  EXPECT_NE(decodeIniText("\xE0\x80\x80"), "\xE0\x80\x80");
  EXPECT_NE(decodeIniText("\xF4\x90\x80\x80"), "\xF4\x90\x80\x80");
}

// "b" stays before "a", as in the file. The blank line, the comment and the line without "=" are
// dropped. The second section matches the name when letter case is ignored, yet its "late=F" is
// not added.
TEST(Presets, SectionLinesInFileOrderFromTheFirstSection) {
  testkit::TempWorkspace ws;
  ws.write("SETTING.INI",
           "[RNS_FileList]\n"
           "b\\foo.sys=f\n"
           "\n"
           "; a comment\n"
           "not an entry\n"
           "a\\bar=D\n"
           "[Other]\n"
           "c=F\n"
           "[rns_filelist]\n"
           "late=F\n");
  EXPECT_EQ(readSectionLines(ws.winPath("SETTING.INI"), "RNS_FileList"),
            (std::vector<std::string>{"b\\foo.sys=f", "a\\bar=D"}));
  // A missing section and a missing file both give an empty list.
  EXPECT_TRUE(readSectionLines(ws.winPath("SETTING.INI"), "Missing").empty());
  EXPECT_TRUE(readSectionLines(ws.winPath("NONE.INI"), "RNS_FileList").empty());
}

TEST(Presets, ValueIsUpperCasedInAsciiOnly) {
  testkit::TempWorkspace ws;
  // The blanks around the value are trimmed, and the bytes of the two Chinese characters have to
  // come through the upper-casing untouched.
  ws.write("SETTING.INI", "[PRESET]\r\nk= abc中文 \r\n");
  EXPECT_EQ(readPresetValue(ws.winPath("SETTING.INI"), "PRESET", "k"), "ABC中文");
}

}  // namespace
}  // namespace keldan

namespace keldan {
namespace {

// A preset file far larger than any real one (a hostile workspace's) is not read: a build refuses
// it with a message instead of spending minutes and gigabytes on it.
TEST(Presets, AFileOverTheLimitIsRefused) {
  testkit::TempWorkspace ws;
  EXPECT_EQ(presetFileRefusal(ws.winPath()), "");  // none
  const std::string head = "[PRESET]\r\nSupport U+=Y\r\n";
  // The filling brings the file to exactly kMaxPresetFileBytes, which is still accepted. It
  // follows a line end and starts with ";", so it reads as one long comment and leaves the key
  // above it alone.
  ws.write("SETTING.INI", head + std::string(kMaxPresetFileBytes - head.size(), ';'));
  EXPECT_EQ(presetFileRefusal(ws.winPath()), "");
  EXPECT_EQ(readPresetValue(ws.winPath("SETTING.INI"), "PRESET", kKey), "Y");
  // One byte more than the limit is enough for the refusal.
  ws.write("SETTING.INI", head + std::string(kMaxPresetFileBytes - head.size() + 1, ';'));
  EXPECT_EQ(presetFileRefusal(ws.winPath()),
            ws.winPath("SETTING.INI") + "大于1MB，不是预设文件，程序不能继续！");
  // The reader keeps to the limit by itself: the key still says Y near the top of the file, but
  // the value comes back empty even for a caller that never asked presetFileRefusal.
  EXPECT_EQ(readPresetValue(ws.winPath("SETTING.INI"), "PRESET", kKey), "");
}

}  // namespace
}  // namespace keldan
