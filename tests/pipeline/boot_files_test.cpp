// Boot-file preparation: the hidden-U+ boot-partition driver with its checks and copies, BOOTMGR at
// the CD root, the UD in-use test and its message, and the UEFI moves.
#include <gtest/gtest.h>

#include "app/main_form.h"
#include "pipeline/boot_files.h"
#include "support/fileops.h"
#include "tests/pipeline/pipeline_fixture.h"

namespace keldan {
namespace {

using pipelinetest::FakeSteps;
using pipelinetest::PipelineRun;
using pipelinetest::Strings;

const char* const kUPlusMessage =
    "\r\n\r\nU+驱动文件被不恰当地精简，\r\n\r\n所得ISO U+后。将不能取得外置程序！\r\n\r\n";

TEST(BootFiles, MessageTexts) {
  EXPECT_EQ(std::string(kUPlusDriverMessage), kUPlusMessage);
  EXPECT_EQ(
      inUseMessage("QIM_NT6X.ISO"),
      "\r\n\r\nQIM_NT6X.ISO或其备份文件正被使用中！\r\n\r\n请停止使用后再尝试运行本程序。\r\n\r\n");
}

TEST(BootFiles, HiddenUPlusChecksTheDriverItNeeds) {
  struct Row {
    const char* name;
    Strings files;
    bool closes;
  };
  const char* const nt6Sys = "NT6XCORE/WINDOWS/SYSTEM32/BOOTPART.SYS";
  const char* const nt6Exe = "NT6XCORE/WINDOWS/SYSTEM32/BOOTPART.EXE";
  const char* const nt6Pt64 = "NT6XCORE/WINDOWS/SYSTEM32/BOOTPT64.SYS";
  const char* const wxSys = "03PECORE/WXPE/SYSTEM32/BOOTPART.SYS";
  const char* const wxExe = "03PECORE/WXPE/SYSTEM32/BOOTPART.EXE";
  const Row rows[] = {
      {"NT6 complete", {nt6Sys, nt6Exe, nt6Pt64}, false},
      {"NT6 without BOOTPT64.SYS", {nt6Sys, nt6Exe, wxSys, wxExe}, true},
      {"NT6 without BOOTPART.EXE", {nt6Sys, nt6Pt64}, true},
      {"03PE with its own driver", {wxSys, wxExe}, false},
      {"03PE without BOOTPART.EXE", {wxSys}, true},
      {"03PE without driver, WINPE.IS_", {"mycd/axpe/WINPE.IS_"}, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    testkit::TempWorkspace ws;
    ws.mkdir("03PECORE/SYSTEM32");
    ws.mkdir("03PECORE/WXPE/SYSTEM32");
    ws.writeAll(r.files);
    PipelineRun run(ws, BuildTarget::Grub4dosIso);
    const int code =
        testkit::exitCodeOfClose([&] { prepareHiddenUPlusBootFiles(*run.form, run.root, false); });
    EXPECT_EQ(code, r.closes ? 1 : -1);
    EXPECT_EQ(run.messages(), r.closes ? Strings{kUPlusMessage} : Strings{});
    EXPECT_EQ(run.form->state().worker.command, "");  // no longer a path prefix of the driver
  }
}

TEST(BootFiles, HiddenUPlusCopiesTheNt6DriverWithoutOverwriting) {
  testkit::TempWorkspace ws;
  ws.write("NT6XCORE/WINDOWS/SYSTEM32/BOOTPART.SYS", "nt6 sys");
  ws.write("NT6XCORE/WINDOWS/SYSTEM32/BOOTPART.EXE", "nt6 exe");
  ws.write("NT6XCORE/WINDOWS/SYSTEM32/BOOTPT64.SYS", "nt6 pt64");
  ws.write("03PECORE/SYSTEM32/BOOTPART.SYS", "own sys");
  ws.mkdir("03PECORE/WXPE/SYSTEM32");
  ws.write("MYCD/AXPE/BOOTMGR", "bootmgr");
  PipelineRun run(ws, BuildTarget::BootmgrIso);
  const Strings copies = prepareHiddenUPlusBootFiles(*run.form, run.root, true);
  EXPECT_EQ(ws.read("03PECORE/SYSTEM32/BOOTPART.SYS"), "own sys");
  EXPECT_EQ(ws.read("03PECORE/SYSTEM32/BOOTPART.EXE"), "nt6 exe");
  EXPECT_EQ(ws.read("03PECORE/WXPE/SYSTEM32/BOOTPART.SYS"), "nt6 sys");
  EXPECT_EQ(ws.read("03PECORE/WXPE/SYSTEM32/BOOTPART.EXE"), "nt6 exe");
  EXPECT_FALSE(ws.exists("03PECORE/SYSTEM32/BOOTPT64.SYS"));
  // The three copies that landed are remembered; the 2003 PE's own SYS is not among them.
  EXPECT_EQ(copies, Strings({run.root + "03PECORE\\WXPE\\SYSTEM32\\BOOTPART.SYS",
                             run.root + "03PECORE\\SYSTEM32\\BOOTPART.EXE",
                             run.root + "03PECORE\\WXPE\\SYSTEM32\\BOOTPART.EXE"}));
  EXPECT_EQ(ws.read("MYCD/BOOTMGR"), "bootmgr");
  EXPECT_FALSE(ws.exists("MYCD/AXPE/BOOTMGR"));
}

// The image cannot get its backup, as when another program holds it open: a folder takes the
// backup's name and holds a folder named like the image, on which a file cannot land.
void blockBackup(testkit::TempWorkspace& ws, const std::string& image) {
  ws.write(image + ".bak/" + image + "/busy", "busy");
}

TEST(BootFiles, UdInUseTestNamesTheImageThatCouldNotBeMoved) {
  testkit::TempWorkspace ws;
  pipelinetest::writeFullWorkspace(ws);
  for (const char* name : kKnownIsoOutputs) ws.write(name, name);
  blockBackup(ws, kKnownIsoOutputs[2]);
  PipelineRun run(ws, BuildTarget::UdDisk);
  FakeSteps fake;
  EXPECT_EQ(run.click(fake.steps()), 1);
  EXPECT_EQ(run.messages(), Strings{"\r\n\r\nMini_DirER&DOS.ISO或其备份文件正被使用中！\r\n\r\n"
                                    "请停止使用后再尝试运行本程序。\r\n\r\n"});
  EXPECT_TRUE(run.closed());
  EXPECT_TRUE(fake.calls.empty());  // neither the packaging choice nor any later step
  EXPECT_FALSE(run.form->state().UdReady);
  EXPECT_EQ(ws.read("Mini_Qim.iso.bak"), "Mini_Qim.iso");
  EXPECT_EQ(ws.read("Mini_DirER.iso.bak"), "Mini_DirER.iso");
  EXPECT_EQ(ws.read("Mini_DirER&DOS.ISO"), "Mini_DirER&DOS.ISO");
  EXPECT_EQ(ws.read("QIM_NT6X.ISO"), "QIM_NT6X.ISO");
}

TEST(BootFiles, UefiMovesIntoTheNt6TreeOnlyWhenItHasItsBootFolders) {
  testkit::TempWorkspace ws;
  ws.write("8PE_EFI/WINLOAD.EFI", "winload");
  ws.write("8PE_EFI/WINLOAD.EFI.MUI", "mui");
  ws.write("8PE_EFI/BOOTMGR.EFI", "bootmgr efi");
  ws.write("8PE_EFI/EFI/BOOT/BOOTX64.EFI", "x64");
  ws.mkdir("MYCD/AXPE");
  PipelineRun run(ws, BuildTarget::Grub4dosIso);
  placeUefiBootFiles(run.root);
  EXPECT_FALSE(ws.exists("NT6XCORE"));  // no file may take the name of a missing folder
  EXPECT_TRUE(ws.isFile("8PE_EFI/WINLOAD.EFI"));
  EXPECT_TRUE(ws.isFile("8PE_EFI/WINLOAD.EFI.MUI"));
  EXPECT_EQ(ws.read("MYCD/BOOTMGR.EFI"), "bootmgr efi");
  EXPECT_EQ(ws.read("MYCD/EFI/BOOT/BOOTX64.EFI"), "x64");

  // A later build finds the inbox empty: the moves fail quietly.
  placeUefiBootFiles(run.root);
  EXPECT_EQ(ws.read("MYCD/BOOTMGR.EFI"), "bootmgr efi");
  EXPECT_TRUE(run.messages().empty());
}

}  // namespace
}  // namespace keldan
