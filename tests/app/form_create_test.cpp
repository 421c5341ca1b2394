// FormCreate on real temporary workspaces: the checks in order with their exact messages, the
// boot-file attributes, the items left enabled and checked, and the exit item.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/startup_checks.h"
#include "platform/files.h"
#include "platform/locale.h"
#include "tests/common/form_kit.h"

namespace keldan {
namespace {

using testkit::Recorded;

// Runs the test from a chosen current folder and goes back afterwards.
class CurrentFolder {
 public:
  // The old folder is saved before the body changes it. If the change throws, the destructor does
  // not run, and none is needed because the folder is still the old one.
  explicit CurrentFolder(const std::string& hostPath) : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(hostPath);
  }
  // The current folder belongs to the whole process, so without this step later tests would start
  // from this test's folder.
  ~CurrentFolder() { std::filesystem::current_path(saved_); }

 private:
  std::filesystem::path saved_;
};

// The two files start-up cannot do without: EachFailedCheckShowsItsMessageAndCloses leaves out one
// at a time and expects a close.
void writeKeyFiles(testkit::TempWorkspace& ws) {
  ws.writeAll({"MYCD/AXPE/NTD.COM", "MYCD/AXPE/MORVANT.EXE"});
}

TEST(FormCreate, MinimalWorkspaceEnablesDiskAndGrub4dos) {
  testkit::TempWorkspace ws;
  writeKeyFiles(ws);
  // Declared after the workspace, so it is destroyed first and the process has left the folder
  // before the workspace object goes.
  CurrentFolder cd(ws.root());
  testkit::RecordingFrontEnd fe;
  auto form = testkit::makeForm(fe, ws);
  form->FormCreate();
  const WindowModel& w = form->window();
  // No event at all means that no message was shown, no process started and the form did not
  // close.
  EXPECT_TRUE(fe.events.empty());
  EXPECT_EQ(form->state().AxpeDir, ws.winPath("MYCD\\AXPE\\"));
  EXPECT_EQ(w.checkedItem(), "RadioButton2");
  for (const char* on : {"RadioButton2", "RadioButton3", "RadioButton4", "Button1"})
    EXPECT_TRUE(w.control(on).enabled) << on;
  // These items depend on files this workspace lacks; the full workspace below adds them and finds
  // all three enabled.
  for (const char* off : {"RadioButton1", "RadioButton5", "RadioButton6"})
    EXPECT_FALSE(w.control(off).enabled) << off;
  EXPECT_EQ(w.control("RadioButton1").hint, kIsoHint);
  EXPECT_EQ(w.control("RadioButton2").hint, kIsoHint);
  EXPECT_EQ(w.control("Button1").hint, kButton1Hint);
  EXPECT_EQ(w.control("RadioButton3").hint, kDiskHint);
  EXPECT_EQ(w.control("RadioButton6").hint, udHint(false));
}

// The first start-up step: the thread's locale becomes 2052 where it is not (Windows; POSIX has
// no thread locale).
TEST(FormCreate, SetsTheThreadLocaleTo2052) {
  testkit::TempWorkspace ws;
  writeKeyFiles(ws);
  CurrentFolder cd(ws.root());
#ifdef _WIN32
  // Start from a locale other than 2052, otherwise the check after FormCreate would pass even if
  // nothing had been set.
  const uint32_t english = 1033;
  ASSERT_TRUE(platform::useThreadLocale(english));
  ASSERT_EQ(platform::threadLocale(), english);
#endif
  testkit::RecordingFrontEnd fe;
  auto form = testkit::makeForm(fe, ws);
  form->FormCreate();
#ifdef _WIN32
  EXPECT_EQ(platform::threadLocale(), platform::kLocaleChinesePrc);
#else
  // Without a thread locale the query answers 0, before and after start-up alike.
  EXPECT_EQ(platform::threadLocale(), 0u);
#endif
}

TEST(FormCreate, FullWorkspaceChecksSetupldrAndEnablesUdFromTheCurrentFolder) {
  testkit::TempWorkspace ws;
  writeKeyFiles(ws);
  ws.writeAll({"MYCD/AXPE/BOOTMGR", "MYCD/AXPE/BCD", "MYCD/AXPE/SETUPLDR.BIN", "OVN_UD.exe",
               "8PE_EFI/EFIB", "NT6XCORE/WINDOWS/SYSTEM32/PECMD.INI", "MYCD/AXPE/NT6X/PELOAD"});
  {
    // The inner block ends this folder change before the second one begins, so the two runs do not
    // nest and each restores the folder it found.
    CurrentFolder cd(ws.root());
    testkit::RecordingFrontEnd fe;
    auto form = testkit::makeForm(fe, ws);
    form->FormCreate();
    // With the NT6 files present the preselected item moves from RadioButton2 to RadioButton5.
    EXPECT_EQ(form->window().checkedItem(), "RadioButton5");
    for (const char* on :
         {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton5", "RadioButton6"})
      EXPECT_TRUE(form->window().control(on).enabled) << on;
    EXPECT_EQ(form->window().control("RadioButton6").hint, udHint(true));
  }
  // Started from another folder, OVN_UD.exe is not seen.
  testkit::TempWorkspace elsewhere;
  // The form still works on the full workspace and only the current folder differs, so that alone
  // explains why RadioButton6 is now disabled.
  CurrentFolder cd(elsewhere.root());
  testkit::RecordingFrontEnd fe;
  auto form = testkit::makeForm(fe, ws);
  form->FormCreate();
  EXPECT_FALSE(form->window().control("RadioButton6").enabled);
}

TEST(FormCreate, BootFilesGetTheirAttributes) {
  testkit::TempWorkspace ws;
  writeKeyFiles(ws);
  ws.writeAll({"MYCD/AXPE/BOOTFIX.BIN", "MYCD/AXPE/BCD", "MYCD/AXPE/FILE/DIRER.BIN"});
  // BOOTFIX.BIN starts read-only because start-up must clear that attribute on it, while the files
  // in the loop below must gain it. A file that was writable from the start would prove nothing.
  ASSERT_TRUE(
      platform::setAttributes(ws.winPath("MYCD\\AXPE\\BOOTFIX.BIN"), platform::kAttrReadOnly));
  CurrentFolder cd(ws.root());
  testkit::RecordingFrontEnd fe;
  auto form = testkit::makeForm(fe, ws);
  form->FormCreate();
  // The list includes a file in a subfolder, so the attributes must reach below AXPE itself.
  for (const char* name : {"NTD.COM", "BCD", "FILE\\DIRER.BIN"})
    EXPECT_TRUE(platform::getAttributes(ws.winPath("MYCD\\AXPE\\") + name) &
                platform::kAttrReadOnly)
        << name;
  EXPECT_FALSE(platform::getAttributes(ws.winPath("MYCD\\AXPE\\BOOTFIX.BIN")) &
               platform::kAttrReadOnly);
}

struct FailureCase {
  const char* what;
  std::vector<std::string> files;
  const char* exeFolder;  // relative folder of the executable
  std::string message;
};

TEST(FormCreate, EachFailedCheckShowsItsMessageAndCloses) {
  const FailureCase cases[] = {
#ifndef _WIN32
      // Windows gives such a folder a short form without the blank (checked by hand there).
      {"blank in the program path",
       {"dir with blank/MYCD/AXPE/NTD.COM", "dir with blank/MYCD/AXPE/MORVANT.EXE"},
       "dir with blank/",
       kPathFailedMessage},
#endif
      {"PELOAD without the NT6 script",
       {"MYCD/AXPE/NTD.COM", "MYCD/AXPE/MORVANT.EXE", "MYCD/AXPE/NT6X/PELOAD"},
       "",
       kCoreFilesMessage},
      {"NTD.COM missing", {"MYCD/AXPE/MORVANT.EXE"}, "", kCoreFilesMessage},
      {"MORVANT.EXE missing",
       {"MYCD/AXPE/NTD.COM", "MYCD/AXPE/BOOTMGR", "MYCD/AXPE/BCD"},
       "",
       kKeyFilesMissingMessage},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    testkit::TempWorkspace ws;
    // Every case gets a new workspace holding only its own files, so nothing from the case before
    // can satisfy a check.
    ws.writeAll(c.files);
    CurrentFolder cd(ws.root());
    testkit::RecordingFrontEnd fe;
    // The executable's path is relative to the workspace: an empty exeFolder gives "keldan" in the
    // root, the first case "dir with blank/keldan".
    auto form =
        testkit::makeForm(fe, ws, testkit::emptyToolStore(), std::string(c.exeFolder) + "keldan");
    EXPECT_EQ(testkit::exitCodeOfClose([&] { form->FormCreate(); }), 1);
    // Fatal on purpose: the lines below index the first and last events, which must be a message
    // and a close.
    ASSERT_GE(fe.events.size(), 2u);
    EXPECT_EQ(fe.events[0].kind, Recorded::Kind::Message);
    EXPECT_EQ(fe.events[0].caption, WindowModel::kApplicationTitle);
    EXPECT_EQ(fe.events[0].text, c.message);
    EXPECT_EQ(fe.events.back().kind, Recorded::Kind::Closed);
    // Exactly one message shows that start-up stops at the first failed check and does not go on
    // to report others.
    EXPECT_EQ(fe.texts(Recorded::Kind::Message).size(), 1u);
  }
}

// Each folder a build captures, masters, grants rights on or moves files into must be a real
// folder: one that is a link to a folder outside is named and the run closes through the restore,
// before the boot-file attributes; nothing outside changes. (Windows under Wine makes no links.)
TEST(FormCreate, AFolderTheBuildWritesIntoThatIsALinkIsNamedAndCloses) {
  for (const std::string& folder : kRealFolders) {
    SCOPED_TRACE(folder);
    testkit::TempWorkspace ws;
    writeKeyFiles(ws);
    ws.writeAll({"MYCD/AXPE/NTD.COM", "MYCD/AXPE/MORVANT.EXE", "MYCD/AXPE/BCD", "OUT/BCD"});
    // The list uses backslashes, but the host path calls here need forward slashes, so "A\\B"
    // becomes "A/B".
    std::string rel = folder;
    for (char& c : rel)
      if (c == '\\') c = '/';
    // The real folder has to go first, because a link cannot be created under a name that is
    // taken.
    ws.remove(rel);
    std::error_code ec;
    // The parent may not exist yet. An error here is not tested by itself; the link creation that
    // follows would fail too and set ec again.
    std::filesystem::create_directories(std::filesystem::path(ws.hostPath(rel)).parent_path(), ec);
    std::filesystem::create_directory_symlink(ws.hostPath("OUT"), ws.hostPath(rel), ec);
    if (ec) GTEST_SKIP() << "no symbolic links here";
    // Taken after the link exists and before FormCreate, so any difference found later comes from
    // start-up.
    const testkit::Snapshot outside = testkit::snapshotTree(ws.hostPath("OUT"));
    CurrentFolder cd(ws.root());
    testkit::RecordingFrontEnd fe;
    auto form = testkit::makeForm(fe, ws);
    EXPECT_EQ(testkit::exitCodeOfClose([&] { form->FormCreate(); }), 1);
    EXPECT_EQ(fe.texts(Recorded::Kind::Message),
              std::vector<std::string>{notRealFolderMessage(ws.winPath(folder))});
    EXPECT_EQ(fe.events.back().kind, Recorded::Kind::Closed);
    EXPECT_EQ(testkit::compareSnapshots(outside, testkit::snapshotTree(ws.hostPath("OUT"))),
              std::vector<std::string>{});
    // Where the link stands in for the AXPE folder, OUT\BCD is what start-up would see as its boot
    // file BCD. Clear bits show that the folder check ran before the attribute step.
    EXPECT_EQ(platform::getAttributes(ws.winPath("OUT\\BCD")) & 0x7, 0u);
  }
}

TEST(FormCreate, ExitItemClosesThroughTheRestoreWithExitCodeZero) {
  testkit::TempWorkspace ws;
  writeKeyFiles(ws);
  ws.writeAll({"NT6XCORE/WINDOWS/SYSTEM32/PECMD.INI", "03PECORE/WXPE/SYSTEM32/BOOTPART.SYS"});
  CurrentFolder cd(ws.root());
  testkit::RecordingFrontEnd fe;
  auto form = testkit::makeForm(fe, ws);
  form->FormCreate();
  // Taken after FormCreate, so that the changes start-up makes itself are not counted against the
  // exit item.
  const testkit::Snapshot before = testkit::snapshotTree(ws.root());
  EXPECT_EQ(testkit::exitCodeOfClose([&] { form->RadioButton4Click(); }), 0);
  EXPECT_EQ(fe.kinds(), (std::vector<std::string>{"process", "closed"}));
  EXPECT_EQ(fe.events[0].text, "cmd /c RD /S /Q \"" + ws.winPath("QIMPETEMP") + "\"");
  // The program starts the removal of its scratch folder and closes without waiting for it to
  // finish.
  EXPECT_FALSE(fe.events[0].process.waited);
  EXPECT_EQ(testkit::compareSnapshots(before, testkit::snapshotTree(ws.root())),
            std::vector<std::string>{});
}

TEST(MainForm, FailedUnpackIsReportedAndCloses) {
  testkit::TempWorkspace ws;
  writeKeyFiles(ws);
  CurrentFolder cd(ws.root());
  testkit::RecordingFrontEnd fe;
  auto form = testkit::makeForm(fe, ws);
  form->FormCreate();
  // The close happens inside the call, so it runs in a lambda from which the helper takes the exit
  // code: 1 here, against 0 for the exit item.
  EXPECT_EQ(testkit::exitCodeOfClose([&] {
              form->stepContext().unpackOrFail("MAGEX60", ws.winPath("QIMPETEMP\\imagex.exe"));
            }),
            1);
  // The error comes first, so the user learns the cause before the closing steps, which start a
  // process as the exit item does.
  EXPECT_EQ(fe.kinds(), (std::vector<std::string>{"error", "process", "closed"}));
  // Only the item's name is looked for, so the rest of the wording can change without breaking
  // this test.
  EXPECT_NE(fe.events[0].text.find("MAGEX60"), std::string::npos);
}

}  // namespace
}  // namespace keldan
