// The NT6 script step and capture with the real imagex: the image read back with wimlib holds the
// generated script, and the workspace is as it was afterwards.
#include <gtest/gtest.h>
#include <wimlib.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/main_form.h"
#include "corent6/nt6_capture.h"
#include "corent6/nt6_choice.h"
#include "corent6/nt6_inject.h"
#include "platform/files.h"
#include "sysinfo/capture_estimate.h"
#include "sysinfo/windows_version.h"
#include "tests/common/form_kit.h"
#include "tests/corent6/nt6_fixture.h"

namespace keldan {
namespace {

using namespace testkit;

// Runs the choice, script and capture steps in that order with the real imagex, then reads the
// image through wimlib instead of trusting what the program reports. Only the imagex rows of the
// tool store are replaced; the other tools stay fake. E2eRun keeps a second temporary workspace
// for files extracted from the image, so that reading the image does not alter the workspace being
// compared. The tests check the image's contents, what remains on the medium, and the size and
// time lines against the image's own record.
std::string readHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The real imagex in place of both 6.2 rows.
std::map<std::string, std::string> realToolRows() {
  auto rows = fakeToolRows();
  rows["MAGEXX64"] = rows["MAGEX62"] = readHostFile(KELDAN_IMAGEX);
  return rows;
}

// An image that cannot be opened leaves the zeros in place. A path that could not be extracted has
// no entry in files, so at() throws and the test fails.
struct WimFacts {
  int images = 0;
  int bootIndex = 0;
  std::string name;
  std::map<std::string, std::string> files;  // path in image -> bytes, for the asked paths
};

WimFacts readWim(const std::string& wimPath, const std::vector<std::string>& paths,
                 const std::string& scratch) {
  WimFacts facts;
  WIMStruct* wim = nullptr;
  if (wimlib_open_wim(wimPath.c_str(), 0, &wim) != 0) return facts;
  wimlib_wim_info info{};
  wimlib_get_wim_info(wim, &info);
  facts.images = static_cast<int>(info.image_count);
  facts.bootIndex = static_cast<int>(info.boot_index);
  // wimlib counts images from 1. The name is copied because the returned pointer belongs to the
  // open WIM, which is freed below.
  if (const char* name = wimlib_get_image_name(wim, 1)) facts.name = name;
  for (const std::string& path : paths) {
    // Paths are extracted one per call, so one that is absent from the image loses only its own
    // entry.
    const char* one[] = {path.c_str()};
    if (wimlib_extract_paths(wim, 1, scratch.c_str(), one, 1,
                             WIMLIB_EXTRACT_FLAG_NO_PRESERVE_DIR_STRUCTURE) == 0) {
      const std::string leaf = path.substr(path.find_last_of('/') + 1);
      facts.files[path] = readHostFile(scratch + "/" + leaf);
    }
  }
  wimlib_free(wim);
  return facts;
}

// The total bytes of the captured files, as the image's own record gives them (0 when unreadable).
uint64_t wimTotalBytes(const std::string& wimPath) {
  WIMStruct* wim = nullptr;
  if (wimlib_open_wim(wimPath.c_str(), 0, &wim) != 0) return 0;
  const char* total = wimlib_get_image_property(wim, 1, "TOTALBYTES");
  const uint64_t bytes = total ? std::stoull(total) : 0;
  wimlib_free(wim);
  return bytes;
}

// Builds the expected memo line on its own: 2404352 bytes / 1048576 is about 2.29 and prints as
// 2.3MB.
std::string megabytesLine(uint64_t bytes) {
  char figure[32];
  std::snprintf(figure, sizeof figure, "%.1f", static_cast<double>(bytes) / 1048576.0);
  return std::string("NT6XCORE大小：") + figure + "MB";
}

struct E2eRun {
  TempWorkspace ws;
  TempWorkspace scratch;
  RecordingFrontEnd fe;
  std::unique_ptr<MainForm> form;

  E2eRun(const Nt6TreeOptions& options, BuildTarget target, const std::string& answers,
         std::map<std::string, std::string> rows = realToolRows())
      : fe(answers) {
    writeNt6Workspace(ws, options);
    form = makeForm(fe, ws, toolStoreOf(std::move(rows)));
    form->state().AxpeDir = ws.winPath(R"(MYCD\AXPE\)");
    testkit::checkTarget(*form, target);
  }
};

TEST(Nt6ImagexE2e, UdExternalImageHoldsTheGeneratedScript) {
  Nt6TreeOptions options;
  options.sysWow64 = true;
  E2eRun run(options, BuildTarget::UdDisk, "n");
  // Taken before the choice step, so the final comparison spans all three steps.
  const Snapshot before = snapshotTree(run.ws.root());
  runNeizhint6wim(*run.form);
  ASSERT_EQ(run.form->state().choices.ModeNt6x, Nt6Packaging::External);
  runInjectNt6xScript(*run.form);
  runCaptureNt6x(*run.form);  // no processor figures: the default estimate paces the bar

  const WimFacts wim = readWim(run.ws.hostPath("MYCD/AXPE/NT6X/NT6X.WIM"),
                               {"/WINDOWS/SYSTEM32/PECMD.INI", "/WINDOWS/SYSWOW64/TQ8UDTOOL.EXE",
                                "/WINDOWS/SYSWOW64/TQ8UDLOAD7.INI"},
                               run.scratch.root());
  EXPECT_EQ(wim.images, 1);
  // The /boot switch of the command line makes the captured image the boot image, which the WIM
  // header records by its index.
  EXPECT_EQ(wim.bootIndex, 1);
  EXPECT_EQ(wim.name, "QIMNT6XPE");
  EXPECT_EQ(wim.files.at("/WINDOWS/SYSTEM32/PECMD.INI"), goldenBytes("ud_external_syswow64.ini"));
  EXPECT_EQ(wim.files.at("/WINDOWS/SYSWOW64/TQ8UDTOOL.EXE"), kFakeUdTool);
  EXPECT_EQ(wim.files.count("/WINDOWS/SYSWOW64/TQ8UDLOAD7.INI"), 1u);

  // Only the new image and the scratch folder differ from the workspace as it was.
  std::vector<std::string> diff;
  // The scratch folder is left out because the unpacked imagex remains there after the capture.
  for (const std::string& line : compareSnapshots(before, snapshotTree(run.ws.root())))
    if (line.find("QIMPETEMP") == std::string::npos) diff.push_back(line);
  EXPECT_EQ(diff, std::vector<std::string>{"added MYCD/AXPE/NT6X/NT6X.WIM"});
}

// A UD build: the core-size check measured NT6XCORE before the script step added the UD tool and
// its INI file. The report line and the estimate follow the tree that was captured.
TEST(Nt6ImagexE2e, UdSizeLineAndEstimateFollowTheCapturedTree) {
  Nt6TreeOptions options;
  options.sysWow64 = true;
  auto rows = realToolRows();
  // 300 KiB are enough to move the printed size from 2.0MB to 2.3MB or more; the short text of the
  // usual fake tool would vanish in the rounding.
  rows["TQ8UDTOOL"] = std::string(300 * 1024, 'U');
  E2eRun run(options, BuildTarget::UdDisk, "n", rows);
  run.ws.write("NT6XCORE/WINDOWS/SYSTEM32/BIG.DLL", std::string(2 * 1048576, 'b'));
  BuildState& s = run.form->state();
  s.sizes.known = true;
  // Measured before the steps run, so this figure lacks the UD tool and its INI file.
  s.sizes.sizeNt6x = platform::folderTreeSize(run.ws.winPath("NT6XCORE"));
  s.processor.known = true;
  // A slow processor spreads the estimates apart: by the capture formula, 2 MiB at 100 MHz take
  // about 14.5 seconds with the constant 115, and 300 KiB more bring that to about 16.6.
  s.processor.mhz = 100;
  s.processor.count = 1;
  s.processor.factor = 1.0;
  s.processor.featureText = "SSE2";

  runNeizhint6wim(*run.form);
  runInjectNt6xScript(*run.form);
  runCaptureNt6x(*run.form);

  // The reference comes from the image's own TOTALBYTES record, so it does not depend on how the
  // program measures a folder.
  const uint64_t captured = wimTotalBytes(run.ws.hostPath("MYCD/AXPE/NT6X/NT6X.WIM"));
  ASSERT_GT(captured, s.sizes.sizeNt6x);
  const auto& memo = run.form->window().memoLines();
  ASSERT_GE(memo.size(), 6u);
  EXPECT_EQ(memo[3], megabytesLine(captured));
  // Guards the check above: had both sizes printed the same text, it would pass with the old
  // figure too.
  ASSERT_NE(megabytesLine(captured), megabytesLine(s.sizes.sizeNt6x));

  // These are the constants nt6ImagexFor returns for the two builds, written out again; a change
  // there has to be repeated here.
  const int speed = sysinfo::is64BitWindows() ? 115 : 100;
  const int expected = sysinfo::captureSecondsNt6(captured, speed, 1.0, 100);
  ASSERT_NE(expected, sysinfo::captureSecondsNt6(s.sizes.sizeNt6x, speed, 1.0, 100));
  EXPECT_EQ(s.CaptureSeconds, expected);
  EXPECT_EQ(memo[5], sysinfo::estimateLineNt6(expected));
}

TEST(Nt6ImagexE2e, AllBuiltInImageHoldsThePackages) {
  E2eRun run({}, BuildTarget::UdDisk, "y");
  runNeizhint6wim(*run.form);
  ASSERT_EQ(run.form->state().choices.ModeNt6x, Nt6Packaging::AllBuiltIn);
  runInjectNt6xScript(*run.form);
  runCaptureNt6x(*run.form);

  const WimFacts wim = readWim(run.ws.hostPath("MYCD/AXPE/NT6X/NT6X.WIM"),
                               {"/WINDOWS/SYSTEM32/PECMD.INI", "/AXPE/NT6X/OUTPART.INI",
                                "/AXPE/PE_NVS/SWIM/380MB+/UNISPIM5.WIM"},
                               run.scratch.root());
  EXPECT_EQ(wim.name, "QIMNT6XPE");
  EXPECT_EQ(wim.files.at("/WINDOWS/SYSTEM32/PECMD.INI"), goldenBytes("ud_all_built_in.ini"));
  // The text is the one the fixture wrote on the medium, so the file inside the image is the moved
  // one.
  EXPECT_EQ(wim.files.at("/AXPE/NT6X/OUTPART.INI"), "list");
  EXPECT_EQ(wim.files.count("/AXPE/PE_NVS/SWIM/380MB+/UNISPIM5.WIM"), 1u);

  std::vector<std::string> left;
  for (const auto& entry : snapshotTree(run.ws.hostPath("MYCD/AXPE/NT6X")))
    left.push_back(entry.first);
  // OUTPART.INI and PROGS are gone from the medium for good, while the package checked next
  // returned after the capture.
  EXPECT_EQ(left, (std::vector<std::string>{"BOOT.SDI", "NT6X.WIM", "PELOAD"}));
  EXPECT_TRUE(run.ws.isFile("MYCD/AXPE/PE_NVS/SWIM/380MB+/UNISPIM5.WIM"));
  EXPECT_EQ(run.ws.read("NT6XCORE/WINDOWS/SYSTEM32/PECMD.INI"), nt6WorkspaceScript());
}

}  // namespace
}  // namespace keldan
