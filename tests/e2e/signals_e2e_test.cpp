// Signals and kills during a build, end to end: the real keldan binary builds the SETUPLDR image of
// a small demo workspace.
// - SIGINT, SIGTERM or SIGHUP while a stand-in imagex has left its temporary output: the tool is
//   stopped, the close-time restore runs, the temporary output goes, the run ends with 128 + the
//   signal number and the workspace is as it was.
// - Ctrl-C (SIGINT to the whole process group, as a terminal sends it) and SIGTERM at ten moments
//   spread over a build with the real tools: each run ends as documented (130 or 143, or 0 when
//   the build was already done) with the workspace as found (a WIM image whose capture finished
//   stays, as it does after a build) and no scratch folder.
// - A run killed outright (SIGKILL to the program and its tools): a later build puts the
//   workspace back first and makes an image with nothing of the killed run in it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "tests/common/shell.h"
#include "tests/common/workspace.h"

namespace keldan {
namespace {

using testkit::shell;
using testkit::shellOutput;
using testkit::shellQuoted;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Strings = std::vector<std::string>;

// The stand-in capture: leaves "<WIM>.part-abcdef" beside its output, as our imagex does while it
// writes, then waits to be stopped.
const char* const kSlowImagex =
    "#!/bin/sh\n"
    "wim=$(printf '%s' \"$3\" | sed 's/^[Zz]://; s/\\\\/\\//g')\n"
    ": > \"$wim.part-abcdef\"\n"
    "exec sleep 60\n";

bool hasPartFile(const std::string& folder) {
  std::error_code ec;
  for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
    if (entry.path().filename().string().find(".part-") != std::string::npos) return true;
  return false;
}

template <typename Condition>
bool waitFor(Condition condition, int limitMs) {
  for (int waited = 0; waited < limitMs; waited += 20) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

// A small demo workspace without the UEFI inbox (its files are placed for good, not parked), the
// program copied in, and the snapshot of how it was found.
class SignalE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    demo = ws.hostPath("demo");
    ASSERT_EQ(shell("bash " + shellQuoted(KELDAN_MAKE_DEMO) + " --small " + shellQuoted(demo) +
                    " >/dev/null"),
              0);
    fs::copy_file(KELDAN_BINARY, demo + "/keldan");
    fs::remove_all(demo + "/8PE_EFI");
    before = testkit::snapshotTree(demo);
  }

  void useSlowImagex() {
    for (const char* row : {"MAGEX60", "MAGEX60X64", "MAGEX62", "MAGEXX64"})
      ws.write(std::string("tools/") + row, kSlowImagex);
    toolsDir = ws.hostPath("tools");
  }

  // Starts a build (SETUPLDR unless told) in its own process group (its id is the returned pid).
  pid_t startBuild(const std::string& target = "setupldr") {
    std::string env = "KELDAN_INSTANCE=keldan-e2e-signal-" + std::to_string(std::random_device()());
    if (!toolsDir.empty()) env += " KELDAN_TOOLS_DIR=" + shellQuoted(toolsDir);
    const std::string command = "cd " + shellQuoted(demo) + " && " + env +
                                " KELDAN_SIBLING_LOG=" + shellQuoted(ws.hostPath("SIBLING.LOG")) +
                                " exec ./keldan --headless --target " + target +
                                " --answers y,y,y,y "
                                "--transcript " +
                                shellQuoted(ws.hostPath("t.jsonl")) + " >/dev/null 2>&1";
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::setpgid(0, 0);
      ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::setpgid(pid, pid);
    return pid;
  }

  // The exit code, or 128 + the signal that ended the process.
  static int waitExit(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  bool scratchGone() const {
    return waitFor([&] { return !fs::exists(demo + "/QIMPETEMP"); }, 30000);
  }

  // What differs from how the workspace was found, apart from the outputs of a finished build.
  Strings differences(bool buildFinished) const {
    Strings out;
    for (const std::string& d : testkit::compareSnapshots(before, testkit::snapshotTree(demo))) {
      const bool output = d == "added Mini_DirER.ISO" || d == "added MYCD/AXPE/03PE.WIM" ||
                          d == "added MYCD/AXPE/NT6X/NT6X.WIM" || d == "added keldan";
      if (!(buildFinished && output) && d != "added keldan") out.push_back(d);
    }
    return out;
  }

  testkit::TempWorkspace ws;
  std::string demo, toolsDir;
  testkit::Snapshot before;
};

TEST_F(SignalE2E, SignalDuringTheCaptureRestoresAndEndsWithItsCode) {
  useSlowImagex();
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signalNumber);
    const pid_t pid = startBuild();
    EXPECT_TRUE(waitFor([&] { return hasPartFile(demo + "/MYCD/AXPE"); }, 60000));
    ::kill(pid, signalNumber);
    EXPECT_EQ(waitExit(pid), 128 + signalNumber);
    EXPECT_NE(ws.read("t.jsonl").find("{\"event\":\"close\""), std::string::npos);
    EXPECT_TRUE(scratchGone());
    EXPECT_EQ(differences(false), Strings{});
  }
}

// Ctrl-C reaches the whole foreground process group, SIGTERM only the program; ten moments spread
// over the length of a clean build on this machine.
TEST_F(SignalE2E, TenMomentsOfCtrlCAndOfSigterm) {
  const Clock::time_point t0 = Clock::now();
  ASSERT_EQ(waitExit(startBuild()), 0);
  const auto length = Clock::now() - t0;
  ASSERT_TRUE(scratchGone());
  for (const char* output : {"Mini_DirER.ISO", "MYCD/AXPE/03PE.WIM", "MYCD/AXPE/NT6X/NT6X.WIM"})
    fs::remove(demo + "/" + output);
  ASSERT_EQ(differences(false), Strings{});

  for (int signalNumber : {SIGINT, SIGTERM}) {
    int interrupted = 0;
    for (int moment = 1; moment <= 10; ++moment) {
      SCOPED_TRACE(std::to_string(signalNumber) + " at " + std::to_string(moment) + "/11");
      const pid_t pid = startBuild();
      std::this_thread::sleep_for(length * moment / 11);
      ::kill(signalNumber == SIGINT ? -pid : pid, signalNumber);
      const int code = waitExit(pid);
      EXPECT_TRUE(code == 128 + signalNumber || code == 0) << code;
      interrupted += code == 128 + signalNumber;
      EXPECT_TRUE(scratchGone());
      // A capture that finished before the signal keeps its image, as a finished build does.
      EXPECT_EQ(differences(true), Strings{});
      for (const char* output : {"Mini_DirER.ISO", "MYCD/AXPE/03PE.WIM", "MYCD/AXPE/NT6X/NT6X.WIM"})
        fs::remove(demo + "/" + output);
    }
    EXPECT_GE(interrupted, 5);  // most moments fall inside the build
  }
}

// SIGKILL to the program and its tools while the capture writes: nothing runs the restore. The
// next build undoes the killed run first, and its image holds nothing of it.
TEST_F(SignalE2E, ALaterBuildAfterAKilledOneHasNoLeftover) {
  useSlowImagex();
  const pid_t pid = startBuild();
  ASSERT_TRUE(waitFor([&] { return hasPartFile(demo + "/MYCD/AXPE"); }, 60000));
  ::kill(-pid, SIGKILL);
  EXPECT_EQ(waitExit(pid), 128 + SIGKILL);
  EXPECT_TRUE(fs::exists(demo + "/QIMPETEMP/KELDAN.JNL"));
  EXPECT_NE(differences(false), Strings{});  // the killed run left the workspace changed

  toolsDir.clear();
  ASSERT_EQ(waitExit(startBuild()), 0);
  EXPECT_TRUE(scratchGone());
  EXPECT_FALSE(hasPartFile(demo));
  const std::string iso = demo + "/Mini_DirER.ISO";
  ASSERT_TRUE(fs::exists(iso));
  const std::string files = shellOutput("isoinfo -R -f -i " + shellQuoted(iso));
  EXPECT_EQ(files.find(".part-"), std::string::npos) << files;
  EXPECT_EQ(files.find("KELDAN"), std::string::npos) << files;
  for (const char* output : {"Mini_DirER.ISO", "MYCD/AXPE/03PE.WIM", "MYCD/AXPE/NT6X/NT6X.WIM"})
    EXPECT_TRUE(fs::exists(demo + "/" + output)) << output;
  EXPECT_EQ(differences(true), Strings{});
}

// The UD sibling program removes the scratch folder, and the program dies right after (killed by
// the stand-in) with the NT6X boot files still in their work tree: the journal waited beside the
// scratch folder, and the next start puts the workspace back from it.
TEST_F(SignalE2E, AUdRunKilledAfterTheSiblingRemovedTheScratchFolderComesBack) {
  const std::string sibling = demo + "/MYCD/AXPE/MORVANT.EXE";
  ASSERT_EQ(shell("sed -i 's/^exit 0$/kill -KILL $PPID/' " + shellQuoted(sibling)), 0);
  before = testkit::snapshotTree(demo);

  EXPECT_EQ(waitExit(startBuild("ud")), 128 + SIGKILL);
  EXPECT_FALSE(fs::exists(demo + "/QIMPETEMP"));
  EXPECT_TRUE(fs::exists(demo + "/direrNT6Xcd1/AXPE/NT6X/BOOT.SDI"));
  EXPECT_TRUE(fs::exists(demo + "/QIMPEJNL/KELDAN.JNL"));

  EXPECT_EQ(waitExit(startBuild("exit")), 0);
  EXPECT_TRUE(scratchGone());
  Strings left;
  for (const std::string& d : differences(true))
    if (d != "added QIM_NT6X.ISO") left.push_back(d);
  EXPECT_EQ(left, Strings{});
}

}  // namespace
}  // namespace keldan
