// The files around a headless run: where the log file goes, which images a run made, and whether
// a display is there for the window.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "frontend/display.h"
#include "frontend/log_file.h"
#include "frontend/output_watch.h"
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
