// The NT6X image worker run directly, with a fake oscdimg that writes the file list of its
// source tree: what each image holds in both layouts, the exact command lines with one stamp, the
// marker folder, what is back in MYCD afterwards, and the failures that still finish the moves.
#include <gtest/gtest.h>

#include <regex>

#include "media/nt6x_iso.h"
#include "media/nt6x_text.h"
#include "support/journal.h"
#include "support/journal_text.h"
#include "tests/media/media_fixture.h"

namespace keldan {
namespace {

// Each test lays out a UD tree in ws, calls the worker directly through runWorker, then compares
// the images, the recorded commands and the folders left behind. Since the fake oscdimg writes a
// file listing as its image, reading an ISO back shows what its source tree held at the moment of
// the run.
class Nt6xIso : public ::testing::Test, public testkit::MediaFixture {
 protected:
  void SetUp() override { setTools(rows(0)); }

  // The keys are the stored tool names the worker asks for. SetUp uses exit code 0; a test that
  // needs another outcome calls setTools again before running the worker.
  std::map<std::string, std::string> rows(int oscdimgExit) {
    return {{"cdimage", testkit::fakeOscdimg(log, oscdimgExit)}, {"nt6uj", std::string(4096, 'Z')}};
  }

  // The job points at the form's own tools and runner, so tools set just before the call are the
  // ones used. An empty result means success.
  std::string runWorker(Nt6Packaging mode) {
    Nt6xIsoJob job{form().workRoot(), mode, &form().tools(), &form().runner(), "cdimage"};
    std::string error;
    buildNt6xIsoWorker(job, error);
    return error;
  }

  // The time of the run is not known beforehand, so tests take the stamp out of a recorded command
  // and rebuild the expected line with it. From " -t01/02/2026,03:04:05 " it returns
  // "01/02/2026,03:04:05"; a command without a stamp gives an empty string.
  std::string stampOf(const std::string& command) {
    std::smatch m;
    return std::regex_search(command, m, std::regex(" -t([0-9/,:]+) ")) ? std::string(m[1]) : "";
  }
};

const char* const kBootItems =
    "./AXPE/N6X\n./AXPE/NT6X/BOOT.SDI\n./AXPE/NT6X/NT6X.WIM\n./AXPE/NT6X/PELOAD\n";

TEST_F(Nt6xIso, OneImageHoldsTheBootItemsAndTheRestStaysInMycd) {
  testkit::writeUdTree(ws, false);
  EXPECT_EQ(runWorker(Nt6Packaging::AllBuiltIn), "");
  EXPECT_EQ(ws.read("QIM_NT6X.ISO"), kBootItems);
  EXPECT_FALSE(ws.exists("NT6XOUT.ISO"));
  // A single command also shows that this layout runs no marker removal.
  ASSERT_EQ(commands().size(), 1u);
  EXPECT_EQ(commands()[0], nt6xFirstImageCommand(t(), stampOf(commands()[0])));
  // N6X and the rest of the NT6X folder are back; the boot items wait in the first work tree.
  EXPECT_EQ(ws.read("MYCD/AXPE/N6X"), "n6x");
  EXPECT_EQ(ws.read("MYCD/AXPE/NT6X/OUTPART.INI"), "OUTPART.INI");
  // The boot items are moved, not copied: present in the work tree and absent from MYCD.
  for (const char* f : {"BOOT.SDI", "PELOAD", "NT6X.WIM"}) {
    EXPECT_TRUE(ws.isFile(std::string("direrNT6Xcd1/AXPE/NT6X/") + f)) << f;
    EXPECT_FALSE(ws.exists(std::string("MYCD/AXPE/NT6X/") + f)) << f;
  }
  EXPECT_FALSE(ws.exists("QIMPETEMP/MYCD"));
  EXPECT_TRUE(ws.isFile("MYCD/AXPE/PE_NVS/MSI.7Z"));
}

TEST_F(Nt6xIso, TwoImagesSplitBootItemsFromTheRestWithOneStamp) {
  // instNet adds three packages to the second image; leftoverSecondTree starts with direrNT6Xcd2
  // already present, which must not disturb the result.
  struct Case {
    bool instNet;
    bool leftoverSecondTree;
  } cases[] = {{false, false}, {true, false}, {false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("INST_NET ") + (c.instNet ? "yes" : "no") + ", leftover " +
                 (c.leftoverSecondTree ? "yes" : "no"));
    testkit::TempWorkspace& w = ws;
    // The cases share one workspace, so trees and images of the previous case are removed first.
    // The events are cleared as well, because the count of three commands is per case.
    for (const char* rel : {"MYCD", "NT6XCORE", "QIMPETEMP", "direrNT6Xcd1", "direrNT6Xcd2",
                            "QIM_NT6X.ISO", "NT6XOUT.ISO"})
      if (w.exists(rel)) w.remove(rel);
    front.events.clear();
    testkit::writeUdTree(ws, c.instNet);
    if (c.leftoverSecondTree) ws.mkdir("direrNT6Xcd2/AXPE");

    EXPECT_EQ(runWorker(Nt6Packaging::External), "");
    EXPECT_EQ(ws.read("QIM_NT6X.ISO"), kBootItems);
    const std::string packages = c.instNet
                                     ? "./AXPE/PE_NVS/MSI.7Z\n./AXPE/PE_NVS/NWIM/NET.WIM\n"
                                       "./AXPE/PE_NVS/OPERA.7Z\n./AXPE/PE_NVS/PIC/A.JPG\n"
                                     : "./AXPE/PE_NVS/NWIM/NET.WIM\n./AXPE/PE_NVS/PIC/A.JPG\n";
    // The listing is sorted by path, which is why THUNDER.7Z is added separately after the SWIM
    // entries instead of with the other packages.
    EXPECT_EQ(
        ws.read("NT6XOUT.ISO"),
        "./AXPE/NT6X/OUTPART.INI\n" + packages +
            "./AXPE/PE_NVS/SWIM/256MB+/BC.WIM\n./AXPE/PE_NVS/SWIM/256MB+/EXTEND.WIM\n"
            "./AXPE/PE_NVS/SWIM/380MB+/ACRONIS.WIM\n" +
            (c.instNet ? "./AXPE/PE_NVS/THUNDER.7Z\n" : "") +
            "./AXPE/ZZZZZZZZ_QIMPEUD/我只占4KB空间/安装为UD时必备/不要删除/Z/Z/Z/ZZZZZZZZ.ZZZ\n");

    const std::vector<std::string> cmds = commands();
    ASSERT_EQ(cmds.size(), 3u);
    const std::string stamp = stampOf(cmds[0]);
    EXPECT_EQ(cmds[0], nt6xFirstImageCommand(t(), stamp));
    // Reusing the stamp of the first command makes this fail if the worker reads the clock again
    // for the second image.
    EXPECT_EQ(cmds[1], nt6xSecondImageCommand(t(), stamp));
    // The removal has to come last: the marker folder must still exist while the second image is
    // made, as the listing above shows.
    EXPECT_EQ(cmds[2], nt6xMarkerRemovalCommand(t()));

    // PE_NVS and N6X are whole in MYCD again; the marker folder is gone; NT6X waits outside.
    EXPECT_FALSE(ws.exists("direrNT6Xcd2/AXPE/ZZZZZZZZ_QIMPEUD"));
    EXPECT_FALSE(ws.exists("direrNT6Xcd2/AXPE/PE_NVS"));
    // OTHER.WIM and OUTPART.WIM appear in neither image listing but must still be in MYCD, next to
    // the files that went out and came back.
    for (const char* f :
         {"N6X", "PE_NVS/NWIM/NET.WIM", "PE_NVS/PIC/A.JPG", "PE_NVS/MSI.7Z",
          "PE_NVS/SWIM/256MB+/EXTEND.WIM", "PE_NVS/SWIM/380MB+/OTHER.WIM", "PE_NVS/OUTPART.WIM"})
      EXPECT_TRUE(ws.isFile(std::string("MYCD/AXPE/") + f)) << f;
    EXPECT_TRUE(ws.isFile("direrNT6Xcd2/AXPE/NT6X/OUTPART.INI"));
    EXPECT_TRUE(ws.isFile("direrNT6Xcd1/AXPE/NT6X/NT6X.WIM"));
    // Unlike the one-image layout, nothing of NT6X returns: the boot items stay in the first tree
    // and OUTPART.INI in the second.
    EXPECT_FALSE(ws.exists("MYCD/AXPE/NT6X"));
  }
}

TEST_F(Nt6xIso, FailuresAreReportedAfterTheMovesAreDone) {
  struct Case {
    const char* failFor;  // the image whose oscdimg run fails; empty: every run
    int exitCode;
    bool imageAnyway;  // the failing run still writes its image
    std::string error;
  } cases[] = {
      {"", 2, false, nt6xNoImageText("QIM_NT6X.ISO", 2)},
      {"QIM_NT6X.ISO", 2, true, nt6xToolFailedText("QIM_NT6X.ISO", 2)},
      {"NT6XOUT.ISO", 4, false, nt6xNoImageText("NT6XOUT.ISO", 4)},
      {"NT6XOUT.ISO", 4, true, nt6xToolFailedText("NT6XOUT.ISO", 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.failFor) + (c.imageAnyway ? " with image" : " without image"));
    for (const char* rel : {"MYCD", "NT6XCORE", "QIMPETEMP", "direrNT6Xcd1", "direrNT6Xcd2",
                            "QIM_NT6X.ISO", "NT6XOUT.ISO"})
      if (ws.exists(rel)) ws.remove(rel);
    front.events.clear();
    testkit::writeUdTree(ws, false);
    // Replaces the tools from SetUp, so that only the image named by failFor fails, or both when
    // it is empty.
    setTools({{"cdimage", testkit::fakeOscdimg(log, c.exitCode, c.imageAnyway, c.failFor)},
              {"nt6uj", std::string(4096, 'Z')}});

    EXPECT_EQ(runWorker(Nt6Packaging::External), c.error);
    EXPECT_EQ(commands().size(), 3u) << "both images and the marker removal still ran";
    // The first character tells whether failFor is empty. In that case both runs fail, yet the
    // error names QIM_NT6X.ISO, so a later failure does not overwrite an earlier one.
    const std::string reported = *c.failFor ? c.failFor : "QIM_NT6X.ISO";  // the first failure
    // An image written by a failing run is reported but left on disk.
    EXPECT_EQ(ws.exists(reported), c.imageAnyway);
    EXPECT_TRUE(ws.isFile("MYCD/AXPE/N6X"));
    EXPECT_TRUE(ws.isFile("MYCD/AXPE/PE_NVS/NWIM/NET.WIM"));
    EXPECT_FALSE(ws.exists("direrNT6Xcd2/AXPE/ZZZZZZZZ_QIMPEUD"));
  }
}

TEST_F(Nt6xIso, NoOscdimgMeansNothingMoves) {
  testkit::writeUdTree(ws, false);
  setTools({});
  // Taken after the tree is written, so that a difference can come only from the worker. It must
  // unpack oscdimg before its first move for the trees to match.
  const testkit::Snapshot before = testkit::snapshotTree(ws.root());
  EXPECT_EQ(runWorker(Nt6Packaging::AllBuiltIn), "无法释放cdimage到" + t() + "oscdimg.exe");
  EXPECT_TRUE(commands().empty());
  EXPECT_EQ(testkit::compareSnapshots(before, testkit::snapshotTree(ws.root())),
            std::vector<std::string>{});
}

// The two-image layout moves the program images in its own fixed order (the 256MB+ ones first), as
// the journal records it.
TEST_F(Nt6xIso, TwoImagesMoveTheProgramImagesInTheirOrder) {
  testkit::writeUdTree(ws, false);
  // Started after the tree is laid out and stopped before the file is read, so the journal covers
  // the worker's run.
  ASSERT_TRUE(startJournal(form().workRoot()));
  EXPECT_EQ(runWorker(Nt6Packaging::External), "");
  stopJournal();
  std::vector<std::string> moved;
  // Only moves out of MYCD count; the moves back start from another folder and fail the prefix
  // test. The path is then cut at SWIM, so MYCD\AXPE\PE_NVS\SWIM\256MB+\BC.WIM becomes
  // SWIM\256MB+\BC.WIM.
  for (const JournalEntry& e : parseJournal(ws.read("QIMPETEMP/KELDAN.JNL")).entries)
    if (e.op == JournalOp::Move && e.from.rfind("MYCD\\AXPE\\PE_NVS\\SWIM\\", 0) == 0)
      moved.push_back(e.from.substr(e.from.find("SWIM")));
  // EXTEND before BC is not alphabetical, so a worker that walked the folder in sorted order would
  // fail here.
  EXPECT_EQ(moved, (std::vector<std::string>{R"(SWIM\256MB+\EXTEND.WIM)", R"(SWIM\256MB+\BC.WIM)",
                                             R"(SWIM\380MB+\ACRONIS.WIM)"}));
}

}  // namespace
}  // namespace keldan
