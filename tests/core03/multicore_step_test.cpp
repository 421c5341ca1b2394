// The multi-core step on a small workspace: the question, the moves, the save and the refusals.
#include "core03/multicore_step.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/core03/core03_fixture.h"

namespace keldan {
namespace {

using core03test::FormOnWorkspace;
using core03test::golden;
using testkit::Recorded;

// Runs addMultiCoreSupport on a small workspace and compares the files before and after. After a
// yes the originals are parked in QIMPETEMP, TXTSETUP.SIF is patched and the 03PEMUC files have
// moved into the core and MYCD\AXPE; a no changes nothing. A refusal closes the form with exit
// code 1, and the close puts the backups back. A preset in SETTING.INI can answer in place of the
// user. The names below are the files that must leave 03PEMUC on success and still be there after
// a refused edit.
const char* const kMultiCoreNames[] = {"HALAPIC.DLL",  "HALMACPI.DLL", "HALMPS.DLL",
                                       "NTKRNLMP.EXE", "PROCESSR.SYS", "PXE_WIM.BIN",
                                       "SETUPLDR.BIN"};

// The two texts differ only in the clause about 128MB of memory, which sits before the shared
// tail. Most line breaks are a lone \r, and the comparison is exact, so they can't be turned into
// \n.
TEST(MultiCoreQuestion, TextWithAndWithoutTheMemoryNote) {
  const std::string tail =
      "。\r\r启用多核CPU支持之后，由于要向核心追加一些文\r件，这会使常规03PE需要更多物理内存才能启动。"
      "\r\r---------------------------------------------------\r\r"
      "        点击“是(Y)”启用多核CPU支持；\r\r点击“否(N)”保持默认状态；";
  EXPECT_EQ(
      multiCoreQuestionText(true),
      "\r\r常规03PE默认在多核CPU或单核CPU计算机上只能\r使用一核，128MB物理内存即可启动" + tail);
  EXPECT_EQ(multiCoreQuestionText(false),
            "\r\r常规03PE默认在多核CPU或单核CPU计算机上只能\r使用一核" + tail);
}

// Either USB3 driver file is enough to drop the memory note; both together give the same text as
// one.
TEST(AddMultiCoreSupport, QuestionCarriesTheNoteOnlyWithoutUsb3Files) {
  struct Case {
    std::vector<std::string> usb3Files;
    bool note;
  } cases[] = {
      {{}, true},
      {{"RUSB3HUB.SYS"}, false},
      {{"USBFILT.SYS"}, false},
      {{"RUSB3HUB.SYS", "USBFILT.SYS"}, false},
  };
  for (const Case& c : cases) {
    testkit::TempWorkspace ws;
    core03test::write03peWorkspace(ws);
    // The file holds just the default "x": its presence under DRIVERS decides, not its content.
    for (const auto& name : c.usb3Files) ws.write("03PECORE/WXPE/SYSTEM32/DRIVERS/" + name);
    // Taken before the form opens, so the comparison at the end also shows that opening it changes
    // nothing in the tree.
    const auto before = testkit::snapshotTree(ws.root());
    FormOnWorkspace f(ws, testkit::emptyToolStore(), "n");
    EXPECT_EQ(testkit::exitCodeOfClose([&] { addMultiCoreSupport(f.form->stepContext()); }), -1);
    // Stops the test unless there is exactly one event, since events[0] is read next. It also
    // shows that no message or close was recorded.
    ASSERT_EQ(f.frontEnd.events.size(), 1u);
    const Recorded& q = f.frontEnd.events[0];
    EXPECT_EQ(q.kind, Recorded::Kind::Question);
    EXPECT_EQ(q.caption, "是否启用常规03PE多核CPU支持？");
    EXPECT_EQ(q.style, 0x24u);
    EXPECT_EQ(q.text, multiCoreQuestionText(c.note));
    // "No" leaves the workspace alone.
    EXPECT_TRUE(testkit::compareSnapshots(before, testkit::snapshotTree(ws.root())).empty());
  }
}

TEST(AddMultiCoreSupport, YesPatchesMovesAndParks) {
  testkit::TempWorkspace ws;
  core03test::write03peWorkspace(ws);
  FormOnWorkspace f(ws, testkit::emptyToolStore(), "y");
  EXPECT_EQ(testkit::exitCodeOfClose([&] { addMultiCoreSupport(f.form->stepContext()); }), -1);

  EXPECT_EQ(ws.read("03PECORE/WXPE/TXTSETUP.SIF"), golden("txtsetup_patched.sif"));
  // A backup's name drops the extension and adds "one", and it holds the bytes from before the
  // patch.
  EXPECT_EQ(ws.read("QIMPETEMP/TXTSETUPone"), golden("txtsetup_lower.sif"));
  EXPECT_EQ(ws.read("QIMPETEMP/PXE_WIMone"), "pxe wim original");
  EXPECT_EQ(ws.read("QIMPETEMP/SETUPLDRone"), "setupldr original");
  for (const char* name : {"HALAPIC.DLL", "HALMACPI.DLL", "HALMPS.DLL", "NTKRNLMP.EXE"})
    EXPECT_EQ(ws.read(std::string("03PECORE/WXPE/SYSTEM32/") + name),
              std::string("multi-core ") + name);
  // PROCESSR.SYS is the one core file that goes to DRIVERS; the four above go straight into
  // SYSTEM32.
  EXPECT_EQ(ws.read("03PECORE/WXPE/SYSTEM32/DRIVERS/PROCESSR.SYS"), "multi-core PROCESSR.SYS");
  EXPECT_EQ(ws.read("MYCD/AXPE/PXE_WIM.BIN"), "multi-core PXE_WIM.BIN");
  EXPECT_EQ(ws.read("MYCD/AXPE/SETUPLDR.BIN"), "multi-core SETUPLDR.BIN");
  // The files are moved, not copied, so none may remain at the source.
  for (const char* name : kMultiCoreNames) EXPECT_FALSE(ws.exists(std::string("03PEMUC/") + name));
}

// For a yes, blanks around the value and its case don't matter; "n" and "no" both refuse. "NULL"
// counts as no decision, so the question appears and the scripted "y" enables the support.
TEST(AddMultiCoreSupport, PresetDecidesWithoutAsking) {
  struct Case {
    const char* value;
    bool asks;
    bool enabled;
  } cases[] = {{" y ", false, true}, {"Y", false, true},   {"n", false, false},
               {"no", false, false}, {"NULL", true, true}, {"", true, true}};
  for (const Case& c : cases) {
    testkit::TempWorkspace ws;
    core03test::write03peWorkspace(ws);
    ws.write("SETTING.INI",
             std::string("[PRESET]\r\nGeneric 03PE multi-core CPU support=") + c.value + "\r\n");
    // The answer is "y" in every case, so a preset of "n" that still led to asking would enable
    // the support and fail below.
    FormOnWorkspace f(ws, testkit::emptyToolStore(), "y");
    EXPECT_EQ(testkit::exitCodeOfClose([&] { addMultiCoreSupport(f.form->stepContext()); }), -1);
    EXPECT_EQ(f.frontEnd.texts(Recorded::Kind::Question).size(), c.asks ? 1u : 0u) << c.value;
    // The parked TXTSETUP.SIF is the sign that the step went ahead.
    EXPECT_EQ(ws.exists("QIMPETEMP/TXTSETUPone"), c.enabled) << c.value;
  }
}

// The workspace's changes apart from the scratch folder, whose removal runs in its own process.
std::vector<std::string> changesOutsideScratch(const testkit::Snapshot& before,
                                               const std::string& root) {
  std::vector<std::string> diff = testkit::compareSnapshots(before, testkit::snapshotTree(root));
  // A difference reads like "missing QIMPETEMP/TXTSETUPone", so searching for the folder name also
  // drops whatever lies below it.
  diff.erase(std::remove_if(diff.begin(), diff.end(),
                            [](const std::string& d) { return d.find("QIMPETEMP") != d.npos; }),
             diff.end());
  return diff;
}

// A TXTSETUP.SIF the edit refuses: the repair message, nothing saved, and the close puts every
// backup back (the multi-core files never left 03PEMUC, so the backups must not wait for them).
TEST(AddMultiCoreSupport, UnpatchableFileGivesTheRepairMessageAndTheWorkspaceComesBack) {
  // The last text begins with a NUL, so its length of 16 is given explicitly; built from the
  // literal alone the string would end before its first byte.
  const std::string cases[] = {
      "[BUSEXTENDERS.LOAD]\r\n[HARDWAREIDSDATABASE]\r\n[HAL]\r\nMPS_UP=HAL.DLL\r\n",
      "[VERSION]\r\n[BUSEXTENDERS.LOAD]\r\n[HARDWAREIDSDATABASE]\r\n[HAL]\r\nMPS_UP=HAL.DLL\r\n"
      "ACPIAPIC_MP=HALAACPI.DLL,2,HAL.DLL\r\n",  // the MPS_MP line is missing
      std::string("\x00\xFF\xFE garbage \x81\r\r\n", 16),
  };
  for (const std::string& unpatchable : cases) {
    testkit::TempWorkspace ws;
    core03test::write03peWorkspace(ws);
    ws.write("03PECORE/WXPE/TXTSETUP.SIF", unpatchable);
    // Taken after the unpatchable text is in place, so the close has to bring back that text and
    // not the golden one.
    const auto before = testkit::snapshotTree(ws.root());
    FormOnWorkspace f(ws, testkit::emptyToolStore(), "y");
    EXPECT_EQ(testkit::exitCodeOfClose([&] { addMultiCoreSupport(f.form->stepContext()); }), 1);
    EXPECT_TRUE(core03test::hasMessage(
        f.frontEnd, "发现TXTSETUP.SIF配置不当或多核CPU支持文件不完整，必须修复！"));
    EXPECT_TRUE(core03test::wasClosed(f.frontEnd));
    EXPECT_EQ(ws.read("03PECORE/WXPE/TXTSETUP.SIF"), unpatchable);
    for (const char* name : kMultiCoreNames)
      EXPECT_TRUE(ws.exists(std::string("03PEMUC/") + name)) << name;
    EXPECT_EQ(changesOutsideScratch(before, ws.root()), std::vector<std::string>{});
    // No backup was kept back: the close removed the scratch folder as usual.
    EXPECT_EQ(f.frontEnd.texts(Recorded::Kind::Message).size(), 1u);
  }
}

// One absent file out of the set is enough to refuse, with the same message as a bad TXTSETUP.SIF.
TEST(AddMultiCoreSupport, MissingMultiCoreFileGivesTheRepairMessage) {
  testkit::TempWorkspace ws;
  core03test::write03peWorkspace(ws);
  ws.remove("03PEMUC/SETUPLDR.BIN");
  FormOnWorkspace f(ws, testkit::emptyToolStore(), "y");
  EXPECT_EQ(testkit::exitCodeOfClose([&] { addMultiCoreSupport(f.form->stepContext()); }), 1);
  EXPECT_TRUE(core03test::hasMessage(
      f.frontEnd, "发现TXTSETUP.SIF配置不当或多核CPU支持文件不完整，必须修复！"));
}

TEST(AddMultiCoreSupport, FailedBackupClosesWithoutMessage) {
  testkit::TempWorkspace ws;
  core03test::write03peWorkspace(ws);
  // Without the original there is nothing to back up, and the step closes with code 1 before any
  // message is shown.
  ws.remove("MYCD/AXPE/PXE_WIM.BIN");
  FormOnWorkspace f(ws, testkit::emptyToolStore(), "y");
  EXPECT_EQ(testkit::exitCodeOfClose([&] { addMultiCoreSupport(f.form->stepContext()); }), 1);
  EXPECT_TRUE(f.frontEnd.texts(Recorded::Kind::Message).empty());
  EXPECT_TRUE(core03test::wasClosed(f.frontEnd));
}

TEST(AddMultiCoreSupport, CloseTimeRestorePutsEverythingBack) {
  testkit::TempWorkspace ws;
  core03test::write03peWorkspace(ws);
  const auto before = testkit::snapshotTree(ws.root());
  FormOnWorkspace f(ws, testkit::emptyToolStore(), "y");
  // Called without exitCodeOfClose because a yes on a complete workspace returns normally; the
  // close under test is the explicit one on the next line.
  addMultiCoreSupport(f.form->stepContext());
  EXPECT_EQ(testkit::exitCodeOfClose([&] { f.form->close(); }), 1);
  // Covers both directions of the moves: the originals are back in the core and MYCD\AXPE, and the
  // multi-core files are back in 03PEMUC.
  EXPECT_EQ(changesOutsideScratch(before, ws.root()), std::vector<std::string>{});
}

}  // namespace
}  // namespace keldan
