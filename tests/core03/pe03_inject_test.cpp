// The 2003 PE script step on files: parking, both passes, the UD loader files and the restore.
#include "core03/pe03_inject.h"

#include <gtest/gtest.h>

#include "core03/pe03_script.h"
#include "tests/core03/core03_fixture.h"

namespace keldan {
namespace {

using core03test::FormOnWorkspace;
using core03test::golden;
using testkit::Recorded;

// Runs the script step on a temporary workspace and compares the two rewritten PECMD.INI files
// with golden texts. The first pass edits the WXPE script and parks its original as
// QIMPETEMP/N_TV03pe.INI; the second edits the SYSTEM32 script and parks it as NTV03pe.INI.
// restore03peScripts or cleanUp03peScripts then brings the originals back from there. Failure
// cases check which message appears, whether the form closes, and that the scripts on disk are the
// unedited ones.
const char* const kPass1 = "03PECORE/WXPE/SYSTEM32/PECMD.INI";
const char* const kPass2 = "03PECORE/SYSTEM32/PECMD.INI";

TEST(Inject03peScripts, LoaderVariantWithOnlyOneScriptRunsOnePassSilently) {
  testkit::TempWorkspace ws;
  core03test::write03peWorkspace(ws);
  ws.remove(kPass2);
  // A package under MYCD, outside the core, makes the loader variant write its external search
  // lines, hence the external golden text below.
  ws.write("MYCD/AXPE/PE_NVS/OUTPART.WIM", "package");
  const std::string original = ws.read(kPass1);
  FormOnWorkspace f(ws, testkit::emptyToolStore());
  f.form->state().choices.UPlusPlain = true;  // the WIMTOOL line is due

  inject03peScripts(f.form->stepContext(), f.form->state().choices, Inject03Variant::Loader);
  EXPECT_TRUE(f.frontEnd.events.empty());
  EXPECT_EQ(ws.read(kPass1), golden("pecmd_loader_external.ini"));
  EXPECT_EQ(ws.read("QIMPETEMP/N_TV03pe.INI"), original);
  EXPECT_FALSE(ws.exists("QIMPETEMP/NTV03pe.INI"));
  EXPECT_FALSE(ws.exists(kPass2));

  restore03peScripts(f.root);
  EXPECT_EQ(ws.read(kPass1), original);
  // The restore uses up the parked copy. It also must not create a second script that the
  // workspace did not have, as the next check shows.
  EXPECT_FALSE(ws.exists("QIMPETEMP/N_TV03pe.INI"));
  EXPECT_FALSE(ws.exists(kPass2));
}

// Two targets get the WIMTOOL line on their own, DiskInstall and UdDisk. An ISO target gets it
// when either U+ choice is set: BootmgrIso without U+ gives the plain text, and with hidden U+ the
// WIMTOOL text.
TEST(Inject03peScripts, WimtoolConditionFollowsTargetsAndUPlus) {
  struct Case {
    BuildTarget target;
    bool hidden, plain, wimtool;
  } cases[] = {
      {BuildTarget::BootmgrIso, false, false, false},
      {BuildTarget::SetupldrIso, false, false, false},
      {BuildTarget::DiskInstall, false, false, true},
      {BuildTarget::UdDisk, false, false, true},
      {BuildTarget::BootmgrIso, true, false, true},
      {BuildTarget::Grub4dosIso, false, true, true},
  };
  for (const Case& c : cases) {
    testkit::TempWorkspace ws;
    core03test::write03peWorkspace(ws);
    ws.remove(kPass2);
    // The UdDisk row needs this tool. With an empty store the step would close with an error
    // before it rewrote the script.
    FormOnWorkspace f(ws, testkit::toolStoreOf({{"TQ8UDTOOL", "ud tool"}}));
    testkit::checkTarget(*f.form, c.target);
    f.form->state().choices.UPlusHidden = c.hidden;
    f.form->state().choices.UPlusPlain = c.plain;
    inject03peScripts(f.form->stepContext(), f.form->state().choices, Inject03Variant::Basic);
    EXPECT_EQ(ws.read(kPass1),
              golden(c.wimtool ? "pecmd_basic_wimtool.ini" : "pecmd_basic_plain.ini"))
        << wordOf(c.target) << c.hidden << c.plain;
  }
}

TEST(Inject03peScripts, BasicVariantBothPassesAndRestore) {
  testkit::TempWorkspace ws;
  core03test::write03peWorkspace(ws);
  const auto before = testkit::snapshotTree(ws.root());
  FormOnWorkspace f(ws, testkit::emptyToolStore());
  inject03peScripts(f.form->stepContext(), f.form->state().choices, Inject03Variant::Basic);
  EXPECT_TRUE(f.frontEnd.events.empty());
  EXPECT_EQ(ws.read(kPass1), golden("pecmd_basic_plain.ini"));
  // The second script differs from the first by its last line, which the rewrite has to carry
  // over. The difference would also expose a restore that mixed up the two parked files.
  EXPECT_EQ(ws.read(kPass2), golden("pecmd_basic_plain.ini") + "// second\r\n");
  EXPECT_TRUE(ws.exists("QIMPETEMP/NTV03pe.INI"));

  restore03peScripts(f.root);
  EXPECT_TRUE(testkit::compareSnapshots(before, testkit::snapshotTree(ws.root())).empty());
}

// The basic variant reports a missing second script where the loader variant stays silent. The
// report does not close the form, and the first script keeps its rewritten text.
TEST(Inject03peScripts, BasicVariantMissingSecondScriptSaysSoAndGoesOn) {
  testkit::TempWorkspace ws;
  core03test::write03peWorkspace(ws);
  ws.remove(kPass2);
  FormOnWorkspace f(ws, testkit::emptyToolStore());
  EXPECT_EQ(testkit::exitCodeOfClose([&] {
              inject03peScripts(f.form->stepContext(), f.form->state().choices,
                                Inject03Variant::Basic);
            }),
            -1);
  EXPECT_EQ(f.frontEnd.texts(Recorded::Kind::Message),
            std::vector<std::string>{f.root + "03PECORE\\SYSTEM32\\PECMD.INI丢失，无法继续"});
  EXPECT_EQ(ws.read(kPass1), golden("pecmd_basic_plain.ini"));
}

TEST(Inject03peScripts, BrokenFirstScriptClosesBeforeParking) {
  testkit::TempWorkspace ws;
  core03test::write03peWorkspace(ws);
  // The first marker of the reserved block stands alone, without the lines that must follow it. It
  // is encoded in code page 936 like the real scripts, so the step can recognise it.
  const std::string broken = "REM\r\n" + cp936Line(kReservedFirstMarker) + "\r\n";
  ws.write(kPass1, broken);
  FormOnWorkspace f(ws, testkit::emptyToolStore());
  EXPECT_EQ(testkit::exitCodeOfClose([&] {
              inject03peScripts(f.form->stepContext(), f.form->state().choices,
                                Inject03Variant::Loader);
            }),
            1);
  EXPECT_EQ(f.frontEnd.texts(Recorded::Kind::Message),
            std::vector<std::string>{
                scriptLayoutMessage(f.root + "03PECORE\\WXPE\\SYSTEM32\\PECMD.INI")});
  EXPECT_EQ(ws.read(kPass1), broken);
}

// Looks at the first script at the moment the layout message shows, before the close-time
// restore runs.
class ProbeFrontEnd : public testkit::RecordingFrontEnd {
 public:
  explicit ProbeFrontEnd(const testkit::TempWorkspace& ws) : ws_(ws) {}
  // The file is read before the call is passed on to the base class, which still records the
  // message for the usual assertions.
  void message(const std::string& caption, const std::string& text) override {
    firstScriptAtMessage = ws_.read(kPass1);
    RecordingFrontEnd::message(caption, text);
  }
  // Stays empty until a message arrives, and a later message would overwrite it. The test
  // therefore asserts that there was exactly one.
  std::string firstScriptAtMessage;

 private:
  // Held by reference, so the workspace must outlive the probe. The test declares it first for
  // that reason.
  const testkit::TempWorkspace& ws_;
};

TEST(Inject03peScripts, BrokenSecondScriptPutsTheFirstBackBeforeClosing) {
  for (Inject03Variant variant : {Inject03Variant::Basic, Inject03Variant::Loader}) {
    testkit::TempWorkspace ws;
    core03test::write03peWorkspace(ws);
    // Two plain lines with neither the reserved block nor the guards, so both variants reject this
    // script after the first one has already been rewritten.
    ws.write(kPass2, "REM\r\nREM\r\n");
    const std::string original = ws.read(kPass1);
    ProbeFrontEnd probe(ws);
    auto form = testkit::makeForm(probe, ws);
    EXPECT_EQ(testkit::exitCodeOfClose(
                  [&] { inject03peScripts(form->stepContext(), form->state().choices, variant); }),
              1);
    ASSERT_EQ(probe.texts(Recorded::Kind::Message).size(), 1u);
    EXPECT_EQ(probe.texts(Recorded::Kind::Message)[0],
              scriptLayoutMessage(form->workRoot() + "03PECORE\\SYSTEM32\\PECMD.INI"));
    // The decisive check: the first script was already back when the message appeared. Reading it
    // after the close, as the next line does, could not tell this apart from the work of the
    // close-time restore.
    EXPECT_EQ(probe.firstScriptAtMessage, original);
    EXPECT_EQ(ws.read(kPass1), original);
    EXPECT_EQ(ws.read(kPass2), "REM\r\nREM\r\n");
  }
}

TEST(Inject03peScripts, UdTargetPlacesToolAndLoaderIniInBothSystemFolders) {
  testkit::TempWorkspace ws;
  core03test::write03peWorkspace(ws);
  FormOnWorkspace f(ws, testkit::toolStoreOf({{"TQ8UDTOOL", "ud tool"}}));
  testkit::checkTarget(*f.form, BuildTarget::UdDisk);
  inject03peScripts(f.form->stepContext(), f.form->state().choices, Inject03Variant::Basic);

  // The Chinese line is converted to code page 936 and the rest is ASCII, so the expected value
  // can be compared byte for byte with the file.
  const std::string ini =
      "[Readme]\r\n[Base]\r\nDriver=W\r\n[Filelist]\r\n0=/Qim_PE.ISO@0@E\r\n[TXT]\r\n"
      "txtstly=#0xFFFFFF L438 T250 R800 B420 $18\r\n" +
      cp936Line("0=外置软件包。") + "\r\n[OtherCommand]\r\n";
  for (const char* folder : {"03PECORE/SYSTEM32/", "03PECORE/WXPE/SYSTEM32/"}) {
    EXPECT_EQ(ws.read(std::string(folder) + "TQ8UDLOAD.INI"), ini) << folder;
    EXPECT_EQ(ws.read(std::string(folder) + "TQ8UDTOOL.EXE"), "ud tool") << folder;
  }
  EXPECT_EQ(ws.read(kPass1), golden("pecmd_basic_wimtool.ini"));

  // The target is passed along because a UD run leaves more to undo than the parked scripts: the
  // tool and its INI must also go from both system folders.
  cleanUp03peScripts(f.root, f.form->state().choices.target);
  for (const char* file : k03UdLoaderFiles) EXPECT_FALSE(ws.exists(file)) << file;
  EXPECT_EQ(ws.read(kPass1), golden("pecmd_workspace.ini"));
}

// The tool is fetched before any script is edited, so a failure here leaves nothing to restore. It
// is recorded as an Error, while layout problems are recorded as a Message, and no partial tool
// file remains in the core.
TEST(Inject03peScripts, UdToolMissingFromTheStoreFailsWithTheScriptsUntouched) {
  testkit::TempWorkspace ws;
  core03test::write03peWorkspace(ws);
  FormOnWorkspace f(ws, testkit::emptyToolStore());
  testkit::checkTarget(*f.form, BuildTarget::UdDisk);
  EXPECT_EQ(testkit::exitCodeOfClose([&] {
              inject03peScripts(f.form->stepContext(), f.form->state().choices,
                                Inject03Variant::Basic);
            }),
            1);
  EXPECT_EQ(f.frontEnd.texts(Recorded::Kind::Error).size(), 1u);
  EXPECT_EQ(ws.read(kPass1), golden("pecmd_workspace.ini"));
  EXPECT_FALSE(ws.exists("03PECORE/SYSTEM32/TQ8UDTOOL.EXE"));
}

}  // namespace
}  // namespace keldan
