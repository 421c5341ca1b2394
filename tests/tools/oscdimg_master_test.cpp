// The real oscdimg program on a small CD tree, read back through libisofs and the raw bytes:
// label, UTC time stamp, names as given, identical files stored once, El Torito entries with
// their platform ids, boot files that are not files on the disc, and failures that leave
// nothing behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/codepage.h"
#include "platform/files.h"
#include "tests/tools/iso_readback.h"
#include "tests/tools/tool_fixture.h"

namespace keldan::tools {
namespace {

using test::ScratchDir;

// Runs the built oscdimg program on scratch folders and checks the image it writes. CdFixture lays
// out the sample tree, builds the command line and masters the image; the tests then look at it
// twice, as a tree of entries from readIsoTree and as raw bytes for what the tree does not show,
// such as boot entries and record names. Other tests call runTool directly with smaller trees to
// check hidden files, progress reports and failures. A scratch folder belongs to one test or one
// case, so images do not mix.
const std::string kOscdimg = KELDAN_TEST_OSCDIMG;
const int64_t kStamp = 1772874303;  // 03/07/2026,09:05:03 UTC
const std::string kMarkerFolder = "我只占4KB空间";

// Owns the scratch folder and keeps the contents of the twin files and both boot files in memory,
// so that tests can compare the image's sectors with what was written.
struct CdFixture {
  ScratchDir dir;
  std::string twin = test::sampleBytes(10000, 5);
  std::string bios = test::sampleBytes(2048, 6);
  std::string uefi = test::sampleBytes(700000, 7);

  // lower.txt and Twin.TXT hold the same bytes under different names and folders. other.bin has
  // their size but another seed, so a match by size alone would wrongly join it to them. The boot
  // files lie outside mycd, the folder that is mastered.
  CdFixture() {
    dir.write("mycd/AXPE/lower.txt", twin);
    dir.write("mycd/AXPE/copy/Twin.TXT", twin);
    dir.write("mycd/AXPE/other.bin", test::sampleBytes(10000, 8));
    dir.write("mycd/A Rather Long File Name Here.txt", "long");
    dir.write("mycd/256MB+/" + kMarkerFolder + "/ZZZZZZZZ.ZZZ", "z");
    dir.write("QIMPETEMP/b.bif", bios);
    dir.write("8PE_EFI/EFIB", uefi);
  }

  // The SETUPLDR image's line after the C runtime split it, UEFI form unless `biosOnly`.
  std::vector<std::string> setupldrArgs(bool biosOnly, bool storeOnce = true) const {
    // The paths go through QIMPETEMP and back out with "..", so that folder has to exist; writing
    // b.bif in the constructor creates it.
    std::string t = dir.win("QIMPETEMP") + "\\";
    std::vector<std::string> args = {"-lMini DirER",          "-h", "-m", "-d",
                                     "-t03/07/2026,09:05:03", "-g", "-c", "-n"};
    // Position 3 is just after -m, which gives the order -l, -h, -m, -o, -d.
    if (storeOnce) args.insert(args.begin() + 3, "-o");
    args.push_back(biosOnly
                       ? "-b" + t + "b.bif"
                       : "-bootdata:2#p00,e,b" + t + "b.bif#pEF,e,b" + t + "..\\8PE_EFI\\EFIB");
    args.push_back(t + "..\\mycd");
    // A relative name, so the image lands in the working folder, which master() sets to the
    // scratch folder and where imageBytes() looks for it.
    args.push_back("Mini_DirER.ISO");
    return args;
  }

  // Uses EXPECT and not ASSERT because ASSERT can only return from a void function. After a failed
  // run the caller still gets a tree, possibly an empty one, and its own checks fail too.
  test::IsoTree master(const std::vector<std::string>& args) const {
    test::ToolRun run = test::runTool(kOscdimg, args, dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    test::IsoTree tree;
    EXPECT_TRUE(test::readIsoTree(dir.host("Mini_DirER.ISO"), tree));
    return tree;
  }

  std::string imageBytes() const { return test::readFile(dir.host("Mini_DirER.ISO")); }
};

std::set<std::string> pathsOf(const test::IsoTree& tree) {
  std::set<std::string> paths;
  for (const auto& [path, entry] : tree.entries) paths.insert(path);
  return paths;
}

TEST(OscdimgMaster, SetupldrLineGivesTheTreeLabelStampAndSharedCopies) {
  CdFixture cd;
  test::IsoTree tree = cd.master(cd.setupldrArgs(false));
  EXPECT_EQ(tree.volumeId, "Mini DirER");

  // Exactly the tree: no boot image or catalog shows as a file; lower case and long names kept.
  // libisofs reads plain ISO 9660 names as ASCII, so the CP936 folder is checked in the bytes.
  std::set<std::string> paths = pathsOf(tree);
  // Takes the paths below 256MB+ out of the set and counts them, so that the rest can be compared
  // by exact name. The prefix ends in a slash, so the folder /256MB+ itself stays and is expected
  // below.
  size_t underMarker = 0;
  for (auto it = paths.begin(); it != paths.end();) {
    bool marker = it->rfind("/256MB+/", 0) == 0;
    underMarker += marker;
    // erase returns the iterator after the removed element; advancing the erased one would be
    // invalid.
    it = marker ? paths.erase(it) : std::next(it);
  }
  EXPECT_EQ(underMarker, 2u) << "the marker folder and its file";
  std::set<std::string> expected = {"/AXPE",           "/AXPE/lower.txt",
                                    "/AXPE/copy",      "/AXPE/copy/Twin.TXT",
                                    "/AXPE/other.bin", "/A Rather Long File Name Here.txt",
                                    "/256MB+"};
  EXPECT_EQ(paths, expected);

  // Two names that start at the same sector share one copy of the data. The paths were collected
  // before these lookups because operator[] on a map adds an entry for a name it does not find.
  EXPECT_EQ(tree.entries["/AXPE/lower.txt"].lba, tree.entries["/AXPE/copy/Twin.TXT"].lba);
  EXPECT_NE(tree.entries["/AXPE/lower.txt"].lba, tree.entries["/AXPE/other.bin"].lba);
  for (const auto& [path, entry] : tree.entries) EXPECT_EQ(entry.mtime, kStamp) << path;

  std::string bytes = cd.imageBytes();
  // The field has 17 bytes: 16 digits, ending in hundredths of a second, then the zone offset as a
  // binary byte. That byte is appended as a char because a zero inside the literal would end the
  // string.
  EXPECT_EQ(test::pvdCreationTime(bytes),
            std::string("2026030709050300") + '\0');  // UTC, zone offset 0
  EXPECT_NE(bytes.find("lower.txt"), std::string::npos);
  // ISO 9660 names normally end in a version such as ";1"; here the names must stand without it.
  EXPECT_EQ(bytes.find("lower.txt;1"), std::string::npos);
  EXPECT_EQ(bytes.find("Twin.TXT;1"), std::string::npos);
  std::string markerRecordName = platform::utf8ToCp936(kMarkerFolder);
  // A directory record stores the length of its name in the byte before it. In CP936 this name
  // takes 13 bytes, five characters of two bytes each plus "4KB", so the search is for a byte 13
  // followed by the name. Names in another encoding would not match.
  EXPECT_NE(bytes.find(char(markerRecordName.size()) + markerRecordName), std::string::npos);
  uint32_t lba = tree.entries["/AXPE/lower.txt"].lba;
  // Sectors are 2048 bytes. The ull suffix makes the product 64 bits wide, so a high sector number
  // does not wrap.
  EXPECT_EQ(bytes.substr(lba * 2048ull, cd.twin.size()), cd.twin);
}

TEST(OscdimgMaster, BootEntriesCarryPlatformIdsAndTheWholeBootFiles) {
  struct Case {
    bool biosOnly;
    std::vector<uint8_t> platforms;
    std::vector<uint16_t> loadSectors;
  };
  // Load sizes count sectors of 512 bytes, rounded up: 2048 bytes give 4, and 700000 bytes give
  // 1368, since 1367 sectors hold only 699904.
  const Case cases[] = {{false, {0x00, 0xEF}, {4, 1368}}, {true, {0x00}, {4}}};
  for (const Case& c : cases) {
    CdFixture cd;
    cd.master(cd.setupldrArgs(c.biosOnly));
    std::string bytes = cd.imageBytes();
    std::vector<test::CatalogEntry> entries = test::readBootCatalog(bytes);
    // Has to stop on a mismatch, because the loop uses the entry index for the expected platforms,
    // load sizes and contents as well.
    ASSERT_EQ(entries.size(), c.platforms.size()) << c.biosOnly;
    // In the order of the command line, BIOS first; the BIOS-only case reads just the first
    // element.
    const std::string* contents[] = {&cd.bios, &cd.uefi};
    for (size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].platformId, c.platforms[i]) << i;
      EXPECT_EQ(entries[i].media, 0) << "no emulation";
      EXPECT_EQ(entries[i].loadSectors, c.loadSectors[i]) << i;
      EXPECT_EQ(bytes.substr(entries[i].lba * 2048ull, contents[i]->size()), *contents[i]) << i;
    }
  }
}

TEST(OscdimgMaster, WithoutStoreOnceIdenticalFilesGetTheirOwnCopies) {
  CdFixture cd;
  test::IsoTree tree = cd.master(cd.setupldrArgs(false, false));
  EXPECT_NE(tree.entries["/AXPE/lower.txt"].lba, tree.entries["/AXPE/copy/Twin.TXT"].lba);
}

TEST(OscdimgMaster, HiddenFilesNeedDashH) {
  ScratchDir dir;
  dir.write("src/seen.txt", "s");
  dir.write("src/hidden.txt", "h");
  // The hidden attribute needs support from the file system. Without it the file would be an
  // ordinary one and the -h comparison would prove nothing.
  if (!platform::setAttributes(dir.win("src/hidden.txt"), platform::kAttrHidden))
    GTEST_SKIP() << "no user extended attributes on this file system";
  struct Case {
    std::string flag;
    std::set<std::string> paths;
  };
  // The second line has -m where the first has -h, so the two differ in that one option and only
  // the hidden file may come or go.
  const Case cases[] = {{"-h", {"/seen.txt", "/hidden.txt"}}, {"-m", {"/seen.txt"}}};
  for (const Case& c : cases) {
    test::ToolRun run =
        test::runTool(kOscdimg, {c.flag, "-n", "-d", "-c", dir.win("src"), dir.win("out.iso")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    test::IsoTree tree;
    ASSERT_TRUE(test::readIsoTree(dir.host("out.iso"), tree));
    EXPECT_EQ(pathsOf(tree), c.paths) << c.flag;
  }
}

// Asked through KELDAN_REPORT, oscdimg reports the bytes it writes, ending at the image's size;
// unasked it writes no report.
TEST(OscdimgMaster, ReportsItsProgressWhenAsked) {
  ScratchDir dir;
  dir.write("src/a.bin", test::sampleBytes(3 << 20, 7));
  dir.write("src/b.txt", "b");
  // The variable is set in the child process only, so the second run below does not inherit it.
  test::ToolRun run = test::runTool(kOscdimg, {"-n", "-d", dir.win("src"), dir.win("out.iso")},
                                    dir.path(), {{"KELDAN_REPORT", dir.host("report")}});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string report = test::readFile(dir.host("report"));
  const uint64_t size = std::filesystem::file_size(dir.host("out.iso"));
  EXPECT_EQ(report.rfind("progress ", 0), 0u) << report;
  const std::string last = "progress " + std::to_string(size) + " " + std::to_string(size) + "\n";
  // Guards the subtraction below, which is unsigned and would wrap on a report shorter than the
  // expected last line.
  ASSERT_GE(report.size(), last.size());
  EXPECT_EQ(report.substr(report.size() - last.size()), last) << report;
  run = test::runTool(kOscdimg, {"-n", "-d", dir.win("src"), dir.win("out2.iso")}, dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(test::readFile(dir.host("report")), report);  // nothing more was added
}

TEST(OscdimgMaster, FailuresLeaveNoImageAndSayWhyOnOneLine) {
  ScratchDir dir;
  dir.write("src/a.txt", "a");
  // A sparse file bigger than a CD: refused without -m before a byte is read.
  std::filesystem::resize_file(dir.write("big/huge.bin", ""), 700000000);
  const std::vector<std::vector<std::string>> cases = {
      {"-n", "-b" + dir.win("missing.bif"), dir.win("src"), "out.iso"},
      {"-n", dir.win("nosuch"), "out.iso"},
      {"-n", dir.win("big"), "out.iso"},
  };
  // The relative out.iso is resolved in the scratch folder, so an image left behind would show up
  // in the listing at the end.
  for (const auto& args : cases) {
    test::ToolRun run = test::runTool(kOscdimg, args, dir.path());
    EXPECT_EQ(run.exitCode, 1) << args[1];
    EXPECT_EQ(run.err.rfind("oscdimg: ", 0), 0u) << run.err;
    // The first line break has to be the last character. For empty output both sides would be npos
    // and agree, so it is the prefix check above that catches a silent failure.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  }
  EXPECT_EQ(dir.list(""), (std::vector<std::string>{"big", "src"}));
}

}  // namespace
}  // namespace keldan::tools
