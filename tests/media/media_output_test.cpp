// The media-output stage with stand-ins for the sibling programs: the hand-off command and what
// is placed for it, the UD flow with the NT6X images, the follow-up and the launcher's names, and
// the bounded wait for the scratch folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "core03/pe03_put_back.h"
#include "media/handoff_plan.h"
#include "media/media_output.h"
#include "media/nt6x_text.h"
#include "media/ud_followup.h"
#include "support/unfinished_outputs.h"
#include "tests/media/media_fixture.h"

namespace keldan {
namespace {

using testkit::Recorded;

class MediaOutput : public ::testing::Test, public testkit::MediaFixture {
 protected:
  // The restore before the UD hand-off undoes the multi-core step, as in the program.
  void SetUp() override {
    register03pePutBacks();
    ws.write("MYCD/AXPE/NTD.COM", "ntd");
    ws.write("MYCD/AXPE/VBE/DIGSELECT.LST4UD", "ud menu");
    ws.write("MYCD/AXPE/VBE/bootpe", "ud boot");
    ws.mkdir("QIMPETEMP");
    setTools({{"cdimage", testkit::fakeOscdimg(log, 0)},
              {"cdimagex64", testkit::fakeOscdimg(log, 0)},
              {"nt6uj", std::string(4096, 'Z')},
              {"bbif", std::string(4096, 'B')},
              {"mkisofs", "#!/bin/sh\n"},
              {"cygwin1", "cygwin1"}});
  }

  // MORVANT.EXE logs its words and the scratch folder's files; `extra` is more of its script.
  void sibling(const std::string& extra = "") {
    ws.write("MYCD/AXPE/MORVANT.EXE",
             testkit::siblingStandIn(
                 "MORVANT.EXE", log, ws.root(),
                 "(cd \"$root/QIMPETEMP\" && find . -type f | LC_ALL=C sort | tr '\\n' ' ') >> '" +
                     log + "'\necho >> '" + log + "'\n" + extra));
    chmodX("MYCD/AXPE/MORVANT.EXE");
    ws.write("OVN_UD.exe", testkit::siblingStandIn("OVN_UD.exe", log, ws.root()));
    chmodX("OVN_UD.exe");
  }

  void chmodX(const std::string& rel) {
    std::system(("chmod +x '" + ws.hostPath(rel) + "'").c_str());
  }

  int run(unsigned waitSeconds = 600) {
    return testkit::exitCodeOfClose([&] { runMediaOutput(MediaOutputTimings{waitSeconds}); });
  }

  // The log once it holds `lines` lines (the launcher runs detached).
  std::string logWithLines(size_t lines) {
    std::string text;
    for (int i = 0; i < 100; ++i) {
      text = readLog();
      if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= lines) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return text;
  }
};

TEST_F(MediaOutput, HandOffWordsAndWhatIsPlacedForThem) {
  struct Case {
    BuildTarget target;
    bool plain, hidden;
    const char* words;
    const char* scratchFiles;
    bool ujMarker;
  } cases[] = {
      {BuildTarget::DiskInstall, false, false, "", "", false},
      {BuildTarget::Grub4dosIso, false, false, " extocdqimpegrub",
       "./cygwin1.dll ./mkisofs.exe ./mycd/axpe/vbe/BOOTPE ./mycd/axpe/vbe/DIGSELECT.LST4UD ./oscdimg.exe ",
       false},
      {BuildTarget::BootmgrIso, true, false, " extocdqimpe ultraisoudunhide",
       "./b.bif ./mycd/axpe/vbe/BOOTPE ./mycd/axpe/vbe/DIGSELECT.LST4UD ./oscdimg.exe ", false},
      {BuildTarget::BootmgrIso, false, true, " extocdqimpe ultraisoud nt6xnz",
       "./b.bif ./oscdimg.exe ", true},
  };
  sibling();
  for (const Case& c : cases) {
    SCOPED_TRACE(wordOf(c.target) + c.words);
    std::remove(log.c_str());
    if (ws.exists("MYCD/AXPE/ZZZZZZZZ_DIRER")) ws.remove("MYCD/AXPE/ZZZZZZZZ_DIRER");
    if (ws.exists("QIMPETEMP")) ws.remove("QIMPETEMP");
    ws.mkdir("QIMPETEMP");
    ws.write("MYCD/AXPE/VBE/DIGSELECT.LST4UD", "ud menu");
    ws.write("MYCD/AXPE/VBE/bootpe", "ud boot");
    front.events.clear();
    testkit::checkTarget(form(), c.target);
    form().state().choices.UPlusPlain = c.plain;
    form().state().choices.UPlusHidden = c.hidden;

    EXPECT_EQ(run(), -1);
    const std::string command = form().state().AxpeDir + "MORVANT.EXE" + c.words;
    EXPECT_EQ(commands(), std::vector<std::string>{command});
    EXPECT_EQ(readLog(), std::string("MORVANT.EXE") + (*c.words ? c.words : " ") + "\n" +
                             c.scratchFiles + "\n");
    EXPECT_EQ(
        ws.read(std::string(
            "MYCD/AXPE/ZZZZZZZZ_DIRER/我只占4KB空间/安装为UJ时必备/不要删除/Z/Z/Z/ZZZZZZZZ.ZZZ")),
        c.ujMarker ? std::string(4096, 'Z') : "");
    EXPECT_EQ(front.kinds(), (std::vector<std::string>{"minimise", "process", "end"}));
  }
}

TEST_F(MediaOutput, UdRunWithExternalNt6MakesBothImagesAndPutsMycdTogether) {
  testkit::writeUdTree(ws, false);
  ws.write("MYCD/AXPE/PE_NVS/PIC/B.JPG", "pic");
  sibling("rm -rf \"$root/QIMPETEMP\"\necho image > Mini_DirER+DOS.ISO\n");
  testkit::checkTarget(form(), BuildTarget::UdDisk);
  form().state().UdReady = true;
  form().state().choices.ModeNt6x = Nt6Packaging::External;
  testkit::Snapshot before = testkit::snapshotTree(ws.root());

  EXPECT_EQ(run(), -1);
  const std::vector<std::string> cmds = commands();
  ASSERT_EQ(cmds.size(),
            7u);  // two images, the marker removal, the hand-off, two removals, the launcher
  const std::string w = form().workRoot();
  EXPECT_EQ(cmds[3], w + "MYCD\\AXPE\\MORVANT.EXE extocdqimpe fbtoolud");
  EXPECT_EQ(cmds[4], "cmd /c RD /S /Q \"" + w + "direrNT6Xcd2\"");
  EXPECT_EQ(cmds[5], "cmd /c RD /S /Q \"" + w + "direrNT6Xcd1\"");
  EXPECT_EQ(cmds[6], "OVN_UD.exe Power_DirER.ISO QIM_NT6X.ISO NT6XOUT.ISO");
  EXPECT_EQ(form().state().AxpeDir, "Power_DirER.ISO QIM_NT6X.ISO NT6XOUT.ISO");
  EXPECT_NE(logWithLines(5).find("OVN_UD.exe Power_DirER.ISO QIM_NT6X.ISO NT6XOUT.ISO\n"),
            std::string::npos);
  EXPECT_EQ(ws.read("QIM_NT6X.ISO"),
            "./AXPE/N6X\n./AXPE/NT6X/BOOT.SDI\n./AXPE/NT6X/NT6X.WIM\n./AXPE/NT6X/PELOAD\n");
  EXPECT_TRUE(ws.isFile("Power_DirER.ISO"));

  ASSERT_TRUE(waitGone("direrNT6Xcd1"));
  ASSERT_TRUE(waitGone("direrNT6Xcd2"));
  // MYCD is whole: the lasting changes are the UD marker, the deleted NT6X.WIM and the images.
  std::vector<std::string> changes =
      testkit::compareSnapshots(before, testkit::snapshotTree(ws.root()));
  std::vector<std::string> expected = {
      "added MYCD/AXPE/ZZZZZZZZ_DIRER",
      "added MYCD/AXPE/ZZZZZZZZ_DIRER/我只占4KB空间",
      "added MYCD/AXPE/ZZZZZZZZ_DIRER/我只占4KB空间/安装为UD时必备",
      "added MYCD/AXPE/ZZZZZZZZ_DIRER/我只占4KB空间/安装为UD时必备/不要删除",
      "added MYCD/AXPE/ZZZZZZZZ_DIRER/我只占4KB空间/安装为UD时必备/不要删除/Z",
      "added MYCD/AXPE/ZZZZZZZZ_DIRER/我只占4KB空间/安装为UD时必备/不要删除/Z/Z",
      "added MYCD/AXPE/ZZZZZZZZ_DIRER/我只占4KB空间/安装为UD时必备/不要删除/Z/Z/Z",
      "added MYCD/AXPE/ZZZZZZZZ_DIRER/我只占4KB空间/安装为UD时必备/不要删除/Z/Z/Z/ZZZZZZZZ.ZZZ",
      "added NT6XOUT.ISO",
      "added Power_DirER.ISO",
      "added QIM_NT6X.ISO",
      "missing MYCD/AXPE/NT6X/NT6X.WIM",
      "missing QIMPETEMP"};
  std::sort(changes.begin(), changes.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(changes, expected);
  EXPECT_EQ(form().window().progress(), 100);
  EXPECT_TRUE(front.texts(Recorded::Kind::Message).empty());
}

// The UD sibling program removes the scratch folder: what the build still had parked there (a
// network file set aside, the multi-core backup of TXTSETUP.SIF) is home before it runs.
TEST_F(MediaOutput, UdHandOffPutsParkedEntriesHomeBeforeTheSiblingRemovesTheScratchFolder) {
  testkit::writeUdTree(ws, false);
  ws.write("QIMPETEMP/NT6XCORE/WINDOWS/SYSTEM32/DRIVERS/NETADAPT.SYS", "network driver");
  ws.write("QIMPETEMP/TXTSETUPone", "original sif");
  ws.write("03PECORE/WXPE/TXTSETUP.SIF", "patched sif");
  ws.mkdir("03PEMUC");
  sibling("rm -rf \"$root/QIMPETEMP\"\n");
  testkit::checkTarget(form(), BuildTarget::UdDisk);
  form().state().UdReady = true;
  form().state().choices.ModeNt6x = Nt6Packaging::External;

  EXPECT_EQ(run(), -1);
  EXPECT_EQ(ws.read("NT6XCORE/WINDOWS/SYSTEM32/DRIVERS/NETADAPT.SYS"), "network driver");
  EXPECT_EQ(ws.read("03PECORE/WXPE/TXTSETUP.SIF"), "original sif");
  EXPECT_TRUE(front.texts(Recorded::Kind::Message).empty());
}

// The UD sibling program removes the scratch folder before it ends: the NT6X folder it must not
// see waits in a work tree instead, and comes back whole, also when no NT6X image was made (no N6X)
// and the whole folder sat out the sibling's run.
TEST_F(MediaOutput, TheNt6xFolderOutlivesTheSiblingRemovingTheScratchFolder) {
  for (bool withImages : {false, true}) {
    SCOPED_TRACE(withImages ? "NT6X image made" : "no NT6X image");
    for (const char* rel : {"MYCD", "QIM_NT6X.ISO", "QIMPETEMP"})
      if (ws.exists(rel)) ws.remove(rel);
    SetUp();  // a new form: the follow-up leaves the launcher's list in AxpeDir
    testkit::writeUdTree(ws, false);
    if (!withImages) ws.remove("MYCD/AXPE/N6X");
    sibling("rm -rf \"$root/QIMPETEMP\"\n");
    testkit::checkTarget(form(), BuildTarget::UdDisk);
    form().state().UdReady = true;
    form().state().choices.ModeNt6x = Nt6Packaging::AllBuiltIn;

    EXPECT_EQ(run(), -1);
    ASSERT_TRUE(waitGone("direrNT6Xcd1"));
    ASSERT_TRUE(waitGone("direrNT6Xcd2"));
    for (const char* f : {"BOOT.SDI", "PELOAD", "OUTPART.INI"})
      EXPECT_EQ(ws.read(std::string("MYCD/AXPE/NT6X/") + f), f) << f;
    EXPECT_EQ(ws.isFile("QIM_NT6X.ISO"), withImages);
  }
}

TEST_F(MediaOutput, ScratchFolderThatNeverGoesIsReportedAndTheFollowUpGoesOn) {
  testkit::writeUdTree(ws, false);
  // Leaves the scratch folder; says where the rest of the NT6X folder is while it runs.
  sibling("[ -e \"$root/MYCD/AXPE/NT6X\" ] || echo NT6X out of MYCD >> '" + log +
          "'\nls \"$root/direrNT6Xcd2/AXPE/NT6X\" >> '" + log + "'\n");
  testkit::checkTarget(form(), BuildTarget::UdDisk);
  form().state().UdReady = true;
  form().state().choices.ModeNt6x = Nt6Packaging::AllBuiltIn;
  EXPECT_EQ(run(1), -1);
  EXPECT_EQ(front.texts(Recorded::Kind::Message),
            std::vector<std::string>{scratchStillThereMessage(form().workRoot() + "QIMPETEMP", 1)});
  EXPECT_EQ(commands().back(), "OVN_UD.exe Mini_DIRER.ISO QIM_NT6X.ISO");
  // The rest of the NT6X folder was out of the CD tree while the sibling program ran.
  const std::string text = logWithLines(6);
  EXPECT_NE(text.find("NT6X out of MYCD\nOUTPART.INI\n"), std::string::npos) << text;
  ASSERT_TRUE(waitGone("direrNT6Xcd1"));
  for (const char* f : {"N6X", "NT6X/BOOT.SDI", "NT6X/PELOAD", "NT6X/OUTPART.INI"})
    EXPECT_TRUE(ws.isFile(std::string("MYCD/AXPE/") + f)) << f;
  EXPECT_FALSE(ws.exists("MYCD/AXPE/NT6X/NT6X.WIM"));
}

TEST_F(MediaOutput, FailedNt6xImageIsReportedWithTheTreeWhole) {
  struct Case {
    bool imageAnyway;  // oscdimg exits 1 after writing its image
    std::string error;
  } cases[] = {
      {false, nt6xNoImageText("QIM_NT6X.ISO", 1)},
      {true, nt6xToolFailedText("QIM_NT6X.ISO", 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.imageAnyway ? "with image" : "without image");
    for (const char* rel : {"MYCD", "NT6XCORE", "OVN_UD.exe", "QIM_NT6X.ISO", "NT6XOUT.ISO"})
      if (ws.exists(rel)) ws.remove(rel);
    front.events.clear();
    SetUp();
    testkit::writeUdTree(ws, false);
    sibling();
    setTools({{"cdimage", testkit::fakeOscdimg(log, 1, c.imageAnyway)},
              {"cdimagex64", testkit::fakeOscdimg(log, 1, c.imageAnyway)},
              {"nt6uj", std::string(4096, 'Z')}});
    testkit::checkTarget(form(), BuildTarget::UdDisk);
    form().state().UdReady = true;
    form().state().choices.ModeNt6x = Nt6Packaging::External;

    EXPECT_EQ(run(), 1);
    EXPECT_EQ(front.texts(Recorded::Kind::Error), std::vector<std::string>{c.error});
    const auto kinds = front.kinds();
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), "closed"), kinds.end())
        << "the close-time restore ran";
    ASSERT_TRUE(waitGone("direrNT6Xcd1"));
    ASSERT_TRUE(waitGone("direrNT6Xcd2"));
    ASSERT_TRUE(waitGone("QIMPETEMP"));
    for (const char* f : {"N6X", "NT6X/BOOT.SDI", "NT6X/PELOAD", "NT6X/NT6X.WIM",
                          "NT6X/OUTPART.INI", "PE_NVS/NWIM/NET.WIM", "PE_NVS/SWIM/256MB+/BC.WIM"})
      EXPECT_TRUE(ws.isFile(std::string("MYCD/AXPE/") + f)) << f;
    for (const std::string& command : commands())
      EXPECT_EQ(command.find("MORVANT"), std::string::npos);
  }
}

// An unfinished tool output in the CD tree (an interrupted run's) is never mastered or handed on:
// the build says which file and closes with the restore; the sibling program never runs.
TEST_F(MediaOutput, TreeWithAnUnfinishedToolOutputIsRefused) {
  sibling();
  for (BuildTarget target :
       {BuildTarget::SetupldrIso, BuildTarget::BootmgrIso, BuildTarget::UdDisk}) {
    SCOPED_TRACE(wordOf(target));
    front.events.clear();
    ws.write("MYCD/AXPE/PE_NVS/OLD.WIM.part-x1y2z3", "half");
    testkit::checkTarget(form(), target);
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(front.texts(Recorded::Kind::Message),
              std::vector<std::string>{unfinishedOutputMessage(
                  form().workRoot() + "MYCD\\AXPE\\PE_NVS\\OLD.WIM.part-x1y2z3")});
    EXPECT_EQ(commands(), std::vector<std::string>{"cmd /c RD /S /Q \"" +
                                                   t().substr(0, t().size() - 1) + "\""});
    EXPECT_TRUE(ws.isFile("MYCD/AXPE/VBE/DIGSELECT.LST4UD"));
    // The removal runs detached: the next case must not park files into a folder it is removing.
    ASSERT_TRUE(waitGone("QIMPETEMP"));
  }
}

}  // namespace
}  // namespace keldan
