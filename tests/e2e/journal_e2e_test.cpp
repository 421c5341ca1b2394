// An untrusted workspace end to end, with the real keldan binary on the small demo workspace and a
// canary tree beside it: a planted journal (the earlier form with outside, relative and "..."
// paths, and today's form from another machine, confirmed or not), a scratch folder that is a link
// to the canary, a user's folder named QIMPEJNL, and a build killed during its capture whose
// workspace is then moved (renamed on its volume, or copied and the original removed) before the
// next start. Each run checks the canary and the workspace byte for byte, the exit code, and the
// run's last line.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/identity.h"
#include "platform/paths.h"
#include "support/journal_text.h"
#include "tests/common/demo_workspace.h"
#include "tests/common/shell.h"
#include "tests/common/workspace.h"

namespace keldan {
namespace {

using testkit::shell;
using testkit::shellQuoted;
namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

const char kPlantedRun[] = "feedfacefeedfacefeedfacefeedface";

class UntrustedE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    demo = ws.hostPath("demo");
    ASSERT_TRUE(testkit::makeSmallDemo(KELDAN_MAKE_DEMO, demo));
    fs::copy_file(KELDAN_BINARY, demo + "/keldan");
    fs::remove_all(demo + "/8PE_EFI");  // its files are placed for good by a build
    ws.write("canary/SECRET", "secret");
    ws.write("canary/DIR/F", "f");
  }

  std::string win(const std::string& hostPath) const {
    std::string out = platform::windowsPath(hostPath);
    return out;
  }
  std::string root() const { return win(demo) + "\\"; }
  void snapshot() {
    wsBefore = testkit::snapshotTree(demo);
    canaryBefore = testkit::snapshotTree(ws.hostPath("canary"));
  }
  Strings canaryChanges() const {
    return testkit::compareSnapshots(canaryBefore, testkit::snapshotTree(ws.hostPath("canary")));
  }
  Strings workspaceChanges(const std::string& at = "") const {
    return testkit::compareSnapshots(wsBefore, testkit::snapshotTree(at.empty() ? demo : at));
  }

  // keldan in `folder` with the options; its exit code. The terminal output goes to out.txt, the
  // transcript to t.jsonl.
  int run(const std::string& folder, const std::string& options) {
    return shell("cd " + shellQuoted(folder) +
                 " && KELDAN_INSTANCE=" + testkit::uniqueInstance("keldan-e2e-untrusted") +
                 " KELDAN_SIBLING_LOG=" + shellQuoted(ws.hostPath("SIBLING.LOG")) +
                 " ./keldan --headless " + options + " --transcript " +
                 shellQuoted(ws.hostPath("t.jsonl")) + " > " + shellQuoted(ws.hostPath("out.txt")) +
                 " 2>&1");
  }
  std::string lastLine() const {
    std::istringstream lines(ws.read("out.txt"));
    std::string line, last;
    while (std::getline(lines, line))
      if (!line.empty()) last = line;
    return last;
  }
  nlohmann::json closeEvent() const {
    for (const nlohmann::json& e : testkit::transcriptEvents(ws.hostPath("t.jsonl")))
      if (e.value("event", "") == "close") return e;
    return {};
  }
  bool scratchGone(const std::string& folder) const {
    for (int waited = 0; waited < 30000; waited += 50) {
      if (!fs::exists(folder + "/QIMPETEMP")) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  testkit::TempWorkspace ws;
  std::string demo;
  testkit::Snapshot wsBefore, canaryBefore;
};

// A planted journal in the scratch folder: the exit item alone ran every line of the earlier form
// (the outside file deleted, overwritten, pulled in, the CD tree moved out). Now start-up names it
// and closes without acting on it; confirmed for a build, its entries that lead out are refused and
// nothing is built.
TEST_F(UntrustedE2E, APlantedJournalNeverActs) {
  const std::string secret = win(ws.hostPath("canary/SECRET"));
  const std::string dir = win(ws.hostPath("canary/DIR"));
  ws.write("demo/QIMPETEMP/KELDAN.SAV/1", "planted bytes");
  const std::string earlier = "1\tcreate\t" + secret + "\n2\trewrite\t" + secret + "\t" + root() +
                              "QIMPETEMP\\KELDAN.SAV\\1\n3\tmove\t" + dir + "\\MYCD\t" + root() +
                              "MYCD\n4\tcreate\t..\\canary\\DIR\\F\n";
  JournalHeader h{kPlantedRun, "another-machine", 1, 2, "Z:\\home\\someone\\pe\\"};
  const std::string today =
      journalHeaderLine(h) +
      journalLine(kPlantedRun, {1, JournalOp::Create, "..\\canary\\SECRET", ""}) +
      journalLine(kPlantedRun, {2, JournalOp::Move, "MYCD\\..\\..\\canary\\DIR\\MYCD", "MYCD"}) +
      journalLine(kPlantedRun,
                  {3, JournalOp::Rewrite, "..\\canary\\SECRET", "QIMPETEMP\\KELDAN.SAV\\1"});
  struct Case {
    const char* name;
    std::string journal;
    std::string options;
    const char* notPutBack;  // how the last line begins to say why
  } cases[] = {
      {"earlier form, exit item", earlier, "--target exit",
       "not put back: QIMPETEMP\\KELDAN.JNL left as it is (an unreadable "
       "journal: no journal header)"},
      {"another machine's, exit item", today, "--target exit",
       "not put back: QIMPETEMP\\KELDAN.JNL left as it is (a journal written "
       "for Z:\\home\\someone\\pe\\ on another machine)"},
      {"another machine's, confirmed for a build", today,
       "--target setupldr --answers y,y,y,y --undo-foreign-journal",
       "not put back: 3 journal entries were not undone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ws.write("demo/QIMPETEMP/KELDAN.JNL", c.journal);
    snapshot();
    EXPECT_EQ(run(demo, c.options), 1);
    EXPECT_EQ(canaryChanges(), Strings{});
    EXPECT_EQ(workspaceChanges(), Strings{});
    EXPECT_TRUE(closeEvent().contains("kept")) << closeEvent().dump();
    EXPECT_NE(lastLine().find(c.notPutBack), std::string::npos) << lastLine();
  }
}

// A scratch folder that is a link into the canary, holding what a build parks: nothing is read
// through it, moved out of it or removed.
TEST_F(UntrustedE2E, ALinkedScratchFolderIsNeverFollowed) {
  ws.write("canary/LINKED/MYCD/AXPE/NTD.COM", "outside ntd");
  ws.write("canary/LINKED/PECMD.INI", "outside script");
  ws.write("canary/LINKED/N_TV03pe.INI", "outside script");
  fs::create_directory_symlink(ws.hostPath("canary/LINKED"), demo + "/QIMPETEMP");
  snapshot();
  EXPECT_EQ(run(demo, "--target exit"), 1);
  EXPECT_EQ(canaryChanges(), Strings{});
  EXPECT_EQ(workspaceChanges(), Strings{});
  EXPECT_TRUE(fs::is_symlink(demo + "/QIMPETEMP"));
  EXPECT_NE(lastLine().find("QIMPETEMP left as it is (not a real folder)"), std::string::npos)
      << lastLine();
}

// A folder of the user's named QIMPEJNL is none of ours: the exit item leaves it, and says the
// workspace was put back.
TEST_F(UntrustedE2E, AUserFolderNamedQimpejnlStays) {
  ws.write("demo/QIMPEJNL/notes.txt", "the user's notes");
  snapshot();
  EXPECT_EQ(run(demo, "--target exit"), 0);
  EXPECT_TRUE(scratchGone(demo));
  EXPECT_EQ(workspaceChanges(), Strings{});
  EXPECT_NE(lastLine().find("the workspace was put back"), std::string::npos) << lastLine();
}

// A SETUPLDR build killed, with its capture tool, while the capture runs (its scripts rewritten,
// files parked, the earlier image set aside); the workspace is then moved. The next start, in the
// new place, puts everything back there without a question; the old place stays gone.
TEST_F(UntrustedE2E, AWorkspaceMovedAfterAKill) {
  ws.write("demo/MYCD/AXPE/03PE.WIM", "an earlier image");
  const std::string marker = ws.hostPath("capture-started");
  for (const char* row : {"MAGEX60", "MAGEX60X64", "MAGEX62", "MAGEXX64"})
    ws.write(std::string("tools/") + row,
             "#!/bin/sh\necho $$ > " + shellQuoted(marker) + "\nexec sleep 120\n");
  shell("chmod +x " + shellQuoted(ws.hostPath("tools")) + "/*");
  for (bool sameVolume : {true, false}) {
    SCOPED_TRACE(sameVolume ? "renamed" : "copied, the original removed");
    if (!sameVolume && platform::machineIdentity().empty()) continue;  // then it would be asked
    snapshot();
    fs::remove(marker);
    const std::string pidFile = ws.hostPath("keldan.pid");
    fs::remove(pidFile);
    shell("cd " + shellQuoted(demo) +
          " && KELDAN_INSTANCE=" + testkit::uniqueInstance("keldan-e2e-killed") +
          " KELDAN_TOOLS_DIR=" + shellQuoted(ws.hostPath("tools")) + " setsid sh -c 'echo $$ > " +
          pidFile +
          "; exec ./keldan --headless --target setupldr --answers y,y,y,y' >/dev/null 2>&1 &");
    for (int waited = 0; waited < 60000 && !fs::exists(marker); waited += 50)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(fs::exists(marker)) << "the capture never started";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The program's process group and the tool at once, as a crash of the machine takes them.
    const pid_t program = std::stoi(ws.read("keldan.pid")),
                tool = std::stoi(ws.read("capture-started"));
    ::kill(-program, SIGKILL);
    ::kill(tool, SIGKILL);
    for (int waited = 0; waited < 10000 && ::kill(program, 0) == 0; waited += 50)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_NE(workspaceChanges(), Strings{});  // the kill left the workspace half built

    const std::string moved = ws.hostPath("moved");
    if (sameVolume) {
      fs::rename(demo, moved);
    } else {
      ASSERT_EQ(shell("cp -a " + shellQuoted(demo) + " " + shellQuoted(moved) + " && rm -rf " +
                      shellQuoted(demo)),
                0);
    }
    EXPECT_EQ(run(moved, "--target exit"), 0);
    EXPECT_TRUE(scratchGone(moved));
    EXPECT_EQ(workspaceChanges(moved), Strings{});
    EXPECT_FALSE(fs::exists(demo));
    EXPECT_NE(lastLine().find("the workspace was put back"), std::string::npos) << lastLine();
    fs::rename(moved, demo);
  }
}

}  // namespace
}  // namespace keldan
