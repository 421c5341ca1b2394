// The pure start-up decisions: check texts, the volume rule, hints and the enabling rules.
#include <gtest/gtest.h>

#include "app/startup_checks.h"

namespace keldan {
namespace {

TEST(StartupChecks, PathCheckWantsADriveRoot) {
  const struct {
    const char* axpe;
    bool ok;
  } cases[] = {
      {"D:\\MYCD\\AXPE\\", true},
      {"Z:\\srv\\pekit\\MYCD\\AXPE\\", true},
      {"MYCD\\AXPE\\", false},  // the short form could not be had
      {"\\\\server\\share\\MYCD\\AXPE\\", false},
      {"D:", false},
      {"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pathCheckMessage(c.axpe),
              c.ok ? "" : "获取程序路径失败！！\r\r请去除本程序所在路径中过于特殊的字符。")
        << c.axpe;
}

TEST(StartupChecks, VolumeCheckAcceptsOnlyNtfsAndExfat) {
  const char* fsMessage = "请在NTFS分区或exFAT分区上运行本程序！";
  // A POSIX host's native file systems hold files over 4 GB and are accepted; Windows knows
  // only its own.
#ifdef _WIN32
  const std::string kNativeFileSystem = fsMessage;
#else
  const std::string kNativeFileSystem;
#endif
  const struct {
    bool queryOk;
    const char* name;
    std::string expected;
  } cases[] = {
      {true, "NTFS", ""},
      {true, "EXFAT", ""},
      {true, "exFAT", ""},
      {true, "ntfs", ""},
      {true, "EXT4", kNativeFileSystem},
      {true, "FAT32", fsMessage},
      {true, "FAT", fsMessage},
      {true, "", fsMessage},
      {false, "", "获取D:\\信息失败!"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(volumeCheckMessage("D:\\", c.queryOk, c.name), c.expected) << c.name;
}

TEST(StartupChecks, Nt6CoreIsLostOnlyWhenPeloadHasNoScript) {
  EXPECT_TRUE(nt6CoreFilesLost(true, false));
  EXPECT_FALSE(nt6CoreFilesLost(true, true));
  EXPECT_FALSE(nt6CoreFilesLost(false, false));
  EXPECT_FALSE(nt6CoreFilesLost(false, true));
}

TEST(StartupChecks, MessageTextsAreExact) {
  EXPECT_STREQ(kCoreFilesMessage,
               "由于以下原因之一：\r\r      1、DIRER核心文件丢失。\r      2、在不可写的存储介质上"
               "运行本程序。\r\r程序无法继续运行。");
  EXPECT_STREQ(kKeyFilesMissingMessage, "发现关键文件遗失!无法继续操作！");
  EXPECT_STREQ(kSecondInstanceMessage, "该程序已经有一个在运行中！");
  EXPECT_STREQ(kSecondInstanceCaption, "运行");
}

TEST(StartupChecks, HintTexts) {
  EXPECT_STREQ(kIsoHint,
               "创建大于4GB的ISO时，一定要让AXPE\\下PE启动文件在ISO内\r\r部的LBA值小于那些"
               "大体积文件(例如大于200MB)LBA值。");
  EXPECT_STREQ(kButton1Hint, "尽量不要直接编辑本程序所创建的\rISO文件，宜用本程序重新生成ISO。");
  EXPECT_STREQ(kDiskHint,
               "USB移动盘包括U盘、USB移动硬盘。\r\r如果是本地硬盘，要求已安装有Windows；\r"
               "如果是移动硬盘，要求有激活的主分区。");
  EXPECT_EQ(udHint(true), "这将获得极佳BIOS启动兼容\r性，但会丧失UEFI启动支持！");
  EXPECT_EQ(udHint(false), "这将获得极佳BIOS启动兼容性。");
}

// Facts written as a word list: M=MORVANT.EXE N=NTD.COM G=BOOTMGR B=BCD I=IMGS V=VBE
// S=SETUPLDR.BIN O=OVN_UD.exe L=MENU.LST D=DIGSELECT.LST4UD P=NT6 PECMD.INI X=NT6X\PELOAD
// C=NT6XCORE folder.
StartupFacts facts(const std::string& letters) {
  StartupFacts f;
  auto has = [&](char c) { return letters.find(c) != std::string::npos; };
  f.morvantExe = has('M'), f.ntdCom = has('N'), f.bootmgr = has('G'), f.bcd = has('B');
  f.imgsFolder = has('I'), f.vbeFolder = has('V'), f.setupldrBin = has('S');
  f.ovnUdInCurrentFolder = has('O'), f.menuLst = has('L'), f.digselectLst = has('D');
  f.nt6Script = has('P'), f.nt6Peload = has('X'), f.nt6Folder = has('C');
  return f;
}

TEST(StartupChecks, EnablingRulesTable) {
  // enabled: the items enabled among 1 2 3 5 6; checked: the item left checked.
  const struct {
    const char* facts;
    const char* enabled;
    BuildTarget checked;
  } cases[] = {
      {"MN", "23", BuildTarget::Grub4dosIso},
      {"MNG", "23", BuildTarget::Grub4dosIso},  // BOOTMGR without BCD
      {"MNB", "23", BuildTarget::Grub4dosIso},
      {"MNGB", "123", BuildTarget::BootmgrIso},
      {"MNS", "235", BuildTarget::SetupldrIso},
      {"MNGBS", "1235", BuildTarget::SetupldrIso},
      {"MNGBSI", "123", BuildTarget::BootmgrIso},  // IMGS keeps the SETUPLDR item off
      {"MNGBSV", "123", BuildTarget::BootmgrIso},
      {"MNSIV", "23", BuildTarget::Grub4dosIso},
      {"MNGBSVLD", "123", BuildTarget::BootmgrIso},  // no OVN_UD.exe: the UD item stays off
      {"MNO", "236", BuildTarget::Grub4dosIso},      // no menu files at all
      {"MNOVL", "23", BuildTarget::Grub4dosIso},     // only MENU.LST
      {"MNOVD", "23", BuildTarget::Grub4dosIso},     // only DIGSELECT.LST4UD
      {"MNOVLD", "236", BuildTarget::Grub4dosIso},   // both, no NT6 core folder
      {"MNOVLDC", "23", BuildTarget::Grub4dosIso},   // both, NT6 core without script or PELOAD
      {"MNOVLDCP", "23", BuildTarget::Grub4dosIso},
      {"MNOVLDCX", "23", BuildTarget::Grub4dosIso},
      {"MNOVLDCPX", "236", BuildTarget::Grub4dosIso},
      {"MNOLDPX", "236", BuildTarget::Grub4dosIso},
      {"MNGBSO", "12356", BuildTarget::SetupldrIso},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.facts);
    const StartupItems items = decideStartupItems(facts(c.facts));
    EXPECT_FALSE(items.keyFilesMissing);
    std::string enabled;
    if (items.bootmgrIso) enabled += '1';
    if (items.grub4dosIso) enabled += '2';
    if (items.diskInstall) enabled += '3';
    if (items.setupldrIso) enabled += '5';
    if (items.udDisk) enabled += '6';
    EXPECT_EQ(enabled, c.enabled);
    EXPECT_EQ(items.checked, c.checked);
  }
}

// What rules a target out, in the words the check and a refused --target use.
TEST(StartupChecks, EachRulingNamesWhatRulesTheTargetOut) {
  const struct {
    const char* facts;
    BuildTarget target;
    const char* reason;  // "" when offered
  } cases[] = {
      {"MNGB", BuildTarget::BootmgrIso, ""},
      {"MNG", BuildTarget::BootmgrIso, "MYCD\\AXPE\\BCD is missing"},
      {"MNB", BuildTarget::BootmgrIso, "MYCD\\AXPE\\BOOTMGR is missing"},
      {"MN", BuildTarget::Grub4dosIso, ""},
      {"MN", BuildTarget::DiskInstall, ""},
      {"M", BuildTarget::DiskInstall, "MYCD\\AXPE\\NTD.COM is missing"},
      {"N", BuildTarget::Grub4dosIso, "MYCD\\AXPE\\MORVANT.EXE is missing"},
      {"MNS", BuildTarget::SetupldrIso, ""},
      {"MN", BuildTarget::SetupldrIso, "MYCD\\AXPE\\SETUPLDR.BIN is missing"},
      {"MNSI", BuildTarget::SetupldrIso, "MYCD\\AXPE\\IMGS is there (a SETUPLDR image has none)"},
      {"MNSV", BuildTarget::SetupldrIso, "MYCD\\AXPE\\VBE is there (a SETUPLDR image has none)"},
      {"MN", BuildTarget::UdDisk, "OVN_UD.exe is missing from the current folder"},
      {"MNO", BuildTarget::UdDisk, ""},
      {"MNOVL", BuildTarget::UdDisk,
       "MYCD\\AXPE\\VBE\\DIGSELECT.LST4UD is missing (VBE\\MENU.LST is there)"},
      {"MNOVD", BuildTarget::UdDisk,
       "MYCD\\AXPE\\VBE\\MENU.LST is missing (VBE\\DIGSELECT.LST4UD is there)"},
      {"MNOVLDCP", BuildTarget::UdDisk, "MYCD\\AXPE\\NT6X\\PELOAD is missing"},
      {"MNOVLDCX", BuildTarget::UdDisk, "NT6XCORE\\WINDOWS\\SYSTEM32\\PECMD.INI is missing"},
      {"MNOVLDCPX", BuildTarget::UdDisk, ""},
      {"", BuildTarget::Exit, ""},
  };
  for (const auto& c : cases) {
    const TargetRuling ruling = ruleTarget(facts(c.facts), c.target);
    EXPECT_EQ(ruling.offered, std::string(c.reason).empty()) << c.facts << " " << wordOf(c.target);
    EXPECT_EQ(ruling.reason, c.reason) << c.facts << " " << wordOf(c.target);
  }
}

TEST(StartupChecks, KeyFilesMissingStopsTheRules) {
  for (const char* f : {"", "M", "N", "GBSO", "MGBSO", "NGBSO"}) {
    const StartupItems items = decideStartupItems(facts(f));
    EXPECT_TRUE(items.keyFilesMissing) << f;
    EXPECT_FALSE(items.bootmgrIso || items.grub4dosIso || items.diskInstall || items.setupldrIso ||
                 items.udDisk)
        << f;
  }
}

// Over every combination of the workspace facts: the checked item is RadioButton5 when its rule
// holds, else RadioButton1 when its rule holds, else RadioButton2; the UD item needs OVN_UD.exe
// and is never the checked one.
TEST(StartupChecks, EveryCombinationFollowsThePriorityOfTheRules) {
  const std::string letters = "GBIVSOLDPXC";
  for (unsigned mask = 0; mask < (1u << letters.size()); ++mask) {
    std::string f = "MN";
    for (size_t i = 0; i < letters.size(); ++i)
      if (mask & (1u << i)) f += letters[i];
    const StartupFacts in = facts(f);
    const StartupItems out = decideStartupItems(in);
    const bool setupldrRule = !in.imgsFolder && !in.vbeFolder && in.setupldrBin;
    const bool bootmgrRule = in.bootmgr && in.bcd;
    const BuildTarget expected = setupldrRule  ? BuildTarget::SetupldrIso
                                 : bootmgrRule ? BuildTarget::BootmgrIso
                                               : BuildTarget::Grub4dosIso;
    ASSERT_EQ(out.checked, expected) << f;
    ASSERT_TRUE(out.grub4dosIso && out.diskInstall) << f;
    ASSERT_EQ(out.setupldrIso, setupldrRule) << f;
    ASSERT_EQ(out.bootmgrIso, bootmgrRule) << f;
    if (!in.ovnUdInCurrentFolder || in.menuLst != in.digselectLst) {
      ASSERT_FALSE(out.udDisk) << f;
    }
  }
}

}  // namespace
}  // namespace keldan
