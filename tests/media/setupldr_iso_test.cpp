// The SETUPLDR image build through the media-output stage, with a fake oscdimg that writes the
// file list of the tree it was given: what the image holds, the exact command line, the messages
// of the failure paths and the workspace put back on every path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <tuple>

#include "media/iso_stamp.h"
#include "media/media_output.h"
#include "media/setupldr_text.h"
#include "platform/clock.h"
#include "tests/media/media_fixture.h"

namespace keldan {
namespace {

using testkit::Recorded;

class SetupldrIso : public ::testing::Test, public testkit::MediaFixture {
 public:
  void SetUp() override {
    testkit::writeSetupldrTree(ws);
    ws.write("MYCD/AXPE/VBE/DIGSELECT.LST4UD", "ud menu");
    ws.write("MYCD/AXPE/VBE/bootpe", "ud boot");
    useOscdimg(0);
    testkit::checkTarget(form(), BuildTarget::SetupldrIso);
  }

  void useOscdimg(int exitCode, bool imageAnyway = false) {
    setTools({{"cdimagex64", testkit::fakeOscdimg(log, exitCode, imageAnyway)},
              {"cdimage", testkit::fakeOscdimg(log, exitCode, imageAnyway)},
              {"miniz", std::string(2048, 'M')}});
    testkit::checkTarget(form(), BuildTarget::SetupldrIso);
  }

  // Runs the stage; the exit code of a close, or -1 when the run ended normally.
  int run() {
    return testkit::exitCodeOfClose([&] { runMediaOutput(); });
  }

  std::vector<std::string> messages() const { return front.texts(Recorded::Kind::Message); }
};

using Stamp = std::tuple<int, int, int, int, int, int>;
Stamp key(const platform::UtcTime& t) {
  return {t.year, t.month, t.day, t.hour, t.minute, t.second};
}

TEST_F(SetupldrIso, BiosImageHoldsThePackedLoaderOnlyAndTheTreeComesBack) {
  const testkit::Snapshot before = testkit::snapshotTree(ws.root());
  const platform::UtcTime start = platform::utcNow();
  EXPECT_EQ(run(), -1);
  const platform::UtcTime end = platform::utcNow();

  ASSERT_EQ(commands().size(), 2u);  // oscdimg, then the removal of the scratch folder
  // The match refers into the command line, so the line must outlive it.
  const std::string oscdimg = commands()[0];
  std::smatch m;
  ASSERT_TRUE(
      std::regex_search(oscdimg, m, std::regex(R"( -t(\d\d)/(\d\d)/(\d+),(\d\d):(\d\d):(\d\d) )")));
  const platform::UtcTime stamp{std::stoi(m[3]), std::stoi(m[1]), std::stoi(m[2]),
                                std::stoi(m[4]), std::stoi(m[5]), std::stoi(m[6])};
  EXPECT_LE(key(start), key(stamp));
  EXPECT_LE(key(stamp), key(end));
  EXPECT_EQ(oscdimg, setupldrCommandLine(t(), isoStamp(stamp), false));
  EXPECT_EQ(commands()[1], "cmd /c RD /S /Q \"" + ws.winPath() + "QIMPETEMP\"");

  EXPECT_EQ(ws.read("Mini_DirER.ISO"),
            "./AXPE/03PE.WIM\n./AXPE/GRLDR.QIM\n./AXPE/NTD.COM\n./AXPE/SETUPLDR.BIN\n"
            "./EFI/BOOT/BOOTIA32.EFI\n");
  EXPECT_TRUE(waitGone("QIMPETEMP"));
  std::vector<std::string> changes =
      testkit::compareSnapshots(before, testkit::snapshotTree(ws.root()));
  std::sort(changes.begin(), changes.end());
  // The loader and the UD boot file come back under their parking names; the image lies in the
  // current folder.
  EXPECT_EQ(changes,
            (std::vector<std::string>{"added MYCD/AXPE/GRLDR", "added MYCD/AXPE/VBE/BOOTPE",
                                      "added Mini_DirER.ISO", "missing MYCD/AXPE/VBE/bootpe",
                                      "missing MYCD/AXPE/grldr", "missing QIMPETEMP"}));
  EXPECT_EQ(ws.read("MYCD/AXPE/GRLDR"), "bytes of grldr");
  EXPECT_EQ(front.kinds(), (std::vector<std::string>{"minimise", "process", "process", "end"}));
}

TEST_F(SetupldrIso, UefiFormKeepsBcdWithHiddenUplusAndLeavesAPresentOscdimg) {
  ws.write("8PE_EFI/EFIB", std::string(4096, 'E'));
  ws.write("QIMPETEMP/oscdimg.exe", testkit::fakeOscdimg(log, 0));
  ASSERT_EQ(std::system(("chmod +x " + ws.hostPath("QIMPETEMP/oscdimg.exe")).c_str()), 0);
  setTools({{"miniz", std::string(2048, 'M')}});  // no oscdimg row: the placed one is used
  testkit::checkTarget(form(), BuildTarget::SetupldrIso);
  form().state().choices.UPlusHidden = true;
  EXPECT_EQ(run(), -1);
  ASSERT_FALSE(commands().empty());
  EXPECT_NE(commands()[0].find(" -bootdata:2#p00,e,b" + t() + "b.bif#pEF,e,b" + t() +
                               "..\\8PE_EFI\\EFIB " + t() + "..\\mycd Mini_DirER.ISO"),
            std::string::npos);
  // Hidden U+: BCD stays in the image, and the UD-only menu files are not parked.
  EXPECT_EQ(ws.read("Mini_DirER.ISO"),
            "./AXPE/03PE.WIM\n./AXPE/BCD\n./AXPE/GRLDR.QIM\n./AXPE/NTD.COM\n./AXPE/SETUPLDR.BIN\n"
            "./AXPE/VBE/DIGSELECT.LST4UD\n./AXPE/VBE/bootpe\n./EFI/BOOT/BOOTIA32.EFI\n");
}

TEST_F(SetupldrIso, EarlierImageGoesToItsBackupFirst) {
  ws.write("Mini_DirER.iso", "old image");
  ws.write("Mini_DirER.iso.bak", "older image");
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(ws.read("Mini_DirER.iso.bak"), "old image");
  EXPECT_NE(ws.read("Mini_DirER.ISO").find("GRLDR.QIM"), std::string::npos);
}

TEST_F(SetupldrIso, FailurePathsTellTheUserAndPutTheTreeBack) {
  struct Case {
    const char* name;
    std::function<void(SetupldrIso&)> arrange;
    int exitCode;
    std::function<std::string(SetupldrIso&)> message;
    size_t oscdimgRuns;
    bool imageLeft;  // the failed tool's image stays where it wrote it
  } cases[] = {
      {"no loader", [](SetupldrIso& f) { f.ws.remove("MYCD/AXPE/grldr"); }, -1,
       [](SetupldrIso& f) { return setupldrMissingLoaderMessage(f.form().longProgramFolder()); }, 0,
       false},
      {"oscdimg writes no image", [](SetupldrIso& f) { f.useOscdimg(3); }, 1,
       [](SetupldrIso&) { return setupldrNoImageMessage(3); }, 1, false},
      {"oscdimg reports failure after writing an image",
       [](SetupldrIso& f) { f.useOscdimg(3, true); }, 1,
       [](SetupldrIso&) { return setupldrToolFailedMessage(3); }, 1, true},
  };
  ws.remove("MYCD/AXPE/VBE");  // parked and back under another case: shown in the main-path test
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetupldrIso& f = *this;
    front.events.clear();
    c.arrange(f);
    ws.mkdir("QIMPETEMP");
    const testkit::Snapshot before = testkit::snapshotTree(ws.root());
    EXPECT_EQ(run(), c.exitCode);
    EXPECT_EQ(messages(), std::vector<std::string>{c.message(f)});
    size_t runs = 0;
    for (const std::string& command : commands())
      runs += command.find("oscdimg.exe") != std::string::npos;
    EXPECT_EQ(runs, c.oscdimgRuns);
    EXPECT_TRUE(waitGone("QIMPETEMP"));
    EXPECT_EQ(ws.exists("Mini_DirER.ISO"), c.imageLeft);
    if (c.imageLeft) ws.remove("Mini_DirER.ISO");
    std::vector<std::string> changes =
        testkit::compareSnapshots(before, testkit::snapshotTree(ws.root()));
    if (c.oscdimgRuns) {  // the loader came back under its parking name
      EXPECT_EQ(ws.read("MYCD/AXPE/GRLDR"), "bytes of grldr");
      ws.remove("MYCD/AXPE/GRLDR");
      ws.write("MYCD/AXPE/grldr", "bytes of grldr");
      changes = testkit::compareSnapshots(before, testkit::snapshotTree(ws.root()));
    }
    EXPECT_EQ(changes, std::vector<std::string>{"missing QIMPETEMP"});
    // Back to the starting tree for the next case.
    ws.write("MYCD/AXPE/grldr", "bytes of grldr");
    useOscdimg(0);
  }
}

}  // namespace
}  // namespace keldan
