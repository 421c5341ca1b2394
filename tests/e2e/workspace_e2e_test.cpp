// The real keldan binary working on a named or found workspace, as an installed program does: -C
// from any folder, the current folder standing in for a program folder that is not a workspace,
// a folder that is not one, the check that changes nothing (bytes, modes, times and DOS
// attributes), a refused target, the log with the tools' command lines, output and exit codes, a
// failure that points to it, and a second instance told what the first works on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/instance.h"
#include "tests/common/demo_workspace.h"
#include "tests/common/metadata.h"
#include "tests/common/shell.h"
#include "tests/common/workspace.h"

namespace keldan {
namespace {

using Json = nlohmann::json;
using testkit::shell;
using testkit::shellQuoted;
namespace fs = std::filesystem;

class WorkspaceE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    demo_ = ws.hostPath("demo");
    ASSERT_TRUE(testkit::makeSmallDemo(KELDAN_MAKE_DEMO, demo_));
    fs::create_directories(ws.hostPath("elsewhere"));
    fs::create_directories(ws.hostPath("state"));
    instance_ = testkit::uniqueInstance("keldan-ws-e2e-");
  }

  // Runs the built program (whose folder is no workspace) from `cwd`; standard output and error
  // into files; the exit code.
  int run(const std::string& args, const std::string& cwd, const std::string& env = "") {
    return shell("cd " + shellQuoted(cwd) +
                 " && env XDG_STATE_HOME=" + shellQuoted(ws.hostPath("state")) +
                 " KELDAN_INSTANCE=" + instance_ + " " + env + " " + shellQuoted(KELDAN_BINARY) +
                 " " + args + " >" + shellQuoted(ws.hostPath("out")) + " 2>" +
                 shellQuoted(ws.hostPath("err")) + " </dev/null");
  }
  std::string out() const { return ws.read("out"); }
  std::string err() const { return ws.read("err"); }
  std::string log() const { return ws.read("state/keldan/keldan.log"); }
  std::string elsewhere() const { return ws.hostPath("elsewhere"); }

  testkit::TempWorkspace ws;
  std::string demo_, instance_;
};

// The check reports and changes nothing at all: not a byte, a mode, a time or a DOS attribute,
// although start-up would set the attributes of the demo's boot files and a build would move the
// UEFI inbox.
TEST_F(WorkspaceE2E, TheCheckChangesNothingAndSaysWhy) {
  const testkit::Snapshot bytes = testkit::snapshotTree(demo_);
  const testkit::MetadataSnapshot metadata = testkit::metadataSnapshot(demo_);

  ASSERT_EQ(run("-C " + shellQuoted(demo_) + " --check", elsewhere()), 0) << err();
  const std::string text = out();
  EXPECT_NE(text.find("setupldr  offered (preselected)"), std::string::npos) << text;
  // -C works as if keldan stood in the workspace: the UD launcher there counts.
  EXPECT_NE(text.find("ud        offered\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Support U+ ( 制作支持UltraISO USB_HDD+ V2的ISO？): no (SETTING.INI: "
                      "Support U+=N)"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("8PE_EFI\\BOOTMGR.EFI moved to MYCD"), std::string::npos) << text;
  EXPECT_NE(text.find("MYCD\\AXPE\\NTD.COM gets the attributes read-only, hidden, system"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("capture estimate: 03PECORE "), std::string::npos) << text;
  EXPECT_EQ(err(), "");

  ASSERT_EQ(run("--check --json --target=bootmgr -C " + shellQuoted(demo_), demo_), 0) << err();
  const Json report = Json::parse(out());
  EXPECT_EQ(report["workspace"], demo_);
  EXPECT_EQ(report["target"], "bootmgr");
  EXPECT_EQ(report["preselected"], "setupldr");
  EXPECT_EQ(report["startup"]["passes"], true);
  for (const Json& t : report["targets"]) EXPECT_EQ(t["offered"], true) << t;
  std::vector<std::string> keys;
  for (const Json& q : report["questions"]) keys.push_back(q["key"]);
  // The small demo's cores are over-trimmed: the size questions come, no preset answers them.
  EXPECT_EQ(keys, (std::vector<std::string>{"Support U+", "Press any key to boot from CD/DVD",
                                            "Generic 03PE multi-core CPU support", "", ""}));
  EXPECT_EQ(report["questions"][3]["answer"], "asked");
  EXPECT_EQ(report["sizes"]["enough"], true);
  EXPECT_TRUE(report["estimate"]["NT6XCORE_seconds"].is_number());

  EXPECT_EQ(testkit::compareSnapshots(bytes, testkit::snapshotTree(demo_)),
            std::vector<std::string>{});
  EXPECT_EQ(testkit::compareMetadata(metadata, testkit::metadataSnapshot(demo_)),
            std::vector<std::string>{});
}

// A refused target names the file that rules it out and what the workspace offers, from the
// same rules as the window's items; the check says the same.
TEST_F(WorkspaceE2E, ARefusedTargetNamesWhatRulesItOut) {
  fs::remove(demo_ + "/MYCD/AXPE/BCD");
  const std::string refusal =
      "keldan: the target bootmgr is not offered: MYCD\\AXPE\\BCD is missing; this workspace "
      "offers grub4dos, setupldr, disk, ud, exit\n";
  EXPECT_EQ(run("-C . --headless --target=bootmgr", demo_), 2);
  EXPECT_NE(err().find(refusal), std::string::npos) << err();
  // The last line names the refusal as the reason of the close.
  EXPECT_NE(err().find(": " + refusal.substr(8, refusal.size() - 9) + "; nothing was built"),
            std::string::npos)
      << err();
  EXPECT_EQ(run("-C . --check --target=bootmgr", demo_), 2);
  EXPECT_EQ(err(), refusal);
}

// -C builds the named workspace from any folder, with real byte progress from both captures and
// the image; the log holds each tool's command line, output and exit code, and the run's end.
TEST_F(WorkspaceE2E, ANamedWorkspaceBuildsFromAnyFolder) {
  ASSERT_EQ(run("-C " + shellQuoted(demo_) +
                    " --headless --target=setupldr --answers=y,y,n --transcript=t.jsonl",
                elsewhere(), "KELDAN_SIBLING_LOG=" + shellQuoted(ws.hostPath("SIBLING.LOG"))),
            0)
      << err();
  EXPECT_TRUE(fs::exists(demo_ + "/Mini_DirER.ISO"));
  // The transcript's name was taken from where keldan was started. A tool's bytes come while it
  // runs, before its run event (written when it ended).
  const std::vector<Json> events = testkit::transcriptEvents(ws.hostPath("elsewhere/t.jsonl"));
  std::vector<std::string> reported;  // the tool whose run event follows each last bytes event
  bool pending = false;
  for (const Json& e : events) {
    if (e["event"] == "bytes" && e["done"] == e["total"] && e["total"] > 0) pending = true;
    if (e["event"] == "run" && pending) {
      const std::string command = e["command"];
      reported.push_back(command.substr(command.find("QIMPETEMP\\") + 10, 10));
      pending = false;
    }
  }
  EXPECT_EQ(reported, (std::vector<std::string>{"imagex.exe", "imagex.exe", "oscdimg.ex"}));
  const std::string text = log();
  EXPECT_NE(text.find(" run: \"Z:"), std::string::npos) << text;
  EXPECT_NE(text.find("imagex.exe\" /capture"), std::string::npos) << text;
  EXPECT_NE(text.find(": imagex.exe\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" exit 0 after "), std::string::npos) << text;
  EXPECT_NE(text.find(" | processed file: "), std::string::npos) << text;  // cacls's output
  EXPECT_NE(text.find(" keldan: made " + demo_ + "/Mini_DirER.ISO ("), std::string::npos) << text;
  EXPECT_NE(err().find("03PE.WIM captured, NT6X.WIM captured"), std::string::npos) << err();
  EXPECT_NE(err().find("keldan: 1 of the 3 answers of --answers was not used: n"),
            std::string::npos)
      << err();
  // Every line of the log has its time.
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = text.substr(start, end - start);
    if (line.find("RD /S /Q") != std::string::npos) continue;
    EXPECT_TRUE(line.size() > 24 && line[4] == '-' && line[10] == ' ' && line[13] == ':' &&
                line[19] == '.')
        << line;
  }
}

// Where the program's folder is no workspace, the current folder stands in and the first line
// says so; where neither is one, the message names the folder and what it lacks.
TEST_F(WorkspaceE2E, TheCurrentFolderOrAMessageThatNamesWhatIsMissing) {
  EXPECT_EQ(run("--headless --target=exit", demo_), 0) << err();
  const std::string program = fs::path(KELDAN_BINARY).parent_path().string();
  EXPECT_EQ(err().rfind("keldan: working on the current folder " + demo_ +
                            " (the program's folder " + program + " is not a workspace)\n",
                        0),
            0u)
      << err();
  EXPECT_EQ(run("--headless --target=exit", elsewhere()), 2);
  EXPECT_EQ(err(), "keldan: " + program +
                       " is not a workspace: it lacks MYCD/AXPE/, and neither "
                       "is the current folder " +
                       elsewhere() + "; name the workspace with -C DIR or start keldan in it\n");
  fs::create_directories(ws.hostPath("half/MYCD/AXPE"));
  EXPECT_EQ(run("-C ../half --check", elsewhere()), 0);  // a workspace whose start-up fails
  EXPECT_NE(out().find("start-up check fails: 由于以下原因之一："), std::string::npos) << out();
  EXPECT_EQ(run("--workspace=" + shellQuoted(ws.hostPath("nothing")) + " --headless", elsewhere()),
            2);
  EXPECT_EQ(err(),
            "keldan: " + ws.hostPath("nothing") + " is not a workspace: it lacks MYCD/AXPE/\n");
  EXPECT_FALSE(fs::exists(ws.hostPath("nothing")));
}

// --log into a missing folder is refused before anything runs; a failure's line ends with the
// log's path, and the log holds the failing tool's command line, its output and its exit code.
TEST_F(WorkspaceE2E, TheLogAnswersWhatWentWrong) {
  const testkit::Snapshot before = testkit::snapshotTree(demo_);
  EXPECT_EQ(run("-C " + shellQuoted(demo_) + " --headless --log=no/such/k.log", elsewhere()), 2);
  EXPECT_EQ(err(), "keldan: cannot write the log file " + elsewhere() +
                       "/no/such/k.log: No such file or directory\n");
  EXPECT_EQ(testkit::compareSnapshots(before, testkit::snapshotTree(demo_)),
            std::vector<std::string>{});

  for (const char* row : {"MAGEX60", "MAGEX60X64", "MAGEX62", "MAGEXX64"})
    ws.write(std::string("tools/") + row,
             "#!/bin/sh\necho 'imagex: the stand-in cannot capture' >&2\nexit 1\n");
  const std::string logFile = ws.hostPath("mylog.txt");
  EXPECT_EQ(run("-C " + shellQuoted(demo_) +
                    " --headless --target=setupldr --answers=y,y --log=" + shellQuoted(logFile),
                elsewhere(), "KELDAN_TOOLS_DIR=" + shellQuoted(ws.hostPath("tools"))),
            1);
  const std::string text = err();
  const size_t last = text.rfind('\n', text.size() - 2);
  const std::string resultLine = text.substr(last + 1);
  EXPECT_EQ(resultLine.rfind("keldan: closed after ", 0), 0u) << resultLine;
  EXPECT_NE(resultLine.find(": an error: "), std::string::npos) << resultLine;
  EXPECT_EQ(resultLine.substr(resultLine.size() - logFile.size() - 8), "; log: " + logFile + "\n");
  const std::string logText = ws.read("mylog.txt");
  EXPECT_NE(logText.find("imagex.exe\" /capture \"Z:"), std::string::npos) << logText;
  EXPECT_NE(logText.find(" | imagex: the stand-in cannot capture\n"), std::string::npos) << logText;
  EXPECT_NE(logText.find(" exit 1 after "), std::string::npos) << logText;
  EXPECT_NE(logText.find(" keldan: closed after "), std::string::npos) << logText;
}

// A second start is refused and learns which workspace the running instance works on.
TEST_F(WorkspaceE2E, ASecondInstanceNamesTheWorkspaceOfTheFirst) {
  ASSERT_EQ(setenv("KELDAN_INSTANCE", instance_.c_str(), 1), 0);
  ASSERT_TRUE(platform::claimSingleInstance("TQIMPE_center", "/srv/其他工作区"));
  EXPECT_EQ(run("-C " + shellQuoted(demo_) + " --headless --target=exit", elsewhere()), 3);
  EXPECT_EQ(err(),
            "[运行] 该程序已经有一个在运行中！\nkeldan: the running instance works on "
            "/srv/其他工作区\n");
  unsetenv("KELDAN_INSTANCE");
}

}  // namespace
}  // namespace keldan
