// Faults injected into a SETUPLDR build of a small demo workspace, end to end with the real keldan
// binary: a move that fails half way (a target folder made immutable), a disk that fills during
// the capture and during the mastering (a small tmpfs volume filled as the tool starts), and a tool
// that crashes mid-output. Each run is reported with the program's own text, closes through the
// restore with exit code 1, and leaves the workspace as it was found: nothing lost, no temporary
// output, no scratch folder. Cases that need root powers (an immutable flag, a mount) are skipped
// where the machine does not give them.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <thread>

#include "tests/common/immutable.h"
#include "tests/common/shell.h"
#include "tests/common/workspace.h"

namespace keldan {
namespace {

using testkit::shell;
using testkit::shellOutput;
using testkit::shellQuoted;
namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// The texts the runs must report (core03/multicore_step.cpp, core03/pe03_capture.cpp,
// media/setupldr_text.cpp).
const char* const kMultiCoreRepairText =
    "发现TXTSETUP.SIF配置不当或多核CPU支持文件不完整，必须修复！";
const char* const kNoValidWimText =
    "捕获03PECORE失败：MYCD\\AXPE\\03PE.WIM没有生成或已损坏，程序不能继续！";
std::string isoFailedText(int exitCode, bool imageLeft) {
  const std::string code = "（退出码 " + std::to_string(exitCode) + "）";
  return imageLeft ? "制作Mini_DirER.ISO失败：oscdimg报告失败" + code +
                         "，生成的映像文件可能不完整。\r\n工作区已还原，请检查后重新运行本程序。"
                   : "制作Mini_DirER.ISO失败：oscdimg没有生成映像文件" + code +
                         "。\r\n工作区已还原，请检查后重新运行本程序。";
}

// A stand-in for one of our tools that runs the real one after it filled the volume it writes
// to, leaving 64 KiB: the tool runs out of space part way through its output.
std::string fillingWrapper(const std::string& volume, const std::string& realTool) {
  return "#!/bin/sh\n"
         "avail=$(df --output=avail -B1 " +
         shellQuoted(volume) +
         " | tail -n 1)\n"
         "head -c $((avail - 65536)) /dev/zero > " +
         shellQuoted(volume + "/fill") +
         " 2>/dev/null\n"
         "exec " +
         shellQuoted(realTool) + " \"$@\"\n";
}

// A stand-in that starts its output (a WIM header marked as being written, as a capture tool
// writes it first, and some bytes) and then crashes with SIGSEGV.
// `output` is the shell word of its output argument ("$3" for imagex's "/capture SRC WIM ...",
// "$last" for oscdimg's last one); `suffix` is added to that name.
std::string crashingTool(const std::string& output, const std::string& suffix) {
  return "#!/bin/sh\n"
         "for last; do :; done\n"
         "out=$(printf '%s' " +
         output + " | sed 's/^[Zz]://; s/\\\\/\\//g')" + suffix +
         "\n"
         "{ printf 'MSWIM\\0\\0\\0\\320\\0\\0\\0\\0\\15\\1\\0\\100\\0\\0\\0'; head -c 188 /dev/zero;"
         " head -c 4096 /dev/urandom; } > \"$out\"\n"
         "kill -SEGV $$\n";
}

class FaultE2E : public ::testing::Test {
 protected:
  void TearDown() override {
    immutable.reset();
    if (!mounted.empty()) shell("umount -l " + shellQuoted(mounted) + " 2>/dev/null");
  }

  // The small demo workspace in `folder`, without the UEFI inbox (its files are placed for good),
  // the program copied in, and the snapshot of how it was found.
  void makeDemo(const std::string& folder) {
    demo = folder + "/demo";
    ASSERT_EQ(shell("bash " + shellQuoted(KELDAN_MAKE_DEMO) + " --small " + shellQuoted(demo) +
                    " >/dev/null"),
              0);
    fs::copy_file(KELDAN_BINARY, demo + "/keldan");
    fs::remove_all(demo + "/8PE_EFI");
    before = testkit::snapshotTree(demo);
  }

  // A tmpfs volume of `megabytes` at ws/vol; false (and the case is skipped) where mounting is
  // not allowed.
  bool mountSmallVolume(int megabytes) {
    const std::string vol = ws.mkdir("vol");
    if (shell("mount -t tmpfs -o size=" + std::to_string(megabytes) + "m keldan-fault " +
              shellQuoted(vol) + " 2>/dev/null") != 0)
      return false;
    mounted = vol;
    return true;
  }

  // Catalogue rows replaced by these files (KELDAN_TOOLS_DIR).
  void useTools(const std::vector<std::string>& rows, const std::string& script) {
    for (const std::string& row : rows) ws.write("tools/" + row, script);
    toolsDir = ws.hostPath("tools");
  }

  // A SETUPLDR build; its exit code.
  int build() {
    std::string env = "KELDAN_INSTANCE=keldan-e2e-fault-" + std::to_string(std::random_device()());
    if (!toolsDir.empty()) env += " KELDAN_TOOLS_DIR=" + shellQuoted(toolsDir);
    return shell("cd " + shellQuoted(demo) + " && " + env +
                 " KELDAN_SIBLING_LOG=" + shellQuoted(ws.hostPath("SIBLING.LOG")) +
                 " ./keldan --headless --target setupldr --answers y,y,y,y --transcript " +
                 shellQuoted(ws.hostPath("t.jsonl")) + " >/dev/null 2>&1");
  }

  // The texts of the transcript's message and error events, in order.
  Strings reported() const {
    Strings texts;
    std::istringstream lines(ws.read("t.jsonl"));
    for (std::string line; std::getline(lines, line);) {
      const nlohmann::json event = nlohmann::json::parse(line);
      const std::string kind = event.value("event", "");
      if (kind == "message" || kind == "error") texts.push_back(event.value("text", ""));
    }
    return texts;
  }

  bool scratchGone() const {
    for (int waited = 0; waited < 30000; waited += 50) {
      if (!fs::exists(demo + "/QIMPETEMP")) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // What differs from how the workspace was found; `keep` lists changes a run may make for good.
  Strings differences(const Strings& keep = {}) const {
    Strings out;
    for (const std::string& d : testkit::compareSnapshots(before, testkit::snapshotTree(demo)))
      if (std::find(keep.begin(), keep.end(), d) == keep.end()) out.push_back(d);
    return out;
  }

  // The closing checks every fault shares.
  void expectClosedAsFound(int exitCode, const Strings& keep = {}) {
    EXPECT_EQ(exitCode, 1);
    EXPECT_TRUE(scratchGone());
    EXPECT_EQ(differences(keep), Strings{});
    EXPECT_EQ(shellOutput("find " + shellQuoted(demo) + " -name '*.part-*'"), "");
  }

  testkit::TempWorkspace ws;
  std::string demo, toolsDir, mounted;
  std::unique_ptr<testkit::Immutable> immutable;
  testkit::Snapshot before;
};

// The multi-core files go into the 2003 PE one by one; the drivers folder refuses the last one.
// The step reports the incomplete files, and the files already moved go back to 03PEMUC.
TEST_F(FaultE2E, AMoveThatFailsHalfWay) {
  makeDemo(ws.root());
  immutable = std::make_unique<testkit::Immutable>(demo + "/03PECORE/WXPE/SYSTEM32/DRIVERS");
  if (!immutable->ok()) GTEST_SKIP() << "no immutable flag on this file system";

  expectClosedAsFound(build());
  EXPECT_EQ(reported(), Strings{kMultiCoreRepairText});
}

// The volume fills as the capture starts: imagex cannot finish its image, the build says so,
// and the workspace is put back on the full disk.
TEST_F(FaultE2E, ADiskThatFillsDuringTheCapture) {
  if (!mountSmallVolume(64)) GTEST_SKIP() << "mounting a tmpfs volume is not allowed here";
  makeDemo(mounted);
  useTools({"MAGEX60", "MAGEX60X64", "MAGEX62", "MAGEXX64"},
           fillingWrapper(mounted, KELDAN_TEST_IMAGEX));

  const int exitCode = build();
  EXPECT_TRUE(fs::exists(mounted + "/fill"));  // the disk was full while the run closed
  fs::remove(mounted + "/fill");
  expectClosedAsFound(exitCode);
  EXPECT_EQ(reported(), Strings{kNoValidWimText});
}

// The volume fills as the mastering starts: oscdimg cannot write the image, the build says so;
// the images of the finished captures stay, as after any build.
TEST_F(FaultE2E, ADiskThatFillsDuringTheMastering) {
  if (!mountSmallVolume(64)) GTEST_SKIP() << "mounting a tmpfs volume is not allowed here";
  makeDemo(mounted);
  useTools({"CDIMAGE", "CDIMAGEX64"}, fillingWrapper(mounted, KELDAN_TEST_OSCDIMG));

  const int exitCode = build();
  fs::remove(mounted + "/fill");
  expectClosedAsFound(exitCode, {"added MYCD/AXPE/03PE.WIM", "added MYCD/AXPE/NT6X/NT6X.WIM"});
  const Strings texts = reported();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].rfind("制作Mini_DirER.ISO失败：oscdimg没有生成映像文件（退出码 ", 0), 0u)
      << texts[0];
}

// A capture or mastering tool that crashes part way through its output, under a temporary name
// as our tools write, or under the output's own name as a vendor tool does: the half output never
// passes for an image, the build says so and closes through the restore. The images of an earlier
// build are back where no new one stands.
TEST_F(FaultE2E, AToolThatCrashesMidOutput) {
  const std::string wimArg = "\"$3\"", isoArg = "\"$last\"";
  struct Case {
    const char* name;
    Strings rows;
    std::string script;
    Strings reported;
    Strings keep;  // what the run may leave for good
  } cases[] = {
      {"capture, temporary name",
       {"MAGEX60", "MAGEX60X64", "MAGEX62", "MAGEXX64"},
       crashingTool(wimArg, ".part-abcdef"),
       {kNoValidWimText},
       {}},
      {"capture, own name",
       {"MAGEX60", "MAGEX60X64", "MAGEX62", "MAGEXX64"},
       crashingTool(wimArg, ""),
       {kNoValidWimText},
       {}},
      {"mastering, temporary name",
       {"CDIMAGE", "CDIMAGEX64"},
       crashingTool(isoArg, ".part-abcdef"),
       {isoFailedText(128 + SIGSEGV, false)},
       {"changed MYCD/AXPE/03PE.WIM", "changed MYCD/AXPE/NT6X/NT6X.WIM"}},
      {"mastering, own name",
       {"CDIMAGE", "CDIMAGEX64"},
       crashingTool(isoArg, ""),
       {isoFailedText(128 + SIGSEGV, true)},
       {"changed MYCD/AXPE/03PE.WIM", "changed MYCD/AXPE/NT6X/NT6X.WIM", "added Mini_DirER.ISO"}},
  };
  // An earlier build's image: a WIM header that names its tables, and some bytes.
  const std::string wimOfAnEarlierBuild = ws.write(
      "earlier.wim", std::string("MSWIM\0\0\0\xD0\0\0\0", 12) + std::string(36, '\0') + "\x01" +
                         std::string(23, '\0') + "\x01" + std::string(135, '\0') + "old image");
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = ws.mkdir("case" + std::to_string(n++));
    makeDemo(folder);
    for (const char* image : {"MYCD/AXPE/03PE.WIM", "MYCD/AXPE/NT6X/NT6X.WIM"})
      fs::copy_file(wimOfAnEarlierBuild, demo + "/" + image);
    before = testkit::snapshotTree(demo);
    useTools(c.rows, c.script);
    expectClosedAsFound(build(), c.keep);
    EXPECT_EQ(reported(), c.reported);
    fs::remove_all(ws.hostPath("tools"));
  }
}

}  // namespace
}  // namespace keldan
