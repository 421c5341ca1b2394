// The preset steps: the answer rule on real preset files, each question's caption, text and style,
// the [RNS_FileList] entries (kinds, parking places, refused traversals), the U+ flags with the
// move of BOOTFIX.BIN, and the key-press choice.
#include <gtest/gtest.h>

#include <functional>

#include "app/main_form.h"
#include "pipeline/preset_steps.h"
#include "platform/files.h"
#include "tests/pipeline/pipeline_fixture.h"

namespace keldan {
namespace {

using pipelinetest::PipelineRun;
using pipelinetest::Strings;
using testkit::Recorded;

// Both section headers are written even when a list is empty. Lines passed in must bring their own
// \r\n: the [RNS_FileList] header follows directly, so an unterminated last preset would swallow
// it into its value.
std::string presetFile(const std::string& presetLines, const std::string& rnsLines = "") {
  return "[PRESET]\r\n" + presetLines + "[RNS_FileList]\r\n" + rnsLines;
}

// The kind is cut by position, not by searching for "=": the last two characters, upper-cased, are
// the kind and what precedes them, trimmed, is the path. So "bar.sys=FILE" gives "LE" and
// "bar.sys=FI", which matches neither "=F" nor "=D", and a line of one character leaves an empty
// path.
TEST(PresetSteps, RnsLinesGiveKindAndPath) {
  struct Row {
    const char* line;
    const char* kind;
    const char* path;
  };
  const Row rows[] = {
      {R"(NT6XCORE\WINDOWS\SYSTEM32\drivers\foo.sys=f)", "=F",
       R"(NT6XCORE\WINDOWS\SYSTEM32\drivers\foo.sys)"},
      {R"( netdir =D)", "=D", "netdir"},
      {R"(bar.sys=FILE)", "LE", "bar.sys=FI"},
      {"x", "X", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    const RnsEntry e = parseRnsLine(r.line);
    EXPECT_EQ(e.kind, r.kind);
    EXPECT_EQ(e.relativePath, r.path);
  }
}

TEST(PresetSteps, OnlyEntriesInsideTheWorkspaceArePlaced) {
  struct Row {
    const char* path;
    bool inside;
  };
  // Depth counts, not just the presence of a name: NT6XCORE\..\..\x goes down one level and up
  // two, ending above the root. C:x.sys has no backslash after the drive and still leaves the
  // workspace, and an empty path names no entry at all.
  const Row rows[] = {
      {R"(NT6XCORE\WINDOWS\SYSTEM32\drivers\foo.sys)", true},
      {"netdir", true},
      {R"(..\outside.sys)", false},
      {R"(NT6XCORE\..\..\x)", false},
      {R"(C:\Windows\x.sys)", false},
      {R"(C:x.sys)", false},
      {R"(\abs\x.sys)", false},
      {"/abs/x.sys", false},
      {"", false},
  };
  for (const Row& r : rows) EXPECT_EQ(staysInWorkspace(r.path), r.inside) << r.path;

  struct Place {
    const char* kind;
    const char* path;
    const char* folder;
  };
  const Place places[] = {
      {"=F", R"(NT6XCORE\WINDOWS\SYSTEM32\drivers\foo.sys)",
       R"(T\NT6XCORE\WINDOWS\SYSTEM32\drivers\)"},
      {"=F", "foo.sys", R"(T\)"},
      {"=D", R"(NT6XCORE\WINDOWS\SYSTEM32\netdir)", R"(T\NT6XCORE\WINDOWS\SYSTEM32\)"},
      {"=D", R"(NT6XCORE\netdir\)", R"(T\NT6XCORE\)"},
      {"=D", "netdir", R"(T\)"},
      {"=D", "n", R"(T\)"},
  };
  for (const Place& p : places) EXPECT_EQ(parkingFolder("T", {p.kind, p.path}), p.folder) << p.path;
}

TEST(PresetSteps, QuestionsCarryTheirCaptionTextAndStyle) {
  struct Row {
    const char* name;
    std::function<void(MainForm&)> step;
    // One letter for each question, in the order asked: "yn" agrees to U+ support and then
    // declines the hidden kind. The second U+ question comes up because the first was answered
    // yes.
    const char* answers;
    Strings captions;
    Strings texts;
    std::vector<unsigned> styles;
  };
  const Row rows[] = {
      {"network",
       [](MainForm& f) { removeNetworkSupport(f, f.workRoot()); },
       "n",
       {"是否关闭X64_8PE网络支持？"},
       {"\r\r无需网络支持，请选“是(Y)”\r\r启用网络支持，请选“否(N)”\r\r"},
       {0x2124}},
      {"U+",
       [](MainForm& f) { chooseUPlus(f.stepContext(), f.state().choices); },
       "yn",
       {" 制作支持UltraISO USB_HDD+ V2的ISO？", "制作高端隐藏型U+ ISO？"},
       {"\r\r需要支持UltraISO U+，请选“是(Y)”\r\r用 于 量产或刻录光盘，请选“否(N)”\r\r",
        "\r\r高端隐藏型  请选“是(Y)”\r\r非隐藏型U+ 请选“否(N)”\r\r"},
       {0x2124, 0x2124}},
      {"key press",
       [](MainForm& f) { chooseKeyPress(f.stepContext()); },
       "n",
       {"问题"},
       {"是否关闭\r\r“Press any key to boot from CD/DVD...”\r\r这个功能？"},
       {0x2124}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    testkit::TempWorkspace ws;
    // One workspace serves all three rows. NULL makes the network question come up, the SYSWOW64
    // folder marks the NT6 PE as 64-bit, without which that question is skipped, and the U+ and
    // key-press presets are left out so that those are asked too.
    ws.write("SETTING.INI", presetFile("Remove network support=NULL\r\n"));
    ws.mkdir("NT6XCORE/WINDOWS/SYSWOW64");
    ws.write("MYCD/AXPE/BOOTFIX.BIN");
    PipelineRun run(ws, BuildTarget::BootmgrIso, r.answers);
    r.step(*run.form);
    Strings captions, texts;
    std::vector<unsigned> styles;
    // Other kinds of event share this list, so they are skipped. The three vectors grow together,
    // which keeps caption, text and style of one question at the same index and checks the order
    // of asking as well.
    for (const Recorded& e : run.frontEnd.events) {
      if (e.kind != Recorded::Kind::Question) continue;
      captions.push_back(e.caption);
      texts.push_back(e.text);
      styles.push_back(e.style);
    }
    EXPECT_EQ(captions, r.captions);
    EXPECT_EQ(texts, r.texts);
    EXPECT_EQ(styles, r.styles);
  }
}

// The rule on the value of "Support U+" (High-End Hidden preset to N): whether the question is
// asked (answered Yes) and whether U+ support follows.
TEST(PresetSteps, AnswerRuleOnPresetValues) {
  struct Row {
    const char* name;
    const char* setting;  // nullptr: no SETTING.INI
    bool asked;
    bool yes;
  };
  // The trimmed value is compared as a whole: a lone y in either case means yes, while "yes" and
  // "1" count as no without a question. Null in any case, an empty value, a missing key and a
  // missing file all lead to the question.
  const Row rows[] = {
      {"y with blanks", "Support U+=  y  \r\n", false, true},
      {"Y", "Support U+=Y\r\n", false, true},
      {"yes", "Support U+=yes\r\n", false, false},
      {"Yes", "Support U+=Yes\r\n", false, false},
      {"1", "Support U+=1\r\n", false, false},
      {"N", "Support U+=N\r\n", false, false},
      {"null", "Support U+=null\r\n", true, true},
      {"NuLl", "Support U+=NuLl\r\n", true, true},
      {"empty", "Support U+=\r\n", true, true},
      {"missing key", "Other=Y\r\n", true, true},
      {"no file", nullptr, true, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    testkit::TempWorkspace ws;
    // With a file present, the hidden preset is fixed to N, so the second question stays away. In
    // the row without a file both questions come, and the "n" of "yn" gives the same result, which
    // is why UPlusHidden is expected false throughout.
    if (r.setting)
      ws.write("SETTING.INI", presetFile(std::string(r.setting) + "High-End Hidden=N\r\n"));
    PipelineRun run(ws, BuildTarget::Grub4dosIso, "yn");
    chooseUPlus(run.form->stepContext(), run.form->state().choices);
    const Strings captions = run.questionCaptions();
    // The first caption is enough to tell whether U+ support was asked, since the row without a
    // file adds a second question. The empty test must come first, or the index would read past an
    // empty list.
    EXPECT_EQ(!captions.empty() && captions[0] == kSupportUPlusQuestion.caption, r.asked);
    EXPECT_EQ(run.form->state().choices.UPlusPlain, r.yes);
    EXPECT_FALSE(run.form->state().choices.UPlusHidden);
  }
}

TEST(PresetSteps, UPlusSetsOneFlagAndParksBootfix) {
  struct Row {
    const char* support;
    const char* hidden;
    bool bootfixPresent;
    bool uplusHidden, uplusPlain, parked;
  };
  // Without support the hidden preset has no effect: N with Y sets neither flag and leaves
  // BOOTFIX.BIN alone. With support exactly one flag is set. The last row shows that a missing
  // BOOTFIX.BIN is no failure: the flag is still set and nothing is parked.
  const Row rows[] = {
      {"N", "Y", true, false, false, false},
      {"Y", "Y", true, true, false, true},
      {"Y", "N", true, false, true, true},
      {"Y", "n", false, false, true, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.support) + r.hidden);
    testkit::TempWorkspace ws;
    ws.write("SETTING.INI", presetFile(std::string("Support U+=") + r.support +
                                       "\r\nHigh-End Hidden=" + r.hidden + "\r\n"));
    if (r.bootfixPresent) ws.write("MYCD/AXPE/BOOTFIX.BIN", "bootfix");
    PipelineRun run(ws, BuildTarget::BootmgrIso);
    chooseUPlus(run.form->stepContext(), run.form->state().choices);
    EXPECT_TRUE(run.questionCaptions().empty());
    EXPECT_EQ(run.form->state().choices.UPlusHidden, r.uplusHidden);
    EXPECT_EQ(run.form->state().choices.UPlusPlain, r.uplusPlain);
    EXPECT_EQ(ws.read("QIMPETEMP/mycd/axpe/BOOTFIX.BIN") == "bootfix", r.parked);
    // Parking is a move, not a copy: the file remains at home just when it was there to begin with
    // and was not parked.
    EXPECT_EQ(ws.exists("MYCD/AXPE/BOOTFIX.BIN"), r.bootfixPresent && !r.parked);
  }
}

TEST(PresetSteps, KeyPressChoiceParksOrProtectsBootfix) {
  // Yes means the prompt is turned off, so BOOTFIX.BIN leaves the image folder for the scratch
  // folder. No keeps it in place and makes it read-only.
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes);
    testkit::TempWorkspace ws;
    ws.write("SETTING.INI", presetFile(std::string("Press any key to boot from CD/DVD=") +
                                       (yes ? "y" : "n") + "\r\n"));
    ws.write("MYCD/AXPE/BOOTFIX.BIN", "bootfix");
    PipelineRun run(ws, BuildTarget::SetupldrIso);
    chooseKeyPress(run.form->stepContext());
    EXPECT_TRUE(run.questionCaptions().empty());
    EXPECT_EQ(ws.isFile("QIMPETEMP/mycd/axpe/BOOTFIX.BIN"), yes);
    EXPECT_EQ(ws.isFile("MYCD/AXPE/BOOTFIX.BIN"), !yes);
    if (!yes) {
      // The check before has shown that the file exists, so these are the attributes of a real
      // file. Just the read-only bit is tested; others may be set as well.
      const uint32_t attrs = platform::getAttributes(run.root + "MYCD\\AXPE\\BOOTFIX.BIN");
      EXPECT_TRUE(attrs & platform::kAttrReadOnly);
    }
  }
}

// The chosen image must not carry BOOTFIX.BIN: a move that fails (here the scratch folder's place
// is taken by a file) ends the build with a message naming the file, which stays where it was.
TEST(PresetSteps, ABootfixMoveThatFailsEndsTheBuildNamingTheFile) {
  struct Row {
    const char* name;
    const char* presets;
    std::function<void(MainForm&)> step;
  } rows[] = {
      {"key press turned off", "Press any key to boot from CD/DVD=Y\r\n",
       [](MainForm& f) { chooseKeyPress(f.stepContext()); }},
      {"U+", "Support U+=Y\r\nHigh-End Hidden=N\r\n",
       [](MainForm& f) { chooseUPlus(f.stepContext(), f.state().choices); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    testkit::TempWorkspace ws;
    ws.write("SETTING.INI", presetFile(r.presets));
    ws.write("MYCD/AXPE/BOOTFIX.BIN", "bootfix");
    // A plain file under the scratch folder's name keeps the folder from being created, so the
    // move has no destination and fails on its own, without a faked error.
    ws.write("QIMPETEMP", "a file where the scratch folder goes");
    PipelineRun run(ws, BuildTarget::SetupldrIso);
    EXPECT_EQ(testkit::exitCodeOfClose([&] { r.step(*run.form); }), 1);
    // Then the close names the file it found in the scratch folder's place and kept.
    const Strings messages = run.messages();
    // Stops here on a wrong count, because both messages are then read by index: first the reason
    // for ending the build, then what the close found.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "因无法移动MYCD\\AXPE\\BOOTFIX.BIN,程序不能继续！");
    EXPECT_NE(messages[1].find("QIMPETEMP：不是真正的文件夹"), std::string::npos) << messages[1];
    EXPECT_EQ(ws.read("MYCD/AXPE/BOOTFIX.BIN"), "bootfix");
  }
}

// A workspace with a 64-bit NT6 PE, a file outside it, and a list of every kind of entry.
struct NetworkWorkspace {
  // The second workspace holds a real file outside the first, so an entry that slipped through
  // would visibly move it.
  testkit::TempWorkspace ws, outside;
  explicit NetworkWorkspace(const std::string& answer) {
    ws.mkdir("NT6XCORE/WINDOWS/SYSWOW64");
    ws.write("NT6XCORE/WINDOWS/SYSTEM32/drivers/foo.sys", "foo");
    ws.write("NT6XCORE/WINDOWS/SYSTEM32/bar.sys", "bar");
    ws.write("NT6XCORE/WINDOWS/SYSTEM32/netcfg/net.inf", "net");
    ws.write("netdir/a.txt", "a");
    ws.write("NT6XCORE/victim.sys", "victim inside");
    outside.write("victim.sys", "victim outside");
    // Takes the last part of the outside root, so that ..\name\victim.sys can climb out of the
    // workspace and down into that neighbouring folder.
    const std::string outsideName = outside.root().substr(outside.root().find_last_of('/') + 1);
    // Lower-case kinds check that case is ignored. Four entries should move, or do nothing if
    // missing: foo.sys, netcfg, netdir and missing.sys. The =FILE line is no known kind, and the
    // last three are to be refused: a climb outside, a detour through "..", and an absolute path.
    ws.write("SETTING.INI", presetFile("Remove network support=" + answer + "\r\n",
                                       "NT6XCORE\\WINDOWS\\SYSTEM32\\drivers\\foo.sys=f\r\n"
                                       "NT6XCORE\\WINDOWS\\SYSTEM32\\bar.sys=FILE\r\n"
                                       "NT6XCORE\\WINDOWS\\SYSTEM32\\netcfg=D\r\n"
                                       "netdir=d\r\n"
                                       "NT6XCORE\\WINDOWS\\SYSTEM32\\missing.sys=F\r\n"
                                       "..\\" +
                                           outsideName +
                                           "\\victim.sys=F\r\n"
                                           "NT6XCORE\\..\\NT6XCORE\\victim.sys=F\r\n" +
                                           outside.winPath("victim.sys") + "=F\r\n"));
  }
};

TEST(PresetSteps, NetworkRemovalParksListedEntriesAndRefusesTraversal) {
  NetworkWorkspace n("y");
  PipelineRun run(n.ws, BuildTarget::DiskInstall);
  removeNetworkSupport(*run.form, run.root);
  EXPECT_TRUE(run.questionCaptions().empty());
  testkit::TempWorkspace& ws = n.ws;
  EXPECT_EQ(ws.read("QIMPETEMP/NT6XCORE/WINDOWS/SYSTEM32/drivers/foo.sys"), "foo");
  EXPECT_FALSE(ws.exists("NT6XCORE/WINDOWS/SYSTEM32/drivers/foo.sys"));
  EXPECT_EQ(ws.read("NT6XCORE/WINDOWS/SYSTEM32/bar.sys"), "bar");  // =FILE is no kind
  EXPECT_EQ(ws.read("QIMPETEMP/NT6XCORE/WINDOWS/SYSTEM32/netcfg/net.inf"), "net");
  EXPECT_EQ(ws.read("QIMPETEMP/netdir/a.txt"), "a");  // no backslash: right below the folder
  EXPECT_FALSE(ws.exists("netdir"));
  EXPECT_EQ(n.outside.read("victim.sys"), "victim outside");
  EXPECT_EQ(ws.read("NT6XCORE/victim.sys"), "victim inside");
  const Strings notes = run.notes();
  // One note for each refused path. NT6XCORE\..\NT6XCORE\victim.sys is among them although it
  // resolves back inside. The missing file and the =FILE line are passed over without a note.
  ASSERT_EQ(notes.size(), 3u);
  for (const std::string& note : notes) EXPECT_NE(note.find("refused"), std::string::npos) << note;
}

// Entries are judged and parked on their resolved path: a "." never sends a tree one level too
// deep, and an entry that resolves to a whole tree of the workspace is refused with a note.
TEST(PresetSteps, NetworkRemovalJudgesTheResolvedPath) {
  struct Row {
    const char* line;
    const char* parked;  // where the item must be found below the workspace, "" when refused
    const char* home;    // where it was
  };
  // The first five rows resolve to a main tree, the workspace itself or a place in the scratch
  // folder, whatever their case or trailing separators. The last three resolve to ordinary
  // entries, with "/" and doubled separators accepted. For refused rows, home is a file that would
  // vanish if the tree were moved.
  const Row rows[] = {
      {R"(NT6XCORE\.=D)", "", "NT6XCORE/WINDOWS/SYSTEM32/drivers/foo.sys"},
      {R"(nt6xcore\=D)", "", "NT6XCORE/WINDOWS/SYSTEM32/drivers/foo.sys"},
      {R"(.\MYCD=D)", "", "MYCD/AXPE/NTD.COM"},
      {R"(.=D)", "", "NT6XCORE/WINDOWS/SYSTEM32/drivers/foo.sys"},
      {R"(QIMPETEMP\x=D)", "", "NT6XCORE/WINDOWS/SYSTEM32/drivers/foo.sys"},
      {R"(NT6XCORE\WINDOWS\SYSTEM32\drivers\foo.sys\.=F)",
       "QIMPETEMP/NT6XCORE/WINDOWS/SYSTEM32/drivers/foo.sys",
       "NT6XCORE/WINDOWS/SYSTEM32/drivers/foo.sys"},
      {R"(NT6XCORE\WINDOWS\SYSTEM32\netcfg\.=D)",
       "QIMPETEMP/NT6XCORE/WINDOWS/SYSTEM32/netcfg/net.inf",
       "NT6XCORE/WINDOWS/SYSTEM32/netcfg/net.inf"},
      {"NT6XCORE/WINDOWS//SYSTEM32/./bar.sys=F", "QIMPETEMP/NT6XCORE/WINDOWS/SYSTEM32/bar.sys",
       "NT6XCORE/WINDOWS/SYSTEM32/bar.sys"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    NetworkWorkspace n("y");
    n.ws.write("MYCD/AXPE/NTD.COM", "ntd");
    // Replaces the list that NetworkWorkspace wrote, so that the single entry of this row accounts
    // for every move and note.
    n.ws.write("SETTING.INI",
               presetFile("Remove network support=y\r\n", std::string(r.line) + "\r\n"));
    PipelineRun run(n.ws, BuildTarget::DiskInstall);
    removeNetworkSupport(*run.form, run.root);
    const bool refused = std::string(r.parked).empty();
    EXPECT_EQ(n.ws.exists(r.home), refused);
    if (!refused) {
      EXPECT_TRUE(n.ws.isFile(r.parked));
    }
    // Taken literally, netcfg\. would have netcfg as its parent, and the folder would be parked at
    // netcfg\netcfg. These two paths catch that extra level.
    EXPECT_FALSE(n.ws.exists("QIMPETEMP/NT6XCORE/NT6XCORE"));
    EXPECT_FALSE(n.ws.exists("QIMPETEMP/NT6XCORE/WINDOWS/SYSTEM32/netcfg/netcfg"));
    const Strings notes = run.notes();
    ASSERT_EQ(notes.size(), refused ? 1u : 0u);
    if (refused) {
      EXPECT_NE(notes[0].find("refused"), std::string::npos) << notes[0];
    }
  }
}

TEST(PresetSteps, NetworkRemovalNeedsYesAnd64BitNt6) {
  {
    NetworkWorkspace n("n");
    PipelineRun run(n.ws, BuildTarget::DiskInstall);
    removeNetworkSupport(*run.form, run.root);
    EXPECT_TRUE(n.ws.isFile("NT6XCORE/WINDOWS/SYSTEM32/drivers/foo.sys"));
    // A no leaves no trace: not even an empty scratch folder is made.
    EXPECT_FALSE(n.ws.exists("QIMPETEMP"));
  }
  {
    NetworkWorkspace n("null");
    n.ws.remove("NT6XCORE/WINDOWS/SYSWOW64");  // neither read nor asked
    // The ready "y" makes a wrongly asked question harmful: it would be answered yes and foo.sys
    // would be parked, failing the last check too.
    PipelineRun run(n.ws, BuildTarget::DiskInstall, "y");
    removeNetworkSupport(*run.form, run.root);
    EXPECT_TRUE(run.questionCaptions().empty());
    EXPECT_TRUE(n.ws.isFile("NT6XCORE/WINDOWS/SYSTEM32/drivers/foo.sys"));
  }
}

}  // namespace
}  // namespace keldan
