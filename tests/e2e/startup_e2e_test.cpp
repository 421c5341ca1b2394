// The real keldan binary, headless, in a small demo workspace: the start-up checks, the exit item,
// a refused target, a failed check and the second instance, each with its exit code, transcript
// and a workspace that is byte for byte as before.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/instance.h"
#include "tests/common/demo_workspace.h"
#include "tests/common/shell.h"
#include "tests/common/workspace.h"

namespace keldan {
namespace {

using Json = nlohmann::json;

using testkit::shell;
using testkit::shellQuoted;

class StartupE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ws_ = ws.hostPath("demo");
    ASSERT_TRUE(testkit::makeSmallDemo(KELDAN_MAKE_DEMO, ws_));
    std::filesystem::copy_file(KELDAN_BINARY, ws_ + "/keldan");
    instance_ = testkit::uniqueInstance("keldan-e2e-");
  }

  // Runs keldan in the workspace (or another current folder) with a transcript beside it.
  int run(const std::string& args, const std::string& cwd = "") {
    return shell("cd " + shellQuoted(cwd.empty() ? ws_ : cwd) + " && KELDAN_INSTANCE=" + instance_ +
                 " " + shellQuoted(ws_ + "/keldan") + " --headless " + args + " --transcript " +
                 shellQuoted(ws.hostPath("t.jsonl")) + " 2>/dev/null");
  }

  std::vector<Json> transcript() const { return testkit::transcriptEvents(ws.hostPath("t.jsonl")); }

  // The last recorded state of a control.
  static Json lastControl(const std::vector<Json>& events, const std::string& name) {
    Json found;
    for (const Json& e : events)
      if (e["event"] == "control" && e["name"] == name) found = e;
    return found;
  }

  testkit::TempWorkspace ws;
  std::string ws_, instance_;
};

TEST_F(StartupE2E, ExitItemLeavesTheWorkspaceAsItWas) {
  const testkit::Snapshot before = testkit::snapshotTree(ws_);
  ASSERT_EQ(run("--target exit"), 0);
  const auto events = transcript();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back()["event"], "close");
  // SETUPLDR.BIN without IMGS or VBE: the SETUPLDR item is checked; OVN_UD.exe enables UD.
  const Json rb5 = lastControl(events, "RadioButton5");
  EXPECT_EQ(rb5["enabled"], true);
  EXPECT_EQ(rb5["checked"], true);
  EXPECT_EQ(lastControl(events, "RadioButton1")["enabled"], true);
  EXPECT_EQ(lastControl(events, "RadioButton6")["enabled"], true);
  EXPECT_EQ(lastControl(events, "RadioButton4")["checked"], false);
  for (const Json& e : events) EXPECT_NE(e["event"], "message") << e.dump();
  EXPECT_EQ(testkit::compareSnapshots(before, testkit::snapshotTree(ws_)),
            std::vector<std::string>{});
}

TEST_F(StartupE2E, DisabledTargetIsRefusedWithExitCodeTwo) {
  // Started from another folder, OVN_UD.exe is not found and the UD item stays disabled.
  const testkit::Snapshot before = testkit::snapshotTree(ws_);
  EXPECT_EQ(run("--target ud", ws.root()), 2);
  const auto events = transcript();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back()["event"], "close");
  EXPECT_EQ(lastControl(events, "RadioButton6"), Json());  // never changed from disabled
  EXPECT_EQ(testkit::compareSnapshots(before, testkit::snapshotTree(ws_)),
            std::vector<std::string>{});
}

TEST_F(StartupE2E, FailedStartupCheckClosesWithExitCodeOne) {
  std::filesystem::remove(ws_ + "/MYCD/AXPE/MORVANT.EXE");
  EXPECT_EQ(run("--target exit"), 1);
  const auto events = transcript();
  std::vector<std::string> order;
  for (const Json& e : events)
    if (e["event"] != "control") order.push_back(e["event"]);
  // The message, the removal of the scratch folder by the close-time restore, the close.
  EXPECT_EQ(order, (std::vector<std::string>{"message", "run", "close"}));
  for (const Json& e : events)
    if (e["event"] == "message") {
      EXPECT_EQ(e["text"], "发现关键文件遗失!无法继续操作！");
    }
}

TEST_F(StartupE2E, SecondInstanceIsRefusedWithExitCodeThree) {
  ASSERT_EQ(setenv("KELDAN_INSTANCE", instance_.c_str(), 1), 0);
  ASSERT_TRUE(platform::claimSingleInstance("TQIMPE_center"));
  const testkit::Snapshot before = testkit::snapshotTree(ws_);
  EXPECT_EQ(run("--target exit"), 3);
  auto events = transcript();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(events[0]["t"].is_number());
  events[0].erase("t");
  EXPECT_EQ(
      events[0],
      Json::parse(R"({"event":"message","caption":"运行","text":"该程序已经有一个在运行中！"})"));
  EXPECT_EQ(testkit::compareSnapshots(before, testkit::snapshotTree(ws_)),
            std::vector<std::string>{});
}

}  // namespace
}  // namespace keldan
