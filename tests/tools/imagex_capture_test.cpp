// The real imagex program: a capture of a small tree read back with wimlib, the compression
// settings, and failures that must leave no WIM behind.
#include <gtest/gtest.h>
#include <wimlib.h>

#include <filesystem>
#include <map>

#include "tests/tools/tool_fixture.h"

namespace keldan::tools {
namespace {

using test::ScratchDir;

// Runs the built imagex program and opens its WIM files with wimlib, so the result is judged by a
// separate reader and not by the program's own output. The first test compares image settings and
// the extracted tree with the source, the second maps compression words to WIM types, and the last
// two look at failures and their exit codes. Each test works in its own scratch folder, where the
// target folder must exist before a capture.
const std::string kImagex = KELDAN_TEST_IMAGEX;

// The sizes matter with chunks of 32768 bytes: 300000 bytes take ten chunks, 70000 take three,
// 5000 fit in one, and the empty file has no data at all.
std::map<std::string, std::string> sampleTree() {
  return {
      {"SYSTEM32/PECMD.INI", "_SUB Main\r\nEXEC X:\\a.exe\r\n"},
      {"SYSTEM32/drivers/disk.sys", test::sampleBytes(300000, 1)},
      {"WXPE/TXTSETUP.SIF", test::sampleBytes(70000, 2)},
      {"empty.txt", ""},
      {"root.bin", test::sampleBytes(5000, 3)},
  };
}

// The handle comes from a C library, so it needs wimlib_free in place of delete. unique_ptr skips
// the deleter for null.
struct WimDeleter {
  void operator()(WIMStruct* wim) const { wimlib_free(wim); }
};

std::unique_ptr<WIMStruct, WimDeleter> openWim(const std::string& path) {
  WIMStruct* wim = nullptr;
  // The flag makes wimlib check the file against its integrity table. A failure is recorded here,
  // but the function still returns, so callers assert that the pointer is set.
  EXPECT_EQ(wimlib_open_wim(path.c_str(), WIMLIB_OPEN_FLAG_CHECK_INTEGRITY, &wim), 0) << path;
  return std::unique_ptr<WIMStruct, WimDeleter>(wim);
}

// Everything below `root` as relative path -> contents (folders map to "<dir>").
std::map<std::string, std::string> treeContents(const std::string& root) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    std::string rel = std::filesystem::relative(entry.path(), root).string();
    // Folders get a marker so that they differ from empty files, whose content is an empty string.
    contents[rel] = entry.is_directory() ? "<dir>" : test::readFile(entry.path().string());
  }
  return contents;
}

TEST(ImagexCapture, MixedCaseLineGivesABootImageThatWimlibReadsBack) {
  ScratchDir dir;
  for (const auto& [name, bytes] : sampleTree()) dir.write("core/" + name, bytes);
  // This file is left out of the expected tree below, so the comparison fails if it gets into the
  // image.
  dir.write("core/pagefile.sys", "excluded by the Windows capture list");
  dir.mkdir("out");

  // Windows-form paths in another letter case than on disk, option words in upper case.
  test::ToolRun run =
      test::runTool(kImagex, {"/CAPTURE", dir.win("CORE"), dir.win("OUT") + "\\03PE.WIM", "QIM03PE",
                              "/BOOT", "/COMPRESS", "MAXIMUM"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(dir.list("out"), std::vector<std::string>{"03PE.WIM"});  // no temporary left beside it

  auto wim = openWim(dir.host("out/03PE.WIM"));
  ASSERT_TRUE(wim);
  wimlib_wim_info info{};
  ASSERT_EQ(wimlib_get_wim_info(wim.get(), &info), 0);
  EXPECT_EQ(info.image_count, 1u);
  // Images are numbered from 1, and a boot index of 0 means that none is bootable.
  EXPECT_EQ(info.boot_index, 1u);
  EXPECT_EQ(info.compression_type, WIMLIB_COMPRESSION_TYPE_LZX);
  EXPECT_EQ(info.chunk_size, 32768u);
  EXPECT_STREQ(wimlib_get_image_name(wim.get(), 1), "QIM03PE");

  ASSERT_EQ(wimlib_extract_image(wim.get(), 1, dir.host("extracted").c_str(), 0), 0);
  // The sample lists files only, so the folders that writing them creates are added here.
  // Comparing whole maps catches extra entries as well as missing ones.
  std::map<std::string, std::string> expected = {
      {"SYSTEM32", "<dir>"}, {"SYSTEM32/drivers", "<dir>"}, {"WXPE", "<dir>"}};
  for (const auto& [name, bytes] : sampleTree()) expected[name] = bytes;
  EXPECT_EQ(treeContents(dir.host("extracted")), expected);
}

TEST(ImagexCapture, CompressionWordsChooseTheWimCompression) {
  struct Case {
    const char* word;
    int type;
  };
  const Case cases[] = {{"fast", WIMLIB_COMPRESSION_TYPE_XPRESS},
                        {"none", WIMLIB_COMPRESSION_TYPE_NONE}};
  ScratchDir dir;
  dir.write("src/a.txt", test::sampleBytes(40000, 9));
  for (const Case& c : cases) {
    // The word is part of the file name, so the second capture finds no earlier WIM at its target.
    std::string wimPath = dir.win(std::string(c.word) + ".wim");
    test::ToolRun run =
        test::runTool(kImagex, {"/capture", dir.win("src"), wimPath, "N", "/compress", c.word});
    ASSERT_EQ(run.exitCode, 0) << c.word << ": " << run.err;
    auto wim = openWim(dir.host(std::string(c.word) + ".wim"));
    ASSERT_TRUE(wim);
    wimlib_wim_info info{};
    ASSERT_EQ(wimlib_get_wim_info(wim.get(), &info), 0);
    EXPECT_EQ(static_cast<int>(info.compression_type), c.type) << c.word;
    EXPECT_EQ(info.boot_index, 0u) << "no /boot given";
  }
}

TEST(ImagexCapture, FailuresLeaveNoWimAndSayWhyOnOneLine) {
  ScratchDir dir;
  dir.write("src/a.txt", "a");
  dir.write("old/kept.wim", "an earlier image");
  struct Case {
    std::string source, target, folderToCheck;
  };
  const Case cases[] = {
      {dir.win("missing"), dir.win("out1") + "\\x.wim", "out1"},   // source does not exist
      {dir.win("src"), dir.win("nofolder") + "\\x.wim", ""},       // target folder does not exist
      {dir.win("missing"), dir.win("old") + "\\kept.wim", "old"},  // an earlier WIM stays as it was
  };
  // The folder has to exist before the runs, so that the missing source is the only thing wrong in
  // the first case.
  dir.mkdir("out1");
  for (const Case& c : cases) {
    test::ToolRun run = test::runTool(
        kImagex, {"/capture", c.source, c.target, "N", "/boot", "/compress", "maximum"});
    EXPECT_EQ(run.exitCode, 1) << c.target;
    ASSERT_FALSE(run.err.empty());
    // The first line break must be the last character, which means exactly one complete line.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_EQ(run.err.rfind("imagex: ", 0), 0u) << run.err;
  }
  EXPECT_TRUE(dir.list("out1").empty());
  // A missing target folder is an error and must not be created on the way.
  EXPECT_FALSE(std::filesystem::exists(dir.host("nofolder")));
  EXPECT_EQ(dir.list("old"), std::vector<std::string>{"kept.wim"});
  EXPECT_EQ(test::readFile(dir.host("old/kept.wim")), "an earlier image");
}

TEST(ImagexCapture, BadCommandLineExitsWithUsageCode) {
  test::ToolRun run = test::runTool(kImagex, {"/capture", "only-source"});
  // A command line that cannot be parsed ends with 2; a capture that fails ends with 1.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("imagex: "), std::string::npos);
}

}  // namespace
}  // namespace keldan::tools
