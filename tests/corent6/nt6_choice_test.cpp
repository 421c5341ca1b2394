// The NT6 packaging choice on small workspaces: when it asks, what it records, what it moves.
#include <gtest/gtest.h>

#include "app/main_form.h"
#include "corent6/nt6_choice.h"
#include "support/journal.h"
#include "support/journal_text.h"
#include "tests/common/form_kit.h"
#include "tests/corent6/nt6_fixture.h"

namespace keldan {
namespace {

using namespace testkit;

// Runs the NT6 packaging choice on temporary workspaces and checks three things: the recorded
// questions, the mode in the form's state, and the files that moved. ChoiceRun does the whole run
// in its constructor, so its users only inspect the outcome. Tests that must alter the workspace
// between writing it and running the step set up the parts themselves. The last test skips the
// question, calls the move directly and reads its order from the journal.
struct ChoiceRun {
  TempWorkspace ws;
  RecordingFrontEnd fe;
  std::unique_ptr<MainForm> form;
  Snapshot before;

  // The snapshot is taken after the form is made and just before the step, so a difference found
  // later comes from the step alone. The answers are handed to the front end at the start, because
  // the question comes up inside this constructor.
  ChoiceRun(const Nt6TreeOptions& options, const std::string& answers) : fe(answers) {
    writeNt6Workspace(ws, options);
    form = makeForm(fe, ws);
    before = snapshotTree(ws.root());
    runNeizhint6wim(*form);
  }
  // Leaves out other events, so a message or a started process does not count as a question.
  std::vector<Recorded> questions() const {
    std::vector<Recorded> out;
    for (const Recorded& r : fe.events)
      if (r.kind == Recorded::Kind::Question) out.push_back(r);
    return out;
  }
};

// The value is inserted unchanged, so blanks around it reach the code that reads the setting.
std::string presetIni(const std::string& value) {
  return "[PRESET]\r\nAll-built-in NT6X PE=" + value + "\r\n";
}

TEST(Nt6Choice, AsksWithTheProductOfTheTree) {
  for (bool drivers : {false, true}) {
    Nt6TreeOptions options;
    // The config\drivers file is what makes the step call the tree Windows 8; without it the
    // phrase is Windows 7.
    options.configDrivers = drivers;
    ChoiceRun run(options, "n");
    const auto asked = run.questions();
    ASSERT_EQ(asked.size(), 1u);
    const std::string phrase = drivers ? "Windows 8 PE" : "Windows 7 PE";
    EXPECT_EQ(asked[0].caption, "创建为全内置型" + phrase + "？");
    EXPECT_EQ(asked[0].text, nt6QuestionText(phrase));
    EXPECT_EQ(asked[0].style, 0x24u);
    // No: external, recorded before the question; nothing moves.
    EXPECT_EQ(run.form->state().choices.ModeNt6x, Nt6Packaging::External);
    EXPECT_TRUE(compareSnapshots(run.before, snapshotTree(run.ws.root())).empty());
  }
}

TEST(Nt6Choice, PresetDecidesWithoutAsking) {
  // Blanks and letter case do not matter, so " y " and "Y" both choose the built-in layout. The
  // value has to be that single letter, though: "YES" ends as External, just like "N", and also
  // without a question.
  const struct {
    const char* value;
    Nt6Packaging mode;
  } cases[] = {{" y ", Nt6Packaging::AllBuiltIn},
               {"Y", Nt6Packaging::AllBuiltIn},
               {"N", Nt6Packaging::External},
               {"YES", Nt6Packaging::External}};
  for (const auto& c : cases) {
    Nt6TreeOptions options;
    options.settingIni = presetIni(c.value);
    ChoiceRun run(options, "");
    EXPECT_TRUE(run.questions().empty()) << c.value;
    EXPECT_EQ(run.form->state().choices.ModeNt6x, c.mode) << c.value;
    // OUTPART.INI serves as the sign of the move: it is in the tree exactly when the preset chose
    // the built-in layout.
    EXPECT_EQ(run.ws.isFile(R"(NT6XCORE\AXPE\NT6X\OUTPART.INI)"),
              c.mode == Nt6Packaging::AllBuiltIn)
        << c.value;
  }
}

// The word null counts as no preset, so the question is asked and its answer decides.
TEST(Nt6Choice, PresetNullAsks) {
  Nt6TreeOptions options;
  options.settingIni = presetIni("null");
  ChoiceRun run(options, "y");
  EXPECT_EQ(run.questions().size(), 1u);
  EXPECT_EQ(run.form->state().choices.ModeNt6x, Nt6Packaging::AllBuiltIn);
}

TEST(Nt6Choice, WithoutConfigSystemNothingHappens) {
  TempWorkspace ws;
  writeNt6Workspace(ws);
  ws.remove(R"(NT6XCORE\WINDOWS\SYSTEM32\config\system)");
  const Snapshot before = snapshotTree(ws.root());
  // The waiting answer would choose the built-in layout, so a question asked by mistake would show
  // in the events, the mode and the tree.
  RecordingFrontEnd fe("y");
  auto form = makeForm(fe, ws);
  runNeizhint6wim(*form);
  EXPECT_TRUE(fe.events.empty());
  EXPECT_EQ(form->state().choices.ModeNt6x, Nt6Packaging::Undecided);
  EXPECT_TRUE(compareSnapshots(before, snapshotTree(ws.root())).empty());
}

// The default options write no INST_NET.INI, so the three network packages MSI, OPERA and THUNDER
// have to stay on the medium.
TEST(Nt6Choice, AllBuiltInMovesWithoutNetworkPackages) {
  ChoiceRun run({}, "y");
  EXPECT_EQ(run.form->state().choices.ModeNt6x, Nt6Packaging::AllBuiltIn);
  const auto diff = compareSnapshots(run.before, snapshotTree(run.ws.root()));
  const std::vector<std::string> moved = {"NT6X/OUTPART.INI",
                                          "NT6X/PROGS/TOOLS.7Z",
                                          "PE_NVS/NWIM/A.WIM",
                                          "PE_NVS/PIC/BACK.JPG",
                                          "PE_NVS/SWIM/256MB+/EXTEND.WIM",
                                          "PE_NVS/SWIM/256MB+/ACRONIS.WIM",
                                          "PE_NVS/SWIM/380MB+/ACRONIS.WIM",
                                          "PE_NVS/SWIM/256MB+/AIDA64.WIM",
                                          "PE_NVS/SWIM/256MB+/BC.WIM",
                                          "PE_NVS/SWIM/256MB+/PARTASSIST.WIM",
                                          "PE_NVS/SWIM/380MB+/OFFICE2003.WIM",
                                          "PE_NVS/SWIM/380MB+/MINIOFFICE.WIM",
                                          "PE_NVS/SWIM/380MB+/UNISPIM5.WIM"};
  for (const std::string& rel : moved) {
    // Both places are checked, because a copy that leaves the source behind would pass the second
    // check alone.
    EXPECT_FALSE(run.ws.exists("MYCD/AXPE/" + rel)) << rel;
    EXPECT_TRUE(run.ws.isFile("NT6XCORE/AXPE/" + rel)) << rel;
  }
  // The boot files stay on the medium; so do the packages the list does not name.
  for (const char* rel : {"NT6X/BOOT.SDI", "NT6X/PELOAD", "PE_NVS/OUTPART.WIM", "PE_NVS/MSI.7Z",
                          "PE_NVS/OPERA.7Z", "PE_NVS/THUNDER.7Z", "PE_NVS/SWIM/256MB+/OTHER.WIM"}) {
    EXPECT_TRUE(run.ws.isFile(std::string("MYCD/AXPE/") + rel)) << rel;
    EXPECT_FALSE(run.ws.exists(std::string("NT6XCORE/AXPE/") + rel)) << rel;
  }
  const Snapshot nt6x = snapshotTree(run.ws.hostPath("MYCD/AXPE/NT6X"));
  // The two entries are BOOT.SDI and PELOAD; a third would mean that part of the program list or
  // PROGS was left behind.
  EXPECT_EQ(nt6x.size(), 2u);
}

TEST(Nt6Choice, AllBuiltInIntoExistingFoldersWithNetworkPackages) {
  Nt6TreeOptions options;
  // INST_NET.INI in the tree adds the network packages to the move, the reverse of the test above.
  options.instNet = true;
  TempWorkspace ws;
  writeNt6Workspace(ws, options);
  // With this file the target folder exists before the move, so the packages have to be merged
  // into it. Replacing the folder would lose KEEP.TXT, which is checked below.
  ws.write(R"(NT6XCORE\AXPE\PE_NVS\KEEP.TXT)", "keep");
  RecordingFrontEnd fe("y");
  auto form = makeForm(fe, ws);
  runNeizhint6wim(*form);
  EXPECT_TRUE(ws.isFile("NT6XCORE/AXPE/NT6X/OUTPART.INI"));
  EXPECT_TRUE(ws.isFile("NT6XCORE/AXPE/PE_NVS/NWIM/A.WIM"));
  EXPECT_TRUE(ws.isFile("NT6XCORE/AXPE/PE_NVS/KEEP.TXT"));
  for (const char* name : {"MSI.7Z", "OPERA.7Z", "THUNDER.7Z"}) {
    EXPECT_TRUE(ws.isFile(std::string("NT6XCORE/AXPE/PE_NVS/") + name)) << name;
    EXPECT_FALSE(ws.exists(std::string("MYCD/AXPE/PE_NVS/") + name)) << name;
  }
  EXPECT_TRUE(ws.isFile("MYCD/AXPE/NT6X/BOOT.SDI"));
  EXPECT_TRUE(ws.isFile("MYCD/AXPE/NT6X/PELOAD"));
}

// The program images go into the tree in the workspace's fixed order, as the journal records it.
TEST(Nt6Choice, AllBuiltInMovesTheProgramImagesInTheirOrder) {
  TempWorkspace ws;
  writeNt6Workspace(ws, {});
  // The journal starts only after the workspace is written, so it holds the moves and not the
  // setup, and it is stopped before its file is read.
  ASSERT_TRUE(startJournal(ws.winPath()));
  moveNt6AllBuiltIn(ws.winPath());
  stopJournal();
  std::vector<std::string> moved;
  // Moves of other packages are skipped, so the test fixes only the order among the SWIM images.
  for (const JournalEntry& e : parseJournal(ws.read("QIMPETEMP/KELDAN.JNL")).entries)
    if (e.op == JournalOp::Move && e.from.find("\\SWIM\\") != std::string::npos)
      moved.push_back(e.from);
  const std::string swim = R"(MYCD\AXPE\PE_NVS\SWIM\)";
  // The order goes by program and not by folder: ACRONIS.WIM is taken from 256MB+ and then from
  // 380MB+ before AIDA64.WIM from 256MB+ follows. The paths are relative to the work root.
  EXPECT_EQ(moved, (std::vector<std::string>{
                       swim + R"(256MB+\EXTEND.WIM)", swim + R"(256MB+\ACRONIS.WIM)",
                       swim + R"(380MB+\ACRONIS.WIM)", swim + R"(256MB+\AIDA64.WIM)",
                       swim + R"(256MB+\BC.WIM)", swim + R"(256MB+\PARTASSIST.WIM)",
                       swim + R"(380MB+\OFFICE2003.WIM)", swim + R"(380MB+\MINIOFFICE.WIM)",
                       swim + R"(380MB+\UNISPIM5.WIM)"}));
}

}  // namespace
}  // namespace keldan
