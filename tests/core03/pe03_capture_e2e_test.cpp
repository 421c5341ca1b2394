// End to end on a small workspace with our own imagex: multi-core support, the core checks and
// the capture; the image is read back with wimlib, and after the close-time restore the workspace
// is as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core03/core_sizes.h"
#include "core03/multicore_step.h"
#include "core03/pe03_capture.h"
#include "tests/core03/core03_fixture.h"

#ifdef KELDAN_IMAGEX_PATH
#include <wimlib.h>
#endif

namespace keldan {
namespace {

using core03test::FormOnWorkspace;
using core03test::golden;

#ifdef KELDAN_IMAGEX_PATH

// Runs the multi-core step, the core checks and the capture in that order with a real imagex,
// reads the image back through wimlib, then closes the form and compares the workspace with its
// first snapshot. The steps share the form's state: the checks fill in the sizes, while the test
// sets the choices and the estimate. The image must hold the external-layout script and the
// patched TXTSETUP.SIF, although the workspace gets its own versions back. Without
// KELDAN_IMAGEX_PATH a skipped test of the same name takes its place.
std::string fileBytes(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

struct WimFacts {
  int imageCount = 0;
  int bootIndex = 0;
  std::string imageName;
  std::string script, txtsetup;
  // Starts as true so that an image that can't be opened fails the check for an absent
  // BOOTPART.EXE instead of passing it.
  bool hasBootPart = true;
};

WimFacts readWim(const std::string& wimPath, const std::string& extractDir) {
  WimFacts facts;
  WIMStruct* wim = nullptr;
  if (wimlib_open_wim(wimPath.c_str(), 0, &wim) != 0) return facts;
  wimlib_wim_info info{};
  wimlib_get_wim_info(wim, &info);
  facts.imageCount = static_cast<int>(info.image_count);
  facts.bootIndex = static_cast<int>(info.boot_index);
  const char* name = wimlib_get_image_name(wim, 1);
  // Copied into the string before wimlib_free, as the name belongs to the open WIM; a null name
  // becomes an empty one.
  facts.imageName = name ? name : "";
  const char* paths[] = {"/WXPE/SYSTEM32/PECMD.INI", "/WXPE/TXTSETUP.SIF"};
  // The extraction keeps the folder structure, so the files are read back under extractDir +
  // "/WXPE".
  if (wimlib_extract_paths(wim, 1, extractDir.c_str(), paths, 2, 0) == 0) {
    facts.script = fileBytes(extractDir + "/WXPE/SYSTEM32/PECMD.INI");
    facts.txtsetup = fileBytes(extractDir + "/WXPE/TXTSETUP.SIF");
  }
  const char* bootPart[] = {"/WXPE/SYSTEM32/BOOTPART.EXE"};
  // wimlib returns an error for a path the image lacks, so a nonzero result means the file is
  // absent.
  facts.hasBootPart =
      wimlib_extract_paths(wim, 1, (extractDir + "/bp").c_str(), bootPart, 1, 0) == 0;
  wimlib_free(wim);
  return facts;
}

TEST(Capture03peEndToEnd, RealImagexCapturesAndTheWorkspaceComesBack) {
  testkit::TempWorkspace ws;
  core03test::write03peWorkspace(ws);
  ws.write("MYCD/AXPE/PE_NVS/OUTPART.WIM", "program package");
  const auto before = testkit::snapshotTree(ws.root());

  const std::string imagex = fileBytes(KELDAN_IMAGEX_PATH);
  // A tool that can't be read gives an empty string, so the test stops here and not in the
  // capture.
  ASSERT_FALSE(imagex.empty());
  // Multi-core: yes; the small core is over-trimmed: go on; the layout: external.
  FormOnWorkspace f(
      ws,
      testkit::toolStoreOf(
          {{"CACLS", core03test::fakeCacls()}, {"MAGEX60X64", imagex}, {"MAGEX60", imagex}}),
      "yyn");
  testkit::checkTarget(*f.form, BuildTarget::BootmgrIso);
  f.form->state().choices.UPlusPlain = true;
  f.form->state().CaptureSeconds = 5;

  ASSERT_EQ(testkit::exitCodeOfClose([&] {
              addMultiCoreSupport(f.form->stepContext());
              f.form->state().sizes = checkCoreSizes(*f.form, f.root);
              core03test::runCapture03pe(*f.form);
            }),
            -1)
      << ::testing::PrintToString(f.frontEnd.texts(testkit::Recorded::Kind::Error));

  // A second workspace takes the extracted files, which keeps them out of the tree compared below.
  testkit::TempWorkspace out;
  WimFacts wim = readWim(ws.hostPath("MYCD/AXPE/03PE.WIM"), out.root());
  EXPECT_EQ(wim.imageCount, 1);
  EXPECT_EQ(wim.bootIndex, 1);
  EXPECT_EQ(wim.imageName, "QIM03PE");
  EXPECT_EQ(wim.script, golden("pecmd_loader_external.ini"));
  EXPECT_EQ(wim.txtsetup, golden("txtsetup_patched.sif"));
  EXPECT_FALSE(wim.hasBootPart);

  EXPECT_EQ(testkit::exitCodeOfClose([&] { f.form->close(); }), 1);
  // The close removes the scratch folder in a child process: the walk below waits for it.
  EXPECT_TRUE(testkit::scratchGone(ws));
  std::vector<std::string> unexpected;
  // Apart from the scratch folder, the finished image is the only change allowed to outlive the
  // close.
  for (const auto& d : testkit::compareSnapshots(before, testkit::snapshotTree(ws.root())))
    if (d.find("QIMPETEMP") == d.npos && d != "added MYCD/AXPE/03PE.WIM") unexpected.push_back(d);
  EXPECT_TRUE(unexpected.empty()) << ::testing::PrintToString(unexpected);
}

#else

TEST(Capture03peEndToEnd, RealImagexCapturesAndTheWorkspaceComesBack) {
  GTEST_SKIP() << "the imagex tool is not part of this build";
}

#endif

}  // namespace
}  // namespace keldan
