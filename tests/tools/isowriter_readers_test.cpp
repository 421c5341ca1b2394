// Images from our oscdimg read back by three independent readers (isoinfo, 7-Zip, xorriso) with
// the same tree, sizes and contents as the source: code page 936, lower-case and 200-character
// names; 12 levels of folders; 2000 files of which half are copies stored once; a sparse 5 GiB
// file in several extents; hidden files; BIOS and UEFI boot entries. Also: the same tree and
// stamp give the same bytes twice, and an image that fails its read-back check is not kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "platform/codepage.h"
#include "platform/files.h"
#include "tests/tools/iso_readback.h"
#include "tests/tools/iso_readers.h"
#include "tests/tools/tool_fixture.h"
#include "tools/oscdimg/master.h"

namespace keldan::tools {
namespace {

using test::Reader;
using test::ScratchDir;
using test::SeenTree;

// Builds a source folder on disk, has the imaging program make an image of it, and compares what
// outside readers report with what the folder should give. Source keeps the host files, the
// expected tree and the list for content comparison in step, so files are added through it before
// master() runs. Trees pass through shape() before they are compared. The last test calls the
// mastering code in this process instead of starting the program, because it needs a callback
// between the writing of the image and its check.
const std::string kOscdimg = KELDAN_TEST_OSCDIMG;
// Shared by the runs so that they differ just in what a test adds. The fixed time stamp keeps the
// clock out of the image, which the byte-for-byte comparison depends on.
const std::vector<std::string> kNameFlags = {
    "-lREADBACK", "-n", "-d", "-c", "-h", "-o", "-m", "-g", "-t03/07/2026,09:05:03"};

// A source tree and what the image should show of it.
struct Source {
  // Holds the source under src and the image beside it, so an image never becomes part of the tree
  // it is made from.
  ScratchDir dir;
  SeenTree expected;  // image path (CP936 bytes) -> folder flag and size
  std::vector<std::pair<std::string, std::string>> files;  // image path -> host path

  // Writes the bytes to the host and records the same path and size as expected, so the two cannot
  // drift apart.
  void file(const std::string& relative, const std::string& bytes) {
    std::string host = dir.write("src/" + relative, bytes);
    add(relative, false, bytes.size(), host);
  }
  // Records an entry without touching the disk, for files that a test prepares itself. "A/B/c.txt"
  // gives the folders "/A" and "/A/B" and then the entry "/A/B/c.txt". Naming a folder again
  // through another file changes nothing.
  void add(const std::string& relative, bool folder, uint64_t size, const std::string& host) {
    std::string path;
    size_t start = 0;
    for (size_t slash; (slash = relative.find('/', start)) != std::string::npos;
         start = slash + 1) {
      // The path is split while still UTF-8 and each part is converted alone, because readers give
      // these names back as CP936 bytes.
      path += "/" + platform::utf8ToCp936(relative.substr(start, slash - start));
      expected[path].folder = true;
    }
    path += "/" + platform::utf8ToCp936(relative.substr(start));
    expected[path] = test::SeenEntry{folder, size, 0};
    if (!folder) files.emplace_back(path, host);
  }
  // Extra options go after the shared ones and before the two paths. A failed run is reported but
  // does not stop the test, and a second call writes to the same out.iso.
  std::string master(const std::vector<std::string>& extra = {}) const {
    std::vector<std::string> args = kNameFlags;
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(dir.win("src"));
    args.push_back(dir.win("out.iso"));
    test::ToolRun run = test::runTool(kOscdimg, args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return dir.host("out.iso");
  }
};

// Folder flags and sizes only: readers differ on folder sizes and LBAs.
SeenTree shape(const SeenTree& tree) {
  SeenTree out;
  // Equality of entries covers the LBA too, and the expected tree holds 0 there, so isoinfo's real
  // positions must be cleared before comparing.
  for (const auto& [path, e] : tree)
    out[path] = test::SeenEntry{e.folder, e.folder ? 0 : e.size, 0};
  return out;
}

void expectSeenByIsoinfoAnd7Zip(const Source& source, const std::string& image) {
  // Each reader must agree on the tree and then on the contents. Comparing with an empty list
  // makes a failure print the paths that differ.
  for (Reader reader : {Reader::Isoinfo, Reader::SevenZip}) {
    EXPECT_EQ(shape(test::seenTree(reader, image)), shape(source.expected))
        << test::readerName(reader);
    EXPECT_EQ(test::differingFiles(reader, image, source.files), std::vector<std::string>{})
        << test::readerName(reader);
  }
}

TEST(IsoReaders, AnsiLowerCaseAndLongNames) {
  Source s;
  std::string han;
  // 80 characters take 160 bytes in code page 936 and 240 in UTF-8; with ".txt" the host name is
  // 244 bytes, still within the usual limit of 255.
  for (int i = 0; i < 80; ++i) han += "汉";
  s.file("AXPE/lower.txt", "lower case kept");
  s.file("AXPE/MiXeD.Case.Name.tar.gz", test::sampleBytes(3000, 1));
  s.file("中文目录/中文文件.txt", test::sampleBytes(5000, 2));
  s.file(std::string(196, 'n') + ".txt", "two hundred characters");
  s.file("中文目录/" + han + ".txt", "a 164-byte name in code page 936");
  std::string image = s.master();
  expectSeenByIsoinfoAnd7Zip(s, image);
  // xorriso reads plain ISO 9660 names as ASCII: the ASCII part of the tree must match fully,
  // and it must see every entry with its size.
  EXPECT_EQ(test::xorrisoDifferences(image, s.dir.host("src/AXPE"), "/AXPE"),
            std::vector<std::string>{});
  SeenTree seen = test::seenTree(Reader::Xorriso, image);
  // Names cannot be matched here, so the trees are compared as bags of sizes. A multiset keeps
  // repeated sizes, and ~0 marks a folder because no file here has that size.
  std::multiset<uint64_t> seenSizes, sourceSizes;
  for (const auto& [p, e] : seen) seenSizes.insert(e.folder ? ~0ull : e.size);
  for (const auto& [p, e] : s.expected) sourceSizes.insert(e.folder ? ~0ull : e.size);
  EXPECT_EQ(seenSizes, sourceSizes);
}

TEST(IsoReaders, TwelveLevelsOfFolders) {
  Source s;
  std::string path;
  // Each level gets its own file, so every folder on the way down is checked by a size and
  // contents of its own, from 100 to 1200 bytes.
  for (int level = 1; level <= 12; ++level) {
    path += "level" + std::to_string(level) + "/";
    s.file(path + "file" + std::to_string(level) + ".bin", test::sampleBytes(100 * level, level));
  }
  std::string image = s.master();
  expectSeenByIsoinfoAnd7Zip(s, image);
  EXPECT_EQ(test::xorrisoDifferences(image, s.dir.host("src"), "/"), std::vector<std::string>{});
}

TEST(IsoReaders, TwoThousandFilesHalfOfThemCopiesStoredOnce) {
  Source s;
  for (int i = 0; i < 1000; ++i) {
    // Sizes run from 500 to 500 + 96 * 37 = 4052 bytes, so files take one or two sectors. Sizes
    // repeat after 97 files but the seed does not, so equal size alone must not make two files
    // share an extent.
    std::string bytes = test::sampleBytes(500 + (i % 97) * 37, static_cast<uint32_t>(i));
    s.file("orig/f" + std::to_string(i) + ".bin", bytes);
    s.file("copies/sub" + std::to_string(i % 10) + "/c" + std::to_string(i) + ".bin", bytes);
  }
  std::string image = s.master();
  expectSeenByIsoinfoAnd7Zip(s, image);
  EXPECT_EQ(test::xorrisoDifferences(image, s.dir.host("src"), "/"), std::vector<std::string>{});
  SeenTree seen = test::seenTree(Reader::Isoinfo, image);
  // Steps of 111 give 0, 111 and so on to 999, whose last digits are 0 to 9: one pair from each of
  // the ten copy folders.
  for (int i = 0; i < 1000; i += 111) {
    std::string copy = "/copies/sub" + std::to_string(i % 10) + "/c" + std::to_string(i) + ".bin";
    EXPECT_EQ(seen[copy].lba, seen["/orig/f" + std::to_string(i) + ".bin"].lba) << copy;
  }
  // 2000 files must come down to 1000 start positions: more would mean a copy stored twice, fewer
  // would mean different files sharing data.
  std::set<uint32_t> extents;
  for (const auto& [p, e] : seen)
    if (!e.folder) extents.insert(e.lba);
  EXPECT_EQ(extents.size(), 1000u);
}

TEST(IsoReaders, SparseFiveGibFileInSeveralExtents) {
  Source s;
  const uint64_t size = 5ull << 30;
  std::string host = s.dir.write("src/big/huge.bin", "");
  // Growing the empty file leaves a hole, so 5 GiB of source costs almost no disk space where the
  // file system supports holes.
  std::filesystem::resize_file(host, size);
  {
    // Opening for both reading and writing keeps the existing length; writing alone would truncate
    // the file. The enclosing block closes the stream, so the marks are on disk before the image
    // is made.
    std::fstream f(host, std::ios::in | std::ios::out | std::ios::binary);
    // The marks sit where an error in splitting would show: at the start, across the 4 GiB
    // boundary (three bytes before it, two after), just past 0xFFFFF800, the last multiple of 2048
    // below 4 GiB, and close to the end.
    for (uint64_t at : {uint64_t{0}, (uint64_t{4} << 30) - 3, uint64_t{0xFFFFF800} + 5, size - 7}) {
      f.seekp(static_cast<std::streamoff>(at));
      f << "marks";
    }
  }
  // The contents are too large to pass as a string, so the entry is recorded by size and host
  // path.
  s.add("big/huge.bin", false, size, host);
  s.file("small.txt", "next to it");
  std::string image = s.master();
  // Holes stay holes: the image takes far less room on disk than its size.
  test::ToolRun blocks = test::runTool("/usr/bin/stat", {"-c", "%b", image});
  EXPECT_LT(std::stoull(blocks.out) * 512, 64ull << 20) << "allocated 512-byte blocks";
  expectSeenByIsoinfoAnd7Zip(s, image);
  EXPECT_EQ(test::xorrisoDifferences(image, s.dir.host("src"), "/"), std::vector<std::string>{});
}

TEST(IsoReaders, HiddenFilesOnlyWithDashH) {
  Source s;
  s.file("seen.txt", "seen");
  std::string hidden = s.dir.write("src/secret/hidden.txt", "hidden");
  // The attribute has to be set before the image is made. Where the file system cannot store it,
  // there is nothing to test.
  if (!platform::setAttributes(s.dir.win("src/secret/hidden.txt"), platform::kAttrHidden))
    GTEST_SKIP() << "no user extended attributes on this file system";
  s.add("secret/hidden.txt", false, 6, hidden);
  std::string image = s.master();  // -h is among the flags
  expectSeenByIsoinfoAnd7Zip(s, image);

  // The arguments are written out because master() would add -h through the shared flags. The
  // other output name keeps the first image in place.
  std::vector<std::string> args = {
      "-lX", "-n", "-d", "-c", s.dir.win("src"), s.dir.win("no-h.iso")};
  ASSERT_EQ(test::runTool(kOscdimg, args).exitCode, 0);
  // Just the file goes; its folder stays expected, so an image without hidden files must still
  // show the folder that is now empty.
  s.expected.erase("/secret/hidden.txt");
  s.files.erase(std::remove_if(s.files.begin(), s.files.end(),
                               [](const auto& f) { return f.first == "/secret/hidden.txt"; }),
                s.files.end());
  for (Reader reader : {Reader::Isoinfo, Reader::SevenZip, Reader::Xorriso})
    EXPECT_EQ(shape(test::seenTree(reader, s.dir.host("no-h.iso"))), shape(s.expected))
        << test::readerName(reader);
}

TEST(IsoReaders, BiosAndUefiEntriesAsXorrisoAnd7ZipSeeThem) {
  Source s;
  s.file("AXPE/setupldr.bin", "loader");
  // The sizes match the load counts expected below in 512-byte units: 2048 / 512 = 4 and 1474560 /
  // 512 = 2880.
  std::string bios = test::sampleBytes(2048, 11), uefi = test::sampleBytes(1474560, 12);
  std::string biosPath = s.dir.write("b.bif", bios), uefiPath = s.dir.write("EFIB", uefi);
  std::string image =
      s.master({"-bootdata:2#p00,e,b" + s.dir.win("b.bif") + "#pEF,e,b" + s.dir.win("EFIB")});
  expectSeenByIsoinfoAnd7Zip(s, image);  // the boot files are not in the tree

  test::ToolRun run =
      test::runTool("/usr/bin/xorriso", {"-indev", image, "-report_el_torito", "plain"});
  std::vector<std::string> rows;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("El Torito boot img :", 0) == 0) rows.push_back(line.substr(20));
  ASSERT_EQ(rows.size(), 2u) << run.out;
  const std::string* contents[] = {&bios, &uefi};
  const char* platforms[] = {"BIOS", "UEFI"};
  const unsigned loads[] = {4, 2880};
  std::string bytes = test::readFile(image);
  for (size_t i = 0; i < 2; ++i) {
    std::istringstream f(rows[i]);
    std::string n, platform, bootable, emulation, segment, hdpt;
    unsigned load = 0, lba = 0;
    // All eight fields must be read in this order to reach the last two. The segment is read as
    // text because it is not needed as a number.
    f >> n >> platform >> bootable >> emulation >> segment >> hdpt >> load >> lba;
    EXPECT_EQ(platform, platforms[i]);
    EXPECT_EQ(emulation, "none");
    EXPECT_EQ(load, loads[i]);
    // Positions count sectors of 2048 bytes, while load sizes count 512. The 64-bit factor keeps
    // the product from wrapping.
    EXPECT_EQ(bytes.substr(lba * 2048ull, contents[i]->size()), *contents[i]) << platform;
  }
  // A shell is needed for the pipe. The image path is passed as $1, not pasted into the script, so
  // the shell does not interpret its characters.
  run = test::runTool(
      "/bin/sh",
      {"-c", "LC_ALL=C.UTF-8 7z l -slt \"$1\" | grep -A2 'Path = \\[BOOT\\]'", "sh", image});
  EXPECT_NE(run.out.find("Path = [BOOT]/1-Boot-NoEmul.img\nFolder = -\nSize = 2048"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("Path = [BOOT]/2-Boot-NoEmul.img\nFolder = -\nSize = 1474560"),
            std::string::npos)
      << run.out;
}

TEST(IsoWriteOutcome, TheSameTreeAndStampGiveTheSameBytes) {
  Source s;
  // Thirty files have just seven different seeds, so the repeated run also covers copies that
  // share their data.
  for (int i = 0; i < 30; ++i)
    s.file("d" + std::to_string(i % 4) + "/f" + std::to_string(i), test::sampleBytes(3000, i % 7));
  s.dir.write("b.bif", test::sampleBytes(2048, 3));
  std::vector<std::string> boot = {"-b" + s.dir.win("b.bif")};
  // Both runs write the same path, so the first image is read into memory before the second
  // replaces it.
  std::string first = test::readFile(s.master(boot));
  std::string second = test::readFile(s.master(boot));
  EXPECT_EQ(first.size(), second.size());
  // A plain truth check, because a failed comparison of the two strings would print both images.
  EXPECT_TRUE(first == second);
}

// Damage done to the written image before its check, and the check must refuse each.
TEST(IsoWriteOutcome, AnImageThatFailsItsCheckIsNotKept) {
  struct Damage {
    const char* what;
    std::function<void(std::fstream&, uint64_t size)> apply;
  };
  // Returns a function that overwrites one byte. It captures the position and value by copy, since
  // it runs after this call has returned.
  auto poke = [](uint64_t at, char value) {
    return [=](std::fstream& f, uint64_t) {
      f.seekp(static_cast<std::streamoff>(at));
      f.put(value);
    };
  };
  // Offsets are sector * 2048 plus the field's place and hold just for the small tree built below;
  // another file or option could move them. In sector 16, 80 is the volume size and 158 the
  // position in the root record, which starts at 156. In sector 22, 68 skips the "." and ".."
  // records of 34 bytes each, and 10 more reaches the file's size.
  const Damage damages[] = {
      {"volume size", poke(16 * 2048 + 80, 0x7F)},
      {"root record", poke(16 * 2048 + 158, 0x7F)},
      {"M path table", poke(20 * 2048 + 2, 0x7F)},
      {"boot record", poke(17 * 2048 + 0x47, 0x7F)},
      {"boot catalog", poke(21 * 2048 + 40, 0x7F)},
      {"a file record", poke(22 * 2048 + 68 + 10, 0x7F)},
      {"a record length", poke(22 * 2048 + 68, 0)},
      {"short file", [](std::fstream&, uint64_t) {}},
  };
  for (const Damage& damage : damages) {
    // A new source for each kind of damage, so nothing left by one round can hide or cause a
    // result in the next.
    Source s;
    s.file("a.txt", "alpha");
    s.file("sub/b.txt", "beta");
    s.dir.write("b.bif", test::sampleBytes(2048, 4));
    std::vector<std::string> args = kNameFlags;
    args.push_back("-b" + s.dir.win("b.bif"));
    args.push_back(s.dir.win("src"));
    args.push_back(s.dir.win("out.iso"));
    MasterArgs parsed = parseMasterArgs(args);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    std::string error;
    bool written = masterImage(parsed.request, error, [&](const std::string& temp) {
      uint64_t size = std::filesystem::file_size(temp);
      // Shortening needs the path, not an open stream, so it is done here and the entry's own
      // function stays empty.
      if (std::string(damage.what) == "short file") {
        std::filesystem::resize_file(temp, size - 2048);
        return;
      }
      // The stream closes when the callback returns, so the changed byte has reached the file
      // before the check reads it.
      std::fstream f(temp, std::ios::in | std::ios::out | std::ios::binary);
      damage.apply(f, size);
    });
    EXPECT_FALSE(written) << damage.what;
    EXPECT_NE(error.find("failed its check"), std::string::npos) << damage.what << ": " << error;
    // Neither the final image nor a temporary file may remain beside the sources.
    EXPECT_EQ(s.dir.list(""), (std::vector<std::string>{"b.bif", "src"})) << damage.what;
  }
}

}  // namespace
}  // namespace keldan::tools
