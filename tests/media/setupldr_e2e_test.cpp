// The real keldan binary builds the SETUPLDR image of a small demo workspace headless, with the
// real embedded imagex and oscdimg. The image is read back with xorriso and wimlib; the
// transcript's command lines and the workspace afterwards are checked.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "media/setupldr_text.h"
#include "support/toolstore.h"
#include "tests/common/demo_workspace.h"
#include "tests/common/shell.h"
#include "tests/common/workspace.h"

namespace keldan {
namespace {

using Json = nlohmann::json;

using testkit::shell;
using testkit::shellOutput;
using testkit::shellQuoted;

std::string fileBytes(const std::string& path, size_t offset = 0,
                      size_t length = std::string::npos) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  const std::string all = s.str();
  return offset >= all.size() ? std::string() : all.substr(offset, length);
}

struct BootEntry {
  std::string platform;
  size_t sectors512 = 0;
  size_t lba = 0;
};

// The boot entries of `xorriso -report_el_torito plain`.
std::vector<BootEntry> bootEntries(const std::string& iso) {
  std::vector<BootEntry> entries;
  std::istringstream in(
      shellOutput("xorriso -indev " + shellQuoted(iso) + " -report_el_torito plain 2>/dev/null"));
  std::string line;
  const std::regex row(
      R"(El Torito boot img :\s+\d+\s+(\S+)\s+y\s+none\s+\S+\s+\S+\s+(\d+)\s+(\d+))");
  std::smatch m;
  while (std::getline(in, line))
    if (std::regex_search(line, m, row))
      entries.push_back({m[1], std::stoul(m[2]), std::stoul(m[3])});
  return entries;
}

class SetupldrE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    demo_ = ws.hostPath("demo");
    ASSERT_TRUE(testkit::makeSmallDemo(KELDAN_MAKE_DEMO, demo_));
    before_ = testkit::snapshotTree(demo_);
    std::filesystem::copy_file(KELDAN_BINARY, demo_ + "/keldan");
  }

  int runKeldan() {
    const std::string instance = testkit::uniqueInstance("keldan-media-e2e-");
    return shell("cd " + shellQuoted(demo_) + " && KELDAN_INSTANCE=" + instance +
                 " KELDAN_SIBLING_LOG=" + shellQuoted(ws.hostPath("SIBLING.LOG")) +
                 " ./keldan --headless --target setupldr --answers y,y" + " --transcript " +
                 shellQuoted(ws.hostPath("t.jsonl")) + " >/dev/null 2>&1");
  }

  std::vector<Json> transcript() const { return testkit::transcriptEvents(ws.hostPath("t.jsonl")); }

  testkit::TempWorkspace ws;
  std::string demo_;
  testkit::Snapshot before_;
};

TEST_F(SetupldrE2E, DemoWorkspaceGivesABootableImageAndComesBack) {
  const std::string grldr = fileBytes(demo_ + "/MYCD/AXPE/grldr");
  const std::string efib = fileBytes(demo_ + "/8PE_EFI/EFIB");
  ASSERT_EQ(runKeldan(), 0);

  // The transcript: the oscdimg line exactly, then the removal of the scratch folder, then the end.
  const std::vector<Json> events = transcript();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back()["event"], "end");
  std::vector<std::string> runs;
  for (const Json& e : events)
    if (e["event"] == "run") runs.push_back(e["command"]);
  ASSERT_GE(runs.size(), 2u);
  std::smatch m;
  const std::string oscdimg = runs[runs.size() - 2];
  ASSERT_TRUE(std::regex_search(oscdimg, m, std::regex(" -t([0-9/]+,[0-9:]+) ")));
  const std::string stamp = m[1];
  const std::string t = "Z:" + std::regex_replace(demo_, std::regex("/"), "\\") + "\\QIMPETEMP\\";
  EXPECT_EQ(oscdimg, setupldrCommandLine(t, stamp, true));
  EXPECT_EQ(runs.back(), "cmd /c RD /S /Q \"" + t.substr(0, t.size() - 1) + "\"");

  // The image: label, content, a valid WIM, the packed loader, no parked files.
  const std::string iso = demo_ + "/Mini_DirER.ISO";
  EXPECT_NE(shellOutput("xorriso -indev " + shellQuoted(iso) + " -pvd_info 2>/dev/null")
                .find("Volume Id    : Mini DirER"),
            std::string::npos);
  const std::string files =
      shellOutput("xorriso -indev " + shellQuoted(iso) + " -find / -type f 2>/dev/null");
  for (const char* present :
       {"'/AXPE/03PE.WIM'", "'/AXPE/GRLDR.QIM'", "'/AXPE/NT6X/NT6X.WIM'", "'/AXPE/SETUPLDR.BIN'"})
    EXPECT_NE(files.find(present), std::string::npos) << present;
  for (const char* absent : {"'/AXPE/grldr'", "'/AXPE/GRLDR'", "'/AXPE/BOOTMGR'", "'/AXPE/BCD'"})
    EXPECT_EQ(files.find(absent), std::string::npos) << absent;
  const std::string x = ws.hostPath("x");
  ASSERT_EQ(shell("xorriso -osirrox on -indev " + shellQuoted(iso) + " -extract / " +
                  shellQuoted(x) + " >/dev/null 2>&1"),
            0);
  EXPECT_EQ(shell("wimlib-imagex info " + shellQuoted(x + "/AXPE/03PE.WIM") + " >/dev/null 2>&1"),
            0);
  EXPECT_EQ(unpackBytes(fileBytes(x + "/AXPE/GRLDR.QIM")), std::optional<std::string>(grldr));

  // Every file carries the UTC time of -t.
  const std::string day = stamp.substr(6, 4) + "-" + stamp.substr(0, 2) + "-" + stamp.substr(3, 2);
  const std::string expected = day + " " + stamp.substr(11);
  const std::string times =
      shellOutput("cd " + shellQuoted(x) +
                  " && TZ=UTC find . -type f -printf '%TY-%Tm-%Td %TT\\n' | cut -c1-19 | sort -u");
  EXPECT_EQ(times, expected + "\n");

  // Boot entries: BIOS with the MINIZ sector, then UEFI with 8PE_EFI\EFIB.
  const std::vector<BootEntry> entries = bootEntries(iso);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].platform, "BIOS");
  EXPECT_EQ(entries[1].platform, "UEFI");
  const std::string miniz = ws.hostPath("miniz.bin");
  ASSERT_TRUE(ToolStore::builtIn().unpackResource("miniz", miniz));
  EXPECT_EQ(fileBytes(iso, entries[0].lba * 2048, 2048), fileBytes(miniz));
  EXPECT_EQ(fileBytes(iso, entries[1].lba * 2048, efib.size()), efib);

  // The workspace: the captures, the image and the UEFI files placed at the start of the build
  // are the lasting changes; the loader, parked as GRLDR, is back under its own name.
  std::filesystem::remove(demo_ + "/keldan");
  for (int i = 0; i < 100 && std::filesystem::exists(demo_ + "/QIMPETEMP"); ++i)
    shell("sleep 0.05");
  std::vector<std::string> changes =
      testkit::compareSnapshots(before_, testkit::snapshotTree(demo_));
  const std::vector<std::string> required = {
      "added MYCD/AXPE/03PE.WIM", "added MYCD/AXPE/NT6X/NT6X.WIM", "added Mini_DirER.ISO"};
  for (const std::string& r : required)
    EXPECT_NE(std::find(changes.begin(), changes.end(), r), changes.end()) << r;
  const std::regex uefiPlacement(
      R"((added|missing) (8PE_EFI/.*|MYCD/EFI(/.*)?|MYCD/BOOTMGR\.EFI|NT6XCORE/WINDOWS/SYSTEM32/BOOT/.*))");
  for (const std::string& c : changes) {
    const bool expectedChange = std::find(required.begin(), required.end(), c) != required.end() ||
                                std::regex_match(c, uefiPlacement);
    EXPECT_TRUE(expectedChange) << c;
  }
}

}  // namespace
}  // namespace keldan
