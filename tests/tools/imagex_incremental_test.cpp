// The real imagex capturing against an earlier image: an unchanged tree keeps the earlier image,
// each kind of change shows in an image equal to a full capture of the same tree, a change that
// keeps size and times is caught by the change time, earlier images that may not serve give a full
// capture, and a capture killed while it writes leaves the earlier image as it was.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "tests/tools/tool_fixture.h"
#include "tests/tools/wim_readback.h"

namespace keldan::tools {
namespace {

namespace fs = std::filesystem;
using test::ScratchDir;
using test::ToolEnvironment;

// Runs imagex repeatedly on the same small tree and checks when it keeps, updates or replaces an
// earlier image. The capture helper runs the program with a report file and splits the lines it
// adds into progress and result; tests then compare those with the bytes, inode and contents of
// the WIM. The earlier image is the one at the target, or the one named by KELDAN_EARLIER_WIM, and
// KELDAN_FULL_CAPTURE turns reuse off. Most checks hold the result against the source tree or a
// full capture of it. The file timing matters: counts of files taken unread depend on a pause
// before the base capture.
const std::string kImagex = KELDAN_TEST_IMAGEX;

void writeTree(const ScratchDir& dir, const std::string& root) {
  dir.write(root + "/SYSTEM32/PECMD.INI", "_SUB Main\r\nEXEC X:\\a.exe\r\n");
  dir.write(root + "/SYSTEM32/drivers/disk.sys", test::sampleBytes(300000, 1));
  dir.write(root + "/SYSTEM32/setup.exe", test::sampleBytes(40000, 2));
  dir.write(root + "/WXPE/TXTSETUP.SIF", test::sampleBytes(70000, 3));
  dir.write(root + "/empty.txt", "");
  dir.write(root + "/root.bin", test::sampleBytes(5000, 4));
  // The hard link gives root.bin a second name, and both names count. That makes six files with
  // data: PECMD.INI, disk.sys, setup.exe, TXTSETUP.SIF, root.bin and root-link.bin. empty.txt is
  // not counted.
  fs::create_hard_link(dir.host(root + "/root.bin"), dir.host(root + "/WXPE/root-link.bin"));
}

struct Capture {
  test::ToolRun run;
  std::string report;    // the lines imagex added to its report file, its progress left out
  std::string progress;  // its progress lines ("progress DONE TOTAL")
};

// The environment is taken by value because the report variable is added to it. The extra words go
// after the standard ones, so a second "/compress fast" overrides the earlier "maximum".
Capture capture(const ScratchDir& dir, const std::string& source, const std::string& wim,
                ToolEnvironment environment = {}, const std::vector<std::string>& extra = {}) {
  // imagex does not create the target's folder, so the helper does.
  fs::create_directories(fs::path(dir.host(wim)).parent_path());
  const std::string report = dir.host("report-" + std::to_string(getpid()));
  // The program adds to its report, so an old file would mix the lines of an earlier run into this
  // one.
  fs::remove(report);
  environment.emplace_back("KELDAN_REPORT", dir.win(fs::path(report).filename().string()));
  std::vector<std::string> args = {"/capture", dir.win(source), dir.win(wim), "QIMNT6XPE",
                                   "/boot",    "/compress",     "maximum"};
  args.insert(args.end(), extra.begin(), extra.end());
  Capture result{test::runTool(kImagex, args, ".", environment), "", ""};
  const std::string lines = fs::exists(report) ? test::readFile(report) : "";
  // Takes one line at a time with its line break; 9 is the length of "progress ". From "progress 5
  // 9" followed by "capture reused 0 0", the first goes to progress and the second to report. Text
  // after the last line break is dropped.
  for (size_t start = 0, end; (end = lines.find('\n', start)) != std::string::npos; start = end + 1)
    (lines.compare(start, 9, "progress ") == 0 ? result.progress : result.report) +=
        lines.substr(start, end + 1 - start);
  return result;
}

// The entries of a WIM's image, or a marker when wimlib cannot read it.
std::map<std::string, std::string> entriesOf(const std::string& wimHostPath) {
  test::OpenWim wim = test::openWim(wimHostPath);
  if (!wim) return {{"", "<unreadable>"}};
  return test::imageEntries(wim.get());
}

// The inode tells a file left in place from one replaced by another of the same content. A file
// that cannot be read gives 0.
ino_t inodeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Files changed within two seconds before a capture get no key; the tests that show which files
// are taken unread wait that long once after making their tree.
void letChangesSettle() { std::this_thread::sleep_for(std::chrono::milliseconds(2100)); }

TEST(ImagexIncremental, UnchangedTreeKeepsTheEarlierImageAndAFullCaptureCanBeAskedFor) {
  ScratchDir dir;
  writeTree(dir, "core");
  Capture first = capture(dir, "core", "out/NT6X.WIM");
  ASSERT_EQ(first.run.exitCode, 0) << first.run.err;
  EXPECT_EQ(first.run.out, "imagex: captured the whole tree (no earlier image)\n");
  EXPECT_EQ(first.report.rfind("capture captured 6 ", 0), 0u) << first.report;  // 6 with data
  // The bytes written, as they were written: the last progress line reaches the total.
  const size_t lastProgress = first.progress.rfind("progress ");
  // Must stop here if there is no progress line, since the offset in the next step is counted from
  // the position found.
  ASSERT_NE(lastProgress, std::string::npos) << first.progress;
  std::istringstream last(first.progress.substr(lastProgress + 9));
  uint64_t done = 0, total = 0;
  last >> done >> total;
  EXPECT_EQ(done, total);
  EXPECT_GT(total, 0u);
  const std::string before = test::readFile(dir.host("out/NT6X.WIM"));
  const ino_t inode = inodeOf(dir.host("out/NT6X.WIM"));

  // Writing the same bytes moves the file's times, so the program cannot go by times alone and has
  // to find that the data is equal.
  dir.write("core/SYSTEM32/PECMD.INI", "_SUB Main\r\nEXEC X:\\a.exe\r\n");  // same bytes again
  Capture second = capture(dir, "core", "out/NT6X.WIM");
  ASSERT_EQ(second.run.exitCode, 0) << second.run.err;
  EXPECT_EQ(second.run.out, "imagex: the tree is unchanged; the earlier image is kept\n");
  EXPECT_EQ(second.report, "capture reused 0 0\n");
  // The same inode together with the same bytes shows that the WIM was not written again, not even
  // with identical content.
  EXPECT_EQ(inodeOf(dir.host("out/NT6X.WIM")), inode);
  EXPECT_EQ(test::readFile(dir.host("out/NT6X.WIM")), before);
  EXPECT_EQ(dir.list("out"), std::vector<std::string>{"NT6X.WIM"});

  Capture forced = capture(dir, "core", "out/NT6X.WIM", {{"KELDAN_FULL_CAPTURE", "1"}});
  ASSERT_EQ(forced.run.exitCode, 0) << forced.run.err;
  EXPECT_EQ(forced.run.out, "imagex: captured the whole tree (a full capture was asked for)\n");
  EXPECT_EQ(forced.report.rfind("capture captured 6 ", 0), 0u) << forced.report;
  // A full capture puts a new file in place of the old one, so the inode differs although the tree
  // is the same.
  EXPECT_NE(inodeOf(dir.host("out/NT6X.WIM")), inode);
  EXPECT_EQ(test::extractedContents(dir.host("out/NT6X.WIM"), dir.host("x")),
            test::treeContents(dir.host("core")));
}

TEST(ImagexIncremental, EarlierImageSetAsideElsewhereIsPutUnderTheTargetsName) {
  ScratchDir dir;
  writeTree(dir, "core");
  ASSERT_EQ(capture(dir, "core", "saved/1").run.exitCode, 0);
  const std::string saved = test::readFile(dir.host("saved/1"));
  dir.mkdir("out");

  // The target folder is empty, so the variable is the only way to the earlier image. The
  // unchanged tree must give a byte-for-byte copy under the target's name and leave the saved file
  // where it is.
  Capture reuse =
      capture(dir, "core", "out/NT6X.WIM", {{"KELDAN_EARLIER_WIM", dir.win("saved/1")}});
  ASSERT_EQ(reuse.run.exitCode, 0) << reuse.run.err;
  EXPECT_EQ(reuse.report, "capture reused 0 0\n");
  EXPECT_EQ(test::readFile(dir.host("out/NT6X.WIM")), saved);
  EXPECT_EQ(test::readFile(dir.host("saved/1")), saved);
  EXPECT_EQ(dir.list("out"), std::vector<std::string>{"NT6X.WIM"});
}

TEST(ImagexIncremental, EachChangeShowsInTheImageAsInAFullCaptureOfTheSameTree) {
  ScratchDir dir;
  writeTree(dir, "core");
  // Without the pause the files would be too fresh to get a key in the base image, and the counts
  // of unread files below would come out lower.
  letChangesSettle();
  ASSERT_EQ(capture(dir, "core", "base.wim").run.exitCode, 0);
  const std::string base = test::readFile(dir.host("base.wim"));

  struct Change {
    const char* what;
    std::function<void()> apply;
    const char* unread;  // how many of the files with data are taken from the base unread
  };
  const std::string sys = dir.host("core/SYSTEM32/drivers/disk.sys");
  // The changes build on each other while the base stays the same, so their order fixes the
  // counts. The edited disk.sys leaves 5 of 6 unread and the renamed setup.exe 4. Deleting
  // TXTSETUP.SIF takes away one more, 3 of 5, and a new folder changes nothing. The link then
  // counts as a file with data that must be read, which gives 3 of 6.
  const std::vector<Change> changes = {
      // One byte differs; size and modification time are put back: only the change time moved.
      {"one byte, same size and times",
       [&] {
         struct stat st {};
         stat(sys.c_str(), &st);
         std::string bytes = test::readFile(sys);
         // XOR with a value other than zero always changes the byte, and the length stays the
         // same.
         bytes[150000] ^= 0x5A;
         dir.write("core/SYSTEM32/drivers/disk.sys", bytes);
         const timespec times[2] = {st.st_atim, st.st_mtim};
         // Puts back the access and modification times. The change time cannot be set this way and
         // moves with the call itself.
         utimensat(AT_FDCWD, sys.c_str(), times, 0);
       },
       "5 of 6"},
      {"renamed file",
       [&] {
         fs::rename(dir.host("core/SYSTEM32/setup.exe"), dir.host("core/SYSTEM32/SETUP2.EXE"));
       },
       "4 of 6"},
      {"deleted file", [&] { fs::remove(dir.host("core/WXPE/TXTSETUP.SIF")); }, "3 of 5"},
      {"new empty folder", [&] { dir.mkdir("core/WXPE/NEW"); }, "3 of 5"},
      {"file became a link (reparse attribute)",
       [&] {
         fs::remove(dir.host("core/empty.txt"));
         fs::create_symlink("root.bin", dir.host("core/empty.txt"));
       },
       "3 of 6"},
  };
  int n = 0;
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    change.apply();
    const std::string name = "inc" + std::to_string(++n) + ".wim";
    // Each round starts again from base.wim and not from the previous result, so a fault in one
    // update cannot carry over into the next.
    Capture inc = capture(dir, "core", name, {{"KELDAN_EARLIER_WIM", dir.win("base.wim")}});
    ASSERT_EQ(inc.run.exitCode, 0) << inc.run.err;
    EXPECT_EQ(inc.run.out.rfind(std::string("imagex: updated the earlier image: ") + change.unread +
                                    " files taken unread;",
                                0),
              0u)
        << inc.run.out;
    EXPECT_EQ(inc.report.rfind("capture updated ", 0), 0u) << inc.report;
    // The full capture of the same tree is the reference: the image entries must match it, and the
    // extracted files must match the source.
    Capture full =
        capture(dir, "core", "full" + std::to_string(n) + ".wim", {{"KELDAN_FULL_CAPTURE", "1"}});
    ASSERT_EQ(full.run.exitCode, 0) << full.run.err;
    EXPECT_EQ(entriesOf(dir.host(name)), entriesOf(dir.host("full" + std::to_string(n) + ".wim")));
    EXPECT_EQ(test::extractedContents(dir.host(name), dir.host("x" + std::to_string(n))),
              test::treeContents(dir.host("core")));
  }
  // Checked after all five rounds, since an update may read the base but must not write to it.
  EXPECT_EQ(test::readFile(dir.host("base.wim")), base);
}

TEST(ImagexIncremental, EarlierImagesThatMayNotServeGiveAFullCapture) {
  ScratchDir dir;
  writeTree(dir, "core");
  ASSERT_EQ(capture(dir, "core", "ours.wim").run.exitCode, 0);
  // Same tree and image name as ours.wim, with only the compression different, so that alone has
  // to rule it out.
  ASSERT_EQ(capture(dir, "core", "fast.wim", {}, {"/compress", "fast"}).run.exitCode, 0);
  {  // the same tree and name by another program: wimlib without our record
    test::OpenWim wim;
    WIMStruct* raw = nullptr;
    ASSERT_EQ(wimlib_create_new_wim(WIMLIB_COMPRESSION_TYPE_LZX, &raw), 0);
    // Hands the raw handle to its owner at once, because a failed ASSERT below returns from the
    // test early.
    wim.reset(raw);
    // Compression type and image name match those of a real capture, so only the missing record
    // can give this WIM away.
    ASSERT_EQ(wimlib_add_image(raw, dir.host("core").c_str(), "QIMNT6XPE", nullptr, 0), 0);
    ASSERT_EQ(wimlib_write(raw, dir.host("other.wim").c_str(), WIMLIB_ALL_IMAGES,
                           WIMLIB_WRITE_FLAG_CHECK_INTEGRITY, 1),
              0);
  }
  std::string damaged = test::readFile(dir.host("ours.wim"));
  // Flips a single bit a third of the way into the file, far behind the header, so the damage has
  // to be found by checking the contents.
  damaged[damaged.size() / 3] ^= 0x01;
  dir.write("damaged.wim", damaged);
  dir.write("text.wim", "not a WIM at all");

  struct Case {
    const char* earlier;
    const char* why;
  };
  const Case cases[] = {
      {"other.wim", "the earlier image was made by another tool"},
      {"fast.wim", "the earlier image was written with other compression settings"},
      {"damaged.wim", "the earlier image cannot be read ("},
      {"text.wim", "the earlier image cannot be read ("},
      {"missing.wim", "no earlier image"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.earlier);
    // Kept to show that a rejected image is left as it was. For missing.wim it stays empty and the
    // comparison is skipped.
    const std::string before =
        fs::exists(dir.host(c.earlier)) ? test::readFile(dir.host(c.earlier)) : "";
    Capture run = capture(dir, "core", "new.wim", {{"KELDAN_EARLIER_WIM", dir.win(c.earlier)}});
    ASSERT_EQ(run.run.exitCode, 0) << run.run.err;
    // Only the start is compared. Two of the reasons end in an open bracket because the detail
    // after it may vary.
    EXPECT_EQ(run.run.out.rfind(std::string("imagex: captured the whole tree (") + c.why, 0), 0u)
        << run.run.out;
    EXPECT_EQ(run.report.rfind("capture captured 6 ", 0), 0u) << run.report;
    if (!before.empty()) {
      EXPECT_EQ(test::readFile(dir.host(c.earlier)), before);
    }
    EXPECT_EQ(test::extractedContents(dir.host("new.wim"), dir.host(std::string("x-") + c.earlier)),
              test::treeContents(dir.host("core")));
    // Clears the target, so that in the next case the only earlier image is the one the variable
    // names.
    fs::remove(dir.host("new.wim"));
  }
  // Another image name in our own WIM: not the earlier image of this name.
  test::ToolRun other = test::runTool(kImagex, {"/capture", dir.win("core"), dir.win("ours.wim"),
                                                "QIM03PE", "/boot", "/compress", "maximum"});
  // Run without the helper, which always uses the name QIMNT6XPE. The earlier image here is the
  // target itself, and it is passed over because of its name.
  ASSERT_EQ(other.exitCode, 0) << other.err;
  EXPECT_EQ(
      other.out,
      "imagex: captured the whole tree (the earlier image is not a single image named QIM03PE)\n");
}

TEST(ImagexIncremental, CaptureKilledWhileItWritesLeavesTheEarlierImageByteForByte) {
  ScratchDir dir;
  // Six files of 3 MiB make 18 MiB, enough work to be interrupted. The seeds 10 to 15 here and 30
  // to 35 below make all the data differ, so nothing can be reused.
  for (int i = 0; i < 6; ++i)
    dir.write("core/data" + std::to_string(i) + ".bin", test::sampleBytes(3 << 20, 10 + i));
  ASSERT_EQ(capture(dir, "core", "out/NT6X.WIM").run.exitCode, 0);
  const std::string earlier = test::readFile(dir.host("out/NT6X.WIM"));
  for (int i = 0; i < 6; ++i)  // new data throughout, so that the capture compresses for a while
    dir.write("core/data" + std::to_string(i) + ".bin", test::sampleBytes(3 << 20, 30 + i));

  // Started by hand because the test needs the process id while the program is still running.
  const pid_t pid = fork();
  if (pid == 0) {
    const std::string core = dir.win("core"), wim = dir.win("out/NT6X.WIM");
    execl(kImagex.c_str(), kImagex.c_str(), "/capture", core.c_str(), wim.c_str(), "QIMNT6XPE",
          "/boot", "/compress", "maximum", static_cast<char*>(nullptr));
    // Reached only if execl fails. _exit leaves without running the destructors and exit handlers
    // that the child copied from the test process.
    _exit(127);
  }
  // Killed once its temporary file holds data.
  bool writing = false;
  // Looks every 5 ms, up to 4000 times, so it gives up after about 20 seconds. Any other file in
  // the target folder with more than 4096 bytes is taken as the temporary file.
  for (int i = 0; i < 4000 && !writing; ++i) {
    for (const std::string& name : dir.list("out"))
      if (name != "NT6X.WIM" && fs::file_size(dir.host("out/" + name)) > 4096) writing = true;
    if (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // SIGKILL cannot be caught, so the program has no chance to clean up or restore anything.
  kill(pid, SIGKILL);
  int status = 0;
  // Waits until the process is really gone, so that nothing can still write when the WIM is read
  // below.
  waitpid(pid, &status, 0);
  EXPECT_TRUE(writing) << "the capture ended before it was killed";
  // Guards against a run that finished by itself, in which case the comparison after it would say
  // nothing about an interrupted write.
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(test::readFile(dir.host("out/NT6X.WIM")), earlier);
}

}  // namespace
}  // namespace keldan::tools
