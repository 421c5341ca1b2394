// The files around a headless run: where the log file goes, which images a run made, and whether
// a display is there for the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "frontend/display.h"
#include "frontend/log_file.h"
#include "frontend/headless/output_watch.h"
#include "frontend/run_log.h"
#include "frontend/workspace_choice.h"
#include "tests/common/workspace.h"

namespace keldan {
namespace {

EnvLookup env(const std::map<std::string, const char*>& vars) {
  return [vars](const char* name) -> const char* {
    const auto it = vars.find(name);
    return it == vars.end() ? nullptr : it->second;
  };
}

#ifdef _WIN32
TEST(LogFile, TheLocalApplicationDataFolder) {
  EXPECT_EQ(defaultLogFile(env({{"LOCALAPPDATA", "C:\\Users\\u\\AppData\\Local"}})),
            "C:\\Users\\u\\AppData\\Local\\keldan\\keldan.log");
  EXPECT_EQ(defaultLogFile(env({{"HOME", "C:\\Users\\u"}})), "");
}
#else
TEST(LogFile, TheStateFolderOfTheUser) {
  EXPECT_EQ(defaultLogFile(env({{"HOME", "/home/u"}})), "/home/u/.local/state/keldan/keldan.log");
  EXPECT_EQ(defaultLogFile(env({{"HOME", "/home/u"}, {"XDG_STATE_HOME", "/var/st"}})),
            "/var/st/keldan/keldan.log");
  // A relative XDG_STATE_HOME is to be ignored.
  EXPECT_EQ(defaultLogFile(env({{"HOME", "/home/u"}, {"XDG_STATE_HOME", "st"}})),
            "/home/u/.local/state/keldan/keldan.log");
  EXPECT_EQ(defaultLogFile(env({})), "");
}
#endif

TEST(RunLog, EveryLineHasItsTime) {
  const std::string t = "2026-03-04 05:06:07.089";
  EXPECT_EQ(stampedLines(t, "run: imagex"), "2026-03-04 05:06:07.089 run: imagex\n");
  EXPECT_EQ(stampedLines(t, "[问题] a\r\rb\r\nc"),
            "2026-03-04 05:06:07.089 [问题] a\n2026-03-04 05:06:07.089 \n"
            "2026-03-04 05:06:07.089 b\n2026-03-04 05:06:07.089 c\n");
  EXPECT_EQ(stampedLines(t, ""), "2026-03-04 05:06:07.089 \n");
}

// The log is appended to: a later run keeps the story of an earlier one. A chosen file's folder
// must exist; the default place is made.
TEST(RunLog, AppendsAndMakesOnlyTheDefaultFolder) {
  testkit::TempWorkspace ws;
  std::string error;
  {
    RunLog log;
    ASSERT_TRUE(log.open(ws.hostPath("state/keldan/keldan.log"), true, error)) << error;
    log.write("first run");
  }
  RunLog log;
  ASSERT_TRUE(log.open(ws.hostPath("state/keldan/keldan.log"), false, error)) << error;
  log.write("second run");
  const std::string text = ws.read("state/keldan/keldan.log");
  EXPECT_NE(text.find(" first run\n"), std::string::npos);
  EXPECT_NE(text.find(" second run\n"), std::string::npos);
  RunLog refused;
  EXPECT_FALSE(refused.open(ws.hostPath("no/such/k.log"), false, error));
  EXPECT_EQ(error.rfind("cannot write the log file " + ws.hostPath("no/such/k.log") + ": ", 0), 0u)
      << error;
  EXPECT_FALSE(refused.isOpen());
}

// Which folder a run works on, as a table over what exists.
TEST(WorkspaceChoice, NamedProgramOrCurrentFolder) {
  const std::string prog = "Z:\\usr\\bin\\", cur = "Z:\\home\\u\\ws\\", named = "Z:\\srv\\ws\\";
  const auto show = [](const std::string& f) { return "<" + f + ">"; };
  // The names a message gives, as the user of the system writes them.
  const auto names = [](std::string text) {
#ifdef _WIN32
    std::replace(text.begin(), text.end(), '/', '\\');
#endif
    return text;
  };
  const struct {
    const char* what;
    std::vector<std::string> existing;  // folders and files that exist
    std::string named;
    bool fallback;
    WorkspaceChoice::How how;
    std::string folder;
    std::string refusal;
  } kCases[] = {
      {"named", {named + "MYCD\\AXPE"}, named, true, WorkspaceChoice::How::Named, named, ""},
      {"named, not a workspace",
       {cur + "MYCD\\AXPE"},
       named,
       true,
       WorkspaceChoice::How::Named,
       named,
       "<" + named + "> is not a workspace: it lacks " + names("MYCD/AXPE/")},
      {"program folder first",
       {prog + "MYCD\\AXPE", cur + "MYCD\\AXPE"},
       "",
       true,
       WorkspaceChoice::How::ProgramFolder,
       prog,
       ""},
      {"the current folder stands in",
       {cur + "MYCD\\AXPE"},
       "",
       true,
       WorkspaceChoice::How::CurrentFolder,
       cur,
       ""},
      {"Windows keeps its rule",
       {cur + "MYCD\\AXPE"},
       "",
       false,
       WorkspaceChoice::How::ProgramFolder,
       prog,
       ""},
      {"neither",
       {},
       "",
       true,
       WorkspaceChoice::How::ProgramFolder,
       prog,
       "<" + prog + "> is not a workspace: it lacks " + names("MYCD/AXPE/") +
           ", and neither is the current folder <" + cur +
           ">; name the workspace with -C DIR or start keldan in it"},
  };
  for (const auto& c : kCases) {
    const ExistsLookup exists = [&c](const std::string& path, bool) {
      return std::find(c.existing.begin(), c.existing.end(), path) != c.existing.end();
    };
    const WorkspaceChoice choice = chooseWorkspace(c.named, prog, cur, c.fallback, exists, show);
    EXPECT_EQ(choice.how, c.how) << c.what;
    EXPECT_EQ(choice.folder, c.folder) << c.what;
    EXPECT_EQ(choice.refusal, c.refusal) << c.what;
    EXPECT_EQ(choice.firstLine.empty(), c.how != WorkspaceChoice::How::CurrentFolder) << c.what;
  }
  // What a workspace lacks: its boot folder, or the two files inside it.
  const ExistsLookup onlyAxpe = [&](const std::string& p, bool) {
    return p == named + "MYCD\\AXPE";
  };
  EXPECT_EQ(workspaceLacks(named, onlyAxpe), names("MYCD/AXPE/NTD.COM, MYCD/AXPE/MORVANT.EXE"));
}

TEST(Display, ADisplayOrAQtPlatformAllowsTheWindow) {
  const struct {
    const char* display;
    const char* wayland;
    const char* platform;
    bool expected;
  } kCases[] = {
      {nullptr, nullptr, nullptr, false},    {"", "", "", false},
      {":0", nullptr, nullptr, true},        {nullptr, "wayland-0", nullptr, true},
      {nullptr, nullptr, "offscreen", true},
  };
  for (const auto& c : kCases) {
    const bool got = displayAvailable(env(
        {{"DISPLAY", c.display}, {"WAYLAND_DISPLAY", c.wayland}, {"QT_QPA_PLATFORM", c.platform}}));
    EXPECT_EQ(got, c.expected) << (c.display ? c.display : "-") << (c.wayland ? c.wayland : "-")
                               << (c.platform ? c.platform : "-");
  }
}

TEST(OutputWatch, NewAndRewrittenImagesOnly) {
  testkit::TempWorkspace ws;
  ws.write("Mini_DirER.ISO", "old image");   // rewritten by the run
  ws.write("Max_DirER.ISO", "kept");         // untouched
  ws.write("QIM_NT6X.ISO.bak", "a backup");  // not an output name
  ws.mkdir("Power_DirER.ISO");               // a folder, not an image
  const OutputWatch watch(ws.root());
  EXPECT_TRUE(watch.changed().empty());

  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ws.write("Mini_DirER.ISO", "new image!");
  ws.write("qim_nt6x.iso", "made");  // any letter case
  ws.write("Mini_Qim.iso.tmp", "a half image");
  const std::vector<RunOutput> out = watch.changed();
  ASSERT_EQ(out.size(), 2u);
  // Compared as paths: on Windows the listing joins with "\", the test kit with "/".
  EXPECT_EQ(std::filesystem::u8path(out[0].path),
            std::filesystem::u8path(ws.hostPath("Mini_DirER.ISO")));
  EXPECT_EQ(out[0].size, 10u);
  EXPECT_EQ(std::filesystem::u8path(out[1].path),
            std::filesystem::u8path(ws.hostPath("qim_nt6x.iso")));
  EXPECT_EQ(out[1].size, 4u);
}

}  // namespace
}  // namespace keldan
