// The access-rights repair with a fake cacls: a shell script written into the catalogue row
// CACLS whose listing comes from files of the test ("before" and, once granted, "after").
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "support/cacls_repair.h"
#include "support/process_runner.h"
#include "tests/common/form_kit.h"
#include "tests/common/workspace.h"
#include "tests/support/fake_step_ui.h"

namespace keldan {
namespace {

using testing_toolstore::Closed;
using testing_toolstore::FakeStepUi;

// The fake: a grant (second argument /t) records itself; a listing prints "after" once granted,
// "before" otherwise, and removes the listing file when that fixture file is missing.
std::string fakeCacls(const testkit::TempWorkspace& ws) {
  const std::string d = ws.root();
  return "#!/bin/sh\n"
         "d='" +
         d +
         "'\n"
         "if [ \"$2\" = /t ]; then echo \"$*\" >> \"$d/grants\";\n"
         "  if [ -e \"$d/grant-fails\" ]; then exit 1; fi; exit 0; fi\n"
         "if [ -e \"$d/grants\" ]; then f=\"$d/after\"; else f=\"$d/before\"; fi\n"
         "if [ -e \"$f\" ]; then cat \"$f\"; else rm -f \"$d/QIMPETEMP/Cacls.TXT\"; fi\n";
}

struct CaclsRun {
  FakeStepUi ui;
  std::vector<std::string> commands;
  bool closed = false;
};

// The described grant to Everyone ("" account), or the POSIX grant to an account; the volume's
// answer whether it keeps access rights.
void runOn(testkit::TempWorkspace& ws, const ToolStore& tools, CaclsRun& run,
           const std::string& account = "", bool volumeKeepsAccessRights = true) {
  ProcessRunner runner;
  runner.setObserver([&](const ProcessRecord& r) {
    EXPECT_EQ(r.show, 0);
    run.commands.push_back(r.command);
  });
  try {
    runCaclsFor(run.ui, tools, runner, ws.winPath(), "03PECORE", account,
                volumeKeepsAccessRights);
  } catch (const Closed&) {
    run.closed = true;
  }
}

TEST(CaclsRepair, CommandLinesAreExact) {
  EXPECT_EQ(caclsListCommand("Cacls", "D:\\W\\", "03PECORE"),
            "Cmd /c Cacls \"D:\\W\\03PECORE\" >\"D:\\W\\QIMPETEMP\\Cacls.TXT\"");
  EXPECT_EQ(caclsGrantCommand("Cacls", "D:\\W\\", "03PECORE"),
            "Cacls \"D:\\W\\03PECORE\" /t /e /c /g everyone:f");
  EXPECT_EQ(
      caclsListCommand("Z:\\k\\QIMPETEMP\\CACLS.EXE", "Z:\\k\\", "NT6XCORE"),
      "Cmd /c Z:\\k\\QIMPETEMP\\CACLS.EXE \"Z:\\k\\NT6XCORE\" >\"Z:\\k\\QIMPETEMP\\Cacls.TXT\"");
  EXPECT_EQ(caclsGrantCommand("Z:\\k\\QIMPETEMP\\CACLS.EXE", "Z:\\k\\", "NT6XCORE"),
            "Z:\\k\\QIMPETEMP\\CACLS.EXE \"Z:\\k\\NT6XCORE\" /t /e /c /g everyone:f");
}

TEST(CaclsRepair, ProgramChoiceFollowsTheWindowsFolder) {
  struct Case {
    std::string windowsFolder;
    std::set<std::string> files;
    std::string program;
  } cases[] = {
      {"C:\\WINDOWS", {"C:\\WINDOWS\\syswow64\\Cacls.exe"}, "Cacls"},
      {"C:\\WINDOWS", {"C:\\WINDOWS\\system32\\Cacls.exe"}, "Cacls"},
      {"C:\\WINDOWS", {}, "D:\\W\\QIMPETEMP\\CACLS.EXE"},
      {"", {"\\syswow64\\Cacls.exe", "\\system32\\Cacls.exe"}, "D:\\W\\QIMPETEMP\\CACLS.EXE"},
  };
  for (const auto& c : cases) {
    auto exists = [&](const std::string& p) { return c.files.count(p) > 0; };
    EXPECT_EQ(caclsProgramFor(c.windowsFolder, "D:\\W\\", exists), c.program) << c.windowsFolder;
  }
}

TEST(CaclsRepair, ListingDecision) {
  struct Case {
    std::string upperListing;
    bool acceptInherited, result;
  } cases[] = {
      {"D:\\W\\03PECORE EVERYONE:(OI)(CI)F\r\n", false, true},
      {"D:\\W\\03PECORE EVERYONE:(OI)(CI)(ID)F\r\n", true, true},
      {"D:\\W\\03PECORE EVERYONE:(OI)(CI)(ID)F\r\n", false, false},
      {"EVERYONE:(OI)F\r\nEVERYONE:(CI)F", true, false},
      {"EVERYONE:(OI)(CI)R", true, false},
      {"", true, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(caclsListingShowsFullControl(c.upperListing, c.acceptInherited), c.result)
        << c.upperListing;
}

TEST(CaclsRepair, RunsOnListingsFromTheFakeTool) {
  const std::string failedGrant =
      "给03PECORE添加Everyone完全控制权限失败！\r\n很难保证所制DIRER可以正常启动！";
  struct Case {
    const char* name;
    const char* before;  // nullptr: the first listing leaves no file
    const char* after;   // nullptr: the listing after the grant leaves no file
    bool granted, closed;
    std::string message;
  } cases[] = {
      {"inherited full control in mixed case", "W\\03PECORE Everyone:(oi)(CI)(Id)f\r\n", nullptr,
       false, false, ""},
      {"explicit full control", "W\\03PECORE everyone:(OI)(CI)F\n", nullptr, false, false, ""},
      {"granted when missing", "W\\03PECORE BUILTIN\\Administrators:F\r\n",
       "W\\03PECORE Everyone:(OI)(CI)F\r\n", true, false, ""},
      {"inherited only after grant", "W\\03PECORE BUILTIN\\Administrators:F\r\n",
       "W\\03PECORE Everyone:(OI)(CI)(ID)F\r\n", true, true, failedGrant},
      {"no first listing", nullptr, nullptr, false, true, "获取03PECORE控制权限信息失败！"},
      {"no listing after grant", "nothing\r\n", nullptr, true, true, "设置03PECORE访问权限失败！"},
  };
  for (const auto& c : cases) {
    testkit::TempWorkspace ws;
    ws.mkdir("03PECORE");
    ws.mkdir("QIMPETEMP");
    if (c.before) ws.write("before", c.before);
    if (c.after) ws.write("after", c.after);
    const ToolStore tools = testkit::toolStoreOf({{"CACLS", fakeCacls(ws)}});
    CaclsRun run;
    runOn(ws, tools, run);

    const std::string cacls = ws.winPath("QIMPETEMP\\CACLS.EXE");
    std::vector<std::string> expected = {caclsListCommand(cacls, ws.winPath(), "03PECORE")};
    if (c.granted) {
      expected.push_back(caclsGrantCommand(cacls, ws.winPath(), "03PECORE"));
      expected.push_back(expected[0]);
    }
    EXPECT_EQ(run.commands, expected) << c.name;
    EXPECT_EQ(ws.exists("grants"), c.granted) << c.name;
    EXPECT_EQ(run.closed, c.closed) << c.name;
    EXPECT_EQ(run.ui.messages,
              c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message})
        << c.name;
    EXPECT_EQ(run.ui.labels.at(0), "正在设置03PECORE的访问权限...") << c.name;
    EXPECT_EQ(run.ui.progressVisible.at(0), false) << c.name;
    EXPECT_TRUE(run.ui.questions.empty()) << c.name;
  }
}

// On POSIX the running user's account is granted what it needs, every time (cacls changes
// nothing where nothing is needed), and the grant's exit code decides; Everyone is never named.
TEST(CaclsRepair, AnAccountIsGrantedEveryTimeAndTheGrantDecides) {
  struct Case {
    const char* name;
    const char* before;  // nullptr: the first listing leaves no file
    const char* after;   // nullptr: the listing after the grant leaves no file
    bool grantFails, granted, closed;
    std::string message;
  } cases[] = {
      {"granted", "W\\03PECORE Unix User\\alice:F\n", "W\\03PECORE Unix User\\alice:F\n",
       false, true, false, ""},
      {"Everyone's full control is no reason to skip it", "W\\03PECORE Everyone:(OI)(CI)F\n",
       "W\\03PECORE Everyone:(OI)(CI)F\n", false, true, false, ""},
      {"grant failed", "W\\03PECORE Unix User\\bob:F\n", "W\\03PECORE Unix User\\bob:F\n", true,
       true, true,
       "给alice添加03PECORE所需的访问权限失败！\r\n很难保证所制DIRER可以正常启动！"},
      {"no first listing", nullptr, nullptr, false, false, true, "获取03PECORE控制权限信息失败！"},
      {"no listing after grant", "nothing\n", nullptr, false, true, true,
       "设置03PECORE访问权限失败！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testkit::TempWorkspace ws;
    ws.mkdir("03PECORE");
    ws.mkdir("QIMPETEMP");
    if (c.before) ws.write("before", c.before);
    if (c.after) ws.write("after", c.after);
    if (c.grantFails) ws.write("grant-fails", "");
    CaclsRun run;
    runOn(ws, testkit::toolStoreOf({{"CACLS", fakeCacls(ws)}}), run, "alice");

    const std::string cacls = ws.winPath("QIMPETEMP\\CACLS.EXE");
    std::vector<std::string> expected = {caclsListCommand(cacls, ws.winPath(), "03PECORE")};
    if (c.granted) {
      expected.push_back(cacls + " \"" + ws.winPath("03PECORE") + "\" /t /e /c /g alice:f");
      expected.push_back(expected[0]);
    }
    EXPECT_EQ(run.commands, expected);
    EXPECT_EQ(run.closed, c.closed);
    EXPECT_EQ(run.ui.messages,
              c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
  }
}

// exFAT (and FAT) keep no access rights: there is nothing to repair, and a grant could only fail,
// which would end every build on such a volume. The repair runs nothing and says so.
TEST(CaclsRepair, VolumeWithoutAccessRightsIsSkippedWithANote) {
  for (const bool keeps : {false, true}) {
    testkit::TempWorkspace ws;
    ws.mkdir("03PECORE");
    ws.mkdir("QIMPETEMP");
    ws.write("before", "W\\03PECORE BUILTIN\\Administrators:F\r\n");  // a grant would follow
    CaclsRun run;
    runOn(ws, testkit::toolStoreOf({{"CACLS", fakeCacls(ws)}}), run, "", keeps);
    if (keeps) {
      EXPECT_FALSE(run.commands.empty());
      EXPECT_TRUE(run.ui.notes.empty());
      continue;
    }
    EXPECT_TRUE(run.commands.empty());
    EXPECT_FALSE(run.closed);
    EXPECT_TRUE(run.ui.messages.empty());
    EXPECT_EQ(run.ui.notes, std::vector<std::string>{caclsSkippedNote("03PECORE")});
    EXPECT_FALSE(ws.exists("QIMPETEMP/CACLS.EXE"));
  }
  EXPECT_EQ(caclsSkippedNote("NT6XCORE"),
            "NT6XCORE lies on a volume that keeps no access rights (such as exFAT): its "
            "access-rights repair is skipped");
}

TEST(CaclsRepair, OldListingIsDeletedFirst) {
  testkit::TempWorkspace ws;
  ws.mkdir("03PECORE");
  ws.write("QIMPETEMP/Cacls.TXT", "EVERYONE:(OI)(CI)F stale");
  const ToolStore tools = testkit::toolStoreOf({{"CACLS", fakeCacls(ws)}});
  CaclsRun run;
  runOn(ws, tools, run);  // no "before": the fake leaves no listing
  EXPECT_TRUE(run.closed);
  EXPECT_EQ(run.ui.messages, std::vector<std::string>{"获取03PECORE控制权限信息失败！"});
}

TEST(CaclsRepair, UnpackedToolIsReusedForTheSecondTree) {
  testkit::TempWorkspace ws;
  ws.mkdir("03PECORE");
  ws.mkdir("QIMPETEMP");
  ws.write("before", "Everyone:(OI)(CI)F");
  {
    CaclsRun run;
    runOn(ws, testkit::toolStoreOf({{"CACLS", fakeCacls(ws)}}), run);
    ASSERT_FALSE(run.closed);
  }
  CaclsRun second;  // a store without the row: the tool already in the scratch folder must serve
  runOn(ws, testkit::emptyToolStore(), second);
  EXPECT_FALSE(second.closed);
  EXPECT_EQ(second.commands.size(), 1u);
}

TEST(CaclsRepair, FailedUnpackFailsWithAText) {
  testkit::TempWorkspace ws;
  ws.mkdir("03PECORE");
  ws.mkdir("QIMPETEMP");
  CaclsRun run;
  runOn(ws, testkit::emptyToolStore(), run);
  EXPECT_TRUE(run.closed);
  ASSERT_EQ(run.ui.failures.size(), 1u);
  EXPECT_NE(run.ui.failures[0].find("CACLS"), std::string::npos);
  EXPECT_TRUE(run.commands.empty());
}

TEST(CaclsRepair, MissingScratchFolderAsksAndRetries) {
  struct Case {
    std::deque<bool> answers;
    size_t questions;
    bool closed;
  } cases[] = {
      {{false}, 1, true},
      {{true}, 1, false},
  };
  for (const auto& c : cases) {
    testkit::TempWorkspace ws;
    ws.mkdir("03PECORE");
    ws.write("before", "Everyone:(OI)(CI)F");
    const ToolStore tools = testkit::toolStoreOf({{"CACLS", fakeCacls(ws)}});
    CaclsRun run;
    run.ui.answers = c.answers;
    runOn(ws, tools, run);
    ASSERT_EQ(run.ui.questions.size(), c.questions);
    EXPECT_EQ(run.ui.questions[0].caption, "问题");
    EXPECT_EQ(run.ui.questions[0].text, "创建临时工作目录失败！是否重试？");
    EXPECT_EQ(run.ui.questions[0].style, kStyleDefaultNo);
    EXPECT_EQ(run.closed, c.closed);
    EXPECT_EQ(ws.isDir("QIMPETEMP"), !c.closed);
    EXPECT_EQ(run.commands.size(), c.closed ? 0u : 1u);
    if (!c.closed) {
      EXPECT_EQ(run.ui.labels.size(), 2u);  // the operation started over
    }
  }
}

}  // namespace
}  // namespace keldan
