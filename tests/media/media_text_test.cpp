// The pure pieces of the media output: the image time stamp, the oscdimg command lines, the
// messages, the hand-off plan and the launcher's list, as exact strings in tables.
#include <gtest/gtest.h>

#include "media/handoff_plan.h"
#include "media/iso_stamp.h"
#include "media/nt6x_text.h"
#include "media/output_names.h"
#include "media/setupldr_text.h"

namespace keldan {
namespace {

// The expected text pins three rules: month comes before day, the fields other than the year are
// padded to two digits, and the year is printed as it stands. So {2026, 3, 7, 9, 5, 3} gives
// "03/07/2026,09:05:03", while year 987 stays "987" without a leading zero.
TEST(IsoStamp, TwoDigitFieldsAndAPlainYear) {
  struct Case {
    platform::UtcTime time;
    const char* stamp;
  } cases[] = {
      {{2026, 11, 5, 4, 7, 9}, "11/05/2026,04:07:09"},
      {{2026, 3, 7, 9, 5, 3}, "03/07/2026,09:05:03"},
      {{1999, 12, 31, 23, 59, 59}, "12/31/1999,23:59:59"},
      {{2030, 1, 1, 0, 0, 0}, "01/01/2030,00:00:00"},
      {{987, 10, 10, 10, 10, 10}, "10/10/987,10:10:10"},
  };
  for (const Case& c : cases) EXPECT_EQ(isoStamp(c.time), c.stamp);
}

TEST(SetupldrText, CommandLinesInBothForms) {
  // The folder carries its trailing backslash, because the builders append file names and "..\"
  // straight to it.
  const std::string t = R"(Z:\ws\QIMPETEMP\)";
  EXPECT_EQ(setupldrLabel(), "Mini DirER");
  // With false the image gets a single boot entry, b.bif, through -b. The stamp needs no quotes
  // because it holds no space, but the label does.
  EXPECT_EQ(
      setupldrCommandLine(t, "11/05/2026,04:07:09", false),
      R"("Z:\ws\QIMPETEMP\oscdimg.exe" -l"Mini DirER" -h -m -o -d -t11/05/2026,04:07:09 -g -c -n )"
      R"(-bZ:\ws\QIMPETEMP\b.bif Z:\ws\QIMPETEMP\..\mycd Mini_DirER.ISO)");
  // With true, -bootdata:2 replaces -b and names two entries in a fixed order: platform 00 (BIOS)
  // boots b.bif, platform EF (UEFI) boots 8PE_EFI\EFIB. The rest of the line is the same as in the
  // first form.
  EXPECT_EQ(
      setupldrCommandLine(t, "11/05/2026,04:07:09", true),
      R"("Z:\ws\QIMPETEMP\oscdimg.exe" -l"Mini DirER" -h -m -o -d -t11/05/2026,04:07:09 -g -c -n )"
      R"(-bootdata:2#p00,e,bZ:\ws\QIMPETEMP\b.bif#pEF,e,bZ:\ws\QIMPETEMP\..\8PE_EFI\EFIB )"
      R"(Z:\ws\QIMPETEMP\..\mycd Mini_DirER.ISO)");
}

// Paths go into the messages exactly as passed: "..\" is not resolved and a folder with spaces
// gets no quotes. The missing-loader message expects a folder that already ends in a backslash.
TEST(SetupldrText, Messages) {
  EXPECT_EQ(setupldrBusyMessage(R"(Z:\ws\QIMPETEMP\..\Mini_DirER.iso)"),
            "\r\n\r\nZ:\\ws\\QIMPETEMP\\..\\Mini_DirER.iso或其备份文件正被使用中！\r\n\r\n"
            "请停止使用后再尝试运行本程序。\r\n\r\n");
  EXPECT_EQ(setupldrMissingLoaderMessage("Z:\\my pe kit\\"),
            "未发现 Z:\\my pe kit\\MYCD\\AXPE\\GRLDR！");
}

// The option that appears twice is -o, once after -m and once at the end. The comparison is on the
// whole text, so dropping the second one or reordering the options fails here.
TEST(Nt6xText, CommandLinesWithTheDoubledOption) {
  const std::string t = R"(Z:\ws\QIMPETEMP\)";
  EXPECT_EQ(
      nt6xFirstImageCommand(t, "01/02/2026,03:04:05"),
      R"("Z:\ws\QIMPETEMP\oscdimg.exe" -l"QIM_NT6X" -h -n -m -o -d -t01/02/2026,03:04:05 -g -c -o )"
      R"("Z:\ws\QIMPETEMP\..\direrNT6Xcd1" "QIM_NT6X.ISO")");
  // Two things differ from the first command: the source tree is direrNT6Xcd2, and the image name
  // stands without quotes.
  EXPECT_EQ(
      nt6xSecondImageCommand(t, "01/02/2026,03:04:05"),
      R"("Z:\ws\QIMPETEMP\oscdimg.exe" -l"QIM_NT6X" -h -n -m -o -d -t01/02/2026,03:04:05 -g -c -o )"
      R"("Z:\ws\QIMPETEMP\..\direrNT6Xcd2" NT6XOUT.ISO)");
  // RD is built into cmd, so it has to run through cmd /c. The path stops at ZZZZZZZZ_QIMPEUD, the
  // top of the marker chain checked next, so /S takes all the nested folders with it.
  EXPECT_EQ(nt6xMarkerRemovalCommand(t),
            R"(cmd /c RD /S /Q "Z:\ws\QIMPETEMP\..\direrNT6Xcd2\AXPE\ZZZZZZZZ_QIMPEUD")");
  EXPECT_EQ(nt6xMarkerFolder(t),
            "Z:\\ws\\QIMPETEMP\\..\\direrNT6Xcd2\\AXPE\\ZZZZZZZZ_QIMPEUD\\"
            "我只占4KB空间\\安装为UD时必备\\不要删除\\Z\\Z\\Z\\");
}

// An oscdimg run that left no image, one that reported failure although an image file is there,
// and one that succeeded, for the SETUPLDR image and both NT6X images.
TEST(OscdimgFailureText, NoImageAndReportedFailureHaveTheirOwnWording) {
  // An empty string means success, which needs both exit code 0 and an image. A missing image
  // decides the wording first, even for exit code 0; with an image present, a nonzero code,
  // negative ones included, gives the "may be incomplete" text.
  struct Case {
    int exitCode;
    bool imageExists;
    const char* setupldr;
    const char* nt6xFirst;
    const char* nt6xSecond;
  } cases[] = {
      {0, true, "", "", ""},
      {3, false,
       "制作Mini_DirER.ISO失败：oscdimg没有生成映像文件（退出码 3）。\r\n"
       "工作区已还原，请检查后重新运行本程序。",
       "制作QIM_NT6X.ISO失败：oscdimg没有生成映像文件（退出码 3），程序不能继续！",
       "制作NT6XOUT.ISO失败：oscdimg没有生成映像文件（退出码 3），程序不能继续！"},
      {0, false,
       "制作Mini_DirER.ISO失败：oscdimg没有生成映像文件（退出码 0）。\r\n"
       "工作区已还原，请检查后重新运行本程序。",
       "制作QIM_NT6X.ISO失败：oscdimg没有生成映像文件（退出码 0），程序不能继续！",
       "制作NT6XOUT.ISO失败：oscdimg没有生成映像文件（退出码 0），程序不能继续！"},
      {-1, true,
       "制作Mini_DirER.ISO失败：oscdimg报告失败（退出码 -1），生成的映像文件可能不完整。\r\n"
       "工作区已还原，请检查后重新运行本程序。",
       "制作QIM_NT6X.ISO失败：oscdimg报告失败（退出码 -1），生成的映像文件可能不完整，"
       "程序不能继续！",
       "制作NT6XOUT.ISO失败：oscdimg报告失败（退出码 -1），生成的映像文件可能不完整，"
       "程序不能继续！"},
      {5, true,
       "制作Mini_DirER.ISO失败：oscdimg报告失败（退出码 5），生成的映像文件可能不完整。\r\n"
       "工作区已还原，请检查后重新运行本程序。",
       "制作QIM_NT6X.ISO失败：oscdimg报告失败（退出码 5），生成的映像文件可能不完整，"
       "程序不能继续！",
       "制作NT6XOUT.ISO失败：oscdimg报告失败（退出码 5），生成的映像文件可能不完整，"
       "程序不能继续！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.exitCode) + (c.imageExists ? " with image" : " without image"));
    EXPECT_EQ(setupldrFailureMessage(c.exitCode, c.imageExists), c.setupldr);
    // One function serves both NT6X images, with the name passed in and repeated in the text; the
    // SETUPLDR message has its image name built in.
    EXPECT_EQ(nt6xFailureText("QIM_NT6X.ISO", c.exitCode, c.imageExists), c.nt6xFirst);
    EXPECT_EQ(nt6xFailureText("NT6XOUT.ISO", c.exitCode, c.imageExists), c.nt6xSecond);
  }
}

TEST(HandoffPlan, WordsToolsAndMarkersForEveryItemAndFlag) {
  using T = ToolPlacement;
  // Each pair is the name of the stored tool and the file name it is placed under. Both oscdimg
  // variants become oscdimg.exe and both boot sectors become b.bif, so the target name alone does
  // not tell which one was chosen.
  const T oscdimg32{"cdimage", "oscdimg.exe"}, oscdimg64{"cdimagex64", "oscdimg.exe"};
  const T bbif{"bbif", "b.bif"}, ujbif{"nt6uj", "b.bif"};
  const T mkisofs{"mkisofs", "mkisofs.exe"}, cygwin{"cygwin1", "cygwin1.dll"};
  struct Case {
    const char* name;
    // Filled by position: target, UD ready, U+ plain, U+ hidden, NT6 packaging, oscdimg already
    // there, 64-bit. Rows that stop early leave the remaining members at their defaults, so
    // inserting a member in the middle would silently shift the meaning of the rows.
    HandoffInputs in;
    // When this is false the plan is empty too: no words, no tools, no markers.
    bool run;
    // Each word brings its own leading space. The base word comes first, then the U+ word, then
    // nt6xwz for external NT6 packaging or nt6xnz otherwise; the NT6 word appears only with U+
    // hidden. The UD row gets fbtoolud instead, even with external packaging.
    const char* words;
    // Order counts, since whole vectors are compared. An oscdimg that is already there is left
    // out, so that 64-bit row keeps just bbif. U+ hidden swaps bbif for nt6uj on bootmgr, while
    // grub4dos keeps mkisofs and its DLL.
    std::vector<T> tools;
    bool uj, ud;
  } cases[] = {
      {"disk", {BuildTarget::DiskInstall}, true, "", {}, false, false},
      {"setupldr", {BuildTarget::SetupldrIso}, false, "", {}, false, false},
      {"bootmgr", {BuildTarget::BootmgrIso}, true, " extocdqimpe", {oscdimg32, bbif}, false, false},
      {"bootmgr 64-bit, oscdimg there",
       {BuildTarget::BootmgrIso, false, false, false, Nt6Packaging::Undecided, true, true},
       true,
       " extocdqimpe",
       {bbif},
       false,
       false},
      {"bootmgr 64-bit",
       {BuildTarget::BootmgrIso, false, false, false, Nt6Packaging::Undecided, false, true},
       true,
       " extocdqimpe",
       {oscdimg64, bbif},
       false,
       false},
      {"grub4dos",
       {BuildTarget::Grub4dosIso},
       true,
       " extocdqimpegrub",
       {oscdimg32, mkisofs, cygwin},
       false,
       false},
      {"grub4dos U+ plain",
       {BuildTarget::Grub4dosIso, false, true},
       true,
       " extocdqimpegrub ultraisoudunhide",
       {oscdimg32, mkisofs, cygwin},
       false,
       false},
      {"bootmgr U+ plain",
       {BuildTarget::BootmgrIso, false, true},
       true,
       " extocdqimpe ultraisoudunhide",
       {oscdimg32, bbif},
       false,
       false},
      {"bootmgr U+ hidden, no NT6",
       {BuildTarget::BootmgrIso, false, false, true, Nt6Packaging::Undecided},
       true,
       " extocdqimpe ultraisoud nt6xnz",
       {oscdimg32, ujbif},
       true,
       false},
      {"bootmgr U+ hidden, external NT6",
       {BuildTarget::BootmgrIso, false, false, true, Nt6Packaging::External},
       true,
       " extocdqimpe ultraisoud nt6xwz",
       {oscdimg32, ujbif},
       true,
       false},
      {"grub4dos U+ hidden, built-in NT6",
       {BuildTarget::Grub4dosIso, false, false, true, Nt6Packaging::AllBuiltIn},
       true,
       " extocdqimpegrub ultraisoud nt6xnz",
       {oscdimg32, mkisofs, cygwin},
       true,
       false},
      {"ud",
       {BuildTarget::UdDisk, true, false, false, Nt6Packaging::External},
       true,
       " extocdqimpe fbtoolud",
       {oscdimg32, mkisofs, cygwin},
       false,
       true},
      {"ud not ready", {BuildTarget::UdDisk, false}, false, "", {}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HandoffPlan plan = planHandoff(c.in);
    EXPECT_EQ(plan.runSibling, c.run);
    EXPECT_EQ(plan.words, c.words);
    EXPECT_EQ(plan.tools, c.tools);
    EXPECT_EQ(plan.ujMarker, c.uj);
    EXPECT_EQ(plan.udMarker, c.ud);
  }
  // The two marker folders share the ZZZZZZZZ_DIRER root and differ in a single word, UJ or UD.
  // This root is not the ZZZZZZZZ_QIMPEUD one that the NT6X image uses.
  EXPECT_EQ(
      ujMarkerFolder("Z:\\w\\"),
      "Z:\\w\\MYCD\\AXPE\\ZZZZZZZZ_DIRER\\我只占4KB空间\\安装为UJ时必备\\不要删除\\Z\\Z\\Z\\");
  EXPECT_EQ(
      udMarkerFolder("Z:\\w\\"),
      "Z:\\w\\MYCD\\AXPE\\ZZZZZZZZ_DIRER\\我只占4KB空间\\安装为UD时必备\\不要删除\\Z\\Z\\Z\\");
}

TEST(LauncherPlan, RenamesAndTheListOfNames) {
  struct Case {
    // By position: Mini_DIRER.ISO, Max_DirER+DOS.ISO, Mini_DirER+DOS.ISO, QIM_NT6X.ISO,
    // NT6XOUT.ISO. The first of the leading three that is set decides the main image, so {false,
    // true, true, ...} renames the Max image and ignores the Mini one. With none set the list
    // still names Mini_DIRER.ISO.
    OutputsFound found;
    const char *from, *to, *list;
  } cases[] = {
      {{true, true, true, true, true}, "", "", "Mini_DIRER.ISO QIM_NT6X.ISO NT6XOUT.ISO"},
      {{false, true, true, false, false}, "Max_DirER+DOS.ISO", "Max_DirER.ISO", "Max_DirER.ISO"},
      {{false, false, true, true, false},
       "Mini_DirER+DOS.ISO",
       "Power_DirER.ISO",
       "Power_DirER.ISO QIM_NT6X.ISO"},
      {{false, false, false, false, false}, "", "", "Mini_DIRER.ISO"},
      {{true, false, false, false, true}, "", "", "Mini_DIRER.ISO"},  // NT6XOUT alone is not passed
  };
  for (const Case& c : cases) {
    const LauncherPlan plan = planLauncher(c.found);
    EXPECT_EQ(plan.renameFrom, c.from);
    EXPECT_EQ(plan.renameTo, c.to);
    // The list holds the name after the rename, so the rename has to be done before the launcher
    // gets the list.
    EXPECT_EQ(plan.list, c.list);
  }
  // The list is appended unchanged and unquoted, which works because the image names contain no
  // spaces.
  EXPECT_EQ(launcherCommand("Mini_DIRER.ISO QIM_NT6X.ISO NT6XOUT.ISO"),
            "OVN_UD.exe Mini_DIRER.ISO QIM_NT6X.ISO NT6XOUT.ISO");
}

}  // namespace
}  // namespace keldan
