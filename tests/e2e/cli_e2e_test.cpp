// The real keldan binary as a user meets it on a command line: --help and --version, a start
// without a display that builds nothing, and a headless build whose tool output goes to the log
// file while standard error gets plain report lines and one result line.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <wimlib.h>
#include <thread>
#include <tuple>

#include "tests/common/demo_workspace.h"
#include "tests/common/shell.h"
#include "tests/common/workspace.h"

namespace keldan {
namespace {

using Json = nlohmann::json;
using testkit::shell;
using testkit::shellQuoted;

// The bytes of one file of image 1, extracted with wimlib into `folder`; "" when it is not there.
std::string wimFileBytes(const std::string& wimPath, const std::string& path,
                         const std::string& folder) {
  WIMStruct* wim = nullptr;
  if (wimlib_open_wim(wimPath.c_str(), WIMLIB_OPEN_FLAG_CHECK_INTEGRITY, &wim) != 0) return "";
  const char* paths[] = {path.c_str()};
  const int rc = wimlib_extract_paths(wim, 1, folder.c_str(), paths, 1,
                                      WIMLIB_EXTRACT_FLAG_NO_PRESERVE_DIR_STRUCTURE);
  wimlib_free(wim);
  if (rc != 0) return "";
  std::ifstream in(folder + path.substr(path.find_last_of('/')), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class CliE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    demo_ = ws.hostPath("demo");
    ASSERT_TRUE(testkit::makeSmallDemo(KELDAN_MAKE_DEMO, demo_));
    std::filesystem::copy_file(KELDAN_BINARY, demo_ + "/keldan");
    before_ = testkit::snapshotTree(demo_);
  }

  // Runs keldan in the workspace with standard output and error in files; the exit code.
  int run(const std::string& args, const std::string& env = "") {
    const std::string instance = testkit::uniqueInstance("keldan-cli-e2e-");
    return shell("cd " + shellQuoted(demo_) + " && env " + env + " KELDAN_INSTANCE=" + instance +
                 " ./keldan " + args + " >" + shellQuoted(ws.hostPath("out")) + " 2>" +
                 shellQuoted(ws.hostPath("err")) + " </dev/null");
  }

  std::vector<std::string> changes() const {
    testkit::Snapshot after = testkit::snapshotTree(demo_);
    after.erase("keldan");
    testkit::Snapshot before = before_;
    before.erase("keldan");
    return testkit::compareSnapshots(before, after);
  }

  testkit::TempWorkspace ws;
  std::string demo_;
  testkit::Snapshot before_;
};

TEST_F(CliE2E, HelpAndVersionGoToStandardOutput) {
  ASSERT_EQ(run("--help"), 0);
  EXPECT_EQ(ws.read("out").rfind("usage: keldan ", 0), 0u) << ws.read("out");
  EXPECT_NE(ws.read("out").find("Exit status:"), std::string::npos);
  EXPECT_EQ(ws.read("err"), "");
  ASSERT_EQ(run("--version"), 0);
  EXPECT_EQ(ws.read("out").rfind(std::string("keldan ") + KELDAN_TEST_VERSION + "\nCopyright", 0),
            0u)
      << ws.read("out");
  EXPECT_EQ(changes(), std::vector<std::string>{});
}

TEST_F(CliE2E, NoDisplayAndNoHeadlessBuildsNothing) {
  EXPECT_EQ(run("", "-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM"), 2);
  // A build without the window (the sanitizer build) says so instead of looking for a display.
  const std::string reason =
      KELDAN_TEST_HAS_WINDOW ? "keldan: no display was found" : "keldan: this build has no window";
  EXPECT_EQ(ws.read("err").rfind(reason, 0), 0u) << ws.read("err");
  EXPECT_NE(ws.read("err").find("usage: keldan"), std::string::npos);
  EXPECT_EQ(ws.read("out"), "");
  EXPECT_FALSE(std::filesystem::exists(demo_ + "/Mini_DirER.ISO"));
  EXPECT_EQ(changes(), std::vector<std::string>{});
}

TEST_F(CliE2E, BadOptionsNameTheProblem) {
  EXPECT_EQ(run("--headless --target=floppy"), 2);
  EXPECT_EQ(ws.read("err").rfind("keldan: --target: floppy", 0), 0u) << ws.read("err");
  EXPECT_EQ(run("--headless --transcript=" + shellQuoted(ws.hostPath("no/such/t.jsonl"))), 2);
  EXPECT_EQ(ws.read("err"), "keldan: cannot write the transcript " +
                                ws.hostPath("no/such/t.jsonl") + ": No such file or directory\n");
  EXPECT_EQ(changes(), std::vector<std::string>{});
}

TEST_F(CliE2E, HeadlessBuildKeepsToolOutputInTheLogAndSaysWhatItMade) {
  std::filesystem::create_directories(ws.hostPath("logs"));
  const std::string log = ws.hostPath("logs/keldan.log");
  ASSERT_EQ(run("--headless --target=setupldr --answers=y,y --log=" + shellQuoted(log) +
                    " --transcript " + shellQuoted(ws.hostPath("t.jsonl")),
                "KELDAN_SIBLING_LOG=" + shellQuoted(ws.hostPath("SIBLING.LOG"))),
            0);
  // Let the detached removal of the scratch folder finish: it too writes only to the log.
  for (int i = 0; i < 50 && std::filesystem::exists(demo_ + "/QIMPETEMP"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));

  const std::string err = ws.read("err");
  const std::string iso = demo_ + "/Mini_DirER.ISO";
  const uint64_t size = std::filesystem::file_size(iso);
  EXPECT_EQ(err.find('\033'), std::string::npos);
  EXPECT_EQ(err.find("processed"), std::string::npos);
  EXPECT_NE(err.find("正在创建ISO文件...\n"), std::string::npos);
  EXPECT_NE(err.find("[问题] 03PECORE被过度精简！是否继续？ -> yes (from --answers)\n"),
            std::string::npos);
  const size_t last = err.rfind('\n', err.size() - 2);
  const std::string result = err.substr(last + 1);
  EXPECT_EQ(result.rfind("keldan: made " + iso + " (", 0), 0u) << result;
  EXPECT_NE(ws.read("logs/keldan.log").find("processed file: "), std::string::npos);
  EXPECT_EQ(ws.read("out"), "");

  // Every event has its time, in order; the end names the image with its size.
  double t = 0;
  Json end;
  for (const Json& e : testkit::transcriptEvents(ws.hostPath("t.jsonl"))) {
    ASSERT_TRUE(e["t"].is_number()) << e;
    EXPECT_GE(e["t"].get<double>(), t) << e;
    t = e["t"].get<double>();
    if (e["event"] == "end") end = e;
  }
  EXPECT_EQ(end["outputs"],
            Json::parse(R"([{"path":")" + iso + R"(","size":)" + std::to_string(size) + "}]"));
}

// Builds in a row on one workspace: the first captures both trees; the second, with nothing
// changed, keeps both earlier images; after a file added to NT6XCORE the NT6 image is updated
// with it alone; --full-capture captures both whole again. The report, the last line and the
// transcript say which, and each image holds its tree.
TEST_F(CliE2E, ARebuildSaysWhatEachCaptureDid) {
  const std::string transcript = ws.hostPath("t.jsonl");
  const auto build = [&](const std::string& extra) {
    EXPECT_EQ(run("--headless --target=setupldr --answers=y,y --transcript " +
                  shellQuoted(transcript) + " " + extra),
              0)
        << ws.read("err");
    for (int i = 0; i < 50 && std::filesystem::exists(demo_ + "/QIMPETEMP"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::string err = ws.read("err");
    std::vector<std::string> captures;
    for (const Json& e : testkit::transcriptEvents(transcript))
      if (e["event"] == "run" && e.contains("capture")) captures.push_back(e["capture"]);
    return std::make_tuple(err.substr(err.rfind('\n', err.size() - 2) + 1), err, captures);
  };
  using Captures = std::vector<std::string>;

  auto [first, firstErr, firstCaptures] = build("");
  EXPECT_NE(first.find("; 03PE.WIM captured, NT6X.WIM captured"), std::string::npos) << first;
  EXPECT_EQ(firstCaptures, (Captures{"captured", "captured"}));

  auto [second, secondErr, secondCaptures] = build("");
  EXPECT_NE(second.find("; 03PE.WIM reused, NT6X.WIM reused"), std::string::npos) << second;
  EXPECT_NE(secondErr.find("捕获03PECORE：沿用（未变）\n"), std::string::npos) << secondErr;
  EXPECT_NE(secondErr.find("捕获NT6XCORE：沿用（未变）\n"), std::string::npos) << secondErr;
  EXPECT_EQ(secondCaptures, (Captures{"reused", "reused"}));

  const std::string added = "NT6XCORE/WINDOWS/SYSTEM32/ADDED.TXT";
  std::ofstream(demo_ + "/" + added) << "a file added between two builds";
  auto [third, thirdErr, thirdCaptures] = build("");
  EXPECT_NE(third.find("; 03PE.WIM reused, NT6X.WIM updated (1 file, "), std::string::npos)
      << third;
  EXPECT_NE(thirdErr.find("捕获NT6XCORE：更新（1 个文件，"), std::string::npos) << thirdErr;
  EXPECT_EQ(thirdCaptures, (Captures{"reused", "updated"}));
  EXPECT_EQ(wimFileBytes(demo_ + "/MYCD/AXPE/NT6X/NT6X.WIM", "/WINDOWS/SYSTEM32/ADDED.TXT",
                         ws.hostPath("extracted")),
            "a file added between two builds");

  auto [fourth, fourthErr, fourthCaptures] = build("--full-capture");
  EXPECT_NE(fourth.find("; 03PE.WIM captured, NT6X.WIM captured"), std::string::npos) << fourth;
  EXPECT_EQ(fourthCaptures, (Captures{"captured", "captured"}));
}

}  // namespace
}  // namespace keldan
