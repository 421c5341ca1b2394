// The real mkisofs program: Joliet names read back by isoinfo, 7-Zip and xorriso; ISO 9660
// names under the level options; -hide, -hidden and -hide-joliet; BIOS and UEFI entries with a
// boot information table and a visible catalog; the same bytes twice; refusals that leave no
// image behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/tools/iso_readback.h"
#include "tests/tools/iso_readers.h"
#include "tests/tools/tool_fixture.h"

namespace keldan::tools {
namespace {

using test::Reader;
using test::ScratchDir;
using test::SeenTree;

// Runs the built program on small source folders and checks the images through outside readers, or
// by reading bytes where the readers do not show enough. Tree writes the files, remembers what the
// Joliet side should show and supplies the output and source paths of a run; its result goes back
// to the test, since some runs are meant to fail. ISO 9660 and Joliet names are checked separately
// because the options change them independently. Expected names stay in UTF-8, with no code page
// conversion.
const std::string kMkisofs = KELDAN_TEST_MKISOFS;

struct Tree {
  ScratchDir dir;
  SeenTree expected;  // UTF-8 paths as the Joliet tree gives them
  std::vector<std::pair<std::string, std::string>> files;

  // Writes the file and records it with its folders. The files must all be added before run(),
  // which images whatever is on disk at that moment.
  void file(const std::string& relative, const std::string& bytes) {
    std::string host = dir.write("src/" + relative, bytes);
    std::string path;
    // Just the search position moves on; the prefix is taken from the beginning each time, so
    // "a/b/c" records "/a" and then "/a/b".
    for (size_t start = 0, slash; (slash = relative.find('/', start)) != std::string::npos;
         start = slash + 1)
      expected["/" + relative.substr(0, slash)].folder = true;
    expected["/" + relative] = test::SeenEntry{false, bytes.size(), 0};
    files.emplace_back("/" + relative, host);
  }
  // Takes the arguments by value because it puts the output in front and the source at the end.
  // The exit code is left to the caller.
  test::ToolRun run(std::vector<std::string> args) const {
    args.insert(args.begin(), {"-o", dir.host("out.iso")});
    args.push_back(dir.host("src"));
    return test::runTool(kMkisofs, args);
  }
  std::string image() const { return dir.host("out.iso"); }
};

SeenTree shape(const SeenTree& tree) {
  SeenTree out;
  // Clears what the source cannot predict, folder sizes and positions, so the entries can be
  // compared as a whole.
  for (const auto& [path, e] : tree)
    out[path] = test::SeenEntry{e.folder, e.folder ? 0 : e.size, 0};
  return out;
}

TEST(MkisofsImage, JolietNamesAsTheSourceHasThem) {
  Tree t;
  t.file("中文目录/中文文件.txt", test::sampleBytes(4000, 1));
  t.file("AXPE/lower case.txt", "lower");
  // 98 + 5 = 103 characters, above the usual Joliet limit of 64, so this name survives whole just
  // with -joliet-long.
  t.file(std::string(98, 'L') + ".name", "a 103-character Joliet name");
  std::string deep;
  // Twelve levels go past the eight that ISO 9660 traditionally allows, and the Joliet tree must
  // still show them all.
  for (int level = 1; level <= 12; ++level) deep += "d" + std::to_string(level) + "/";
  t.file(deep + "leaf.bin", test::sampleBytes(9000, 2));
  test::ToolRun run = t.run({"-quiet", "-J", "-joliet-long", "-V", "JOLIET"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(shape(test::seenTree(Reader::SevenZip, t.image())), shape(t.expected));
  EXPECT_EQ(test::differingFiles(Reader::SevenZip, t.image(), t.files), std::vector<std::string>{});
  // isoinfo shows Joliet names in ISO 8859-1: the ASCII entries by name, the others by count.
  SeenTree seen = test::seenTree(Reader::IsoinfoJoliet, t.image());
  EXPECT_EQ(seen.size(), t.expected.size());
  std::vector<std::pair<std::string, std::string>> ascii;
  // The names outside ASCII in this tree all contain this character, so its absence is enough to
  // pick the names isoinfo can show.
  for (const auto& f : t.files)
    if (f.first.find("中") == std::string::npos) ascii.push_back(f);
  for (const auto& [path, e] : shape(t.expected))
    if (path.find("中") == std::string::npos) {
      // A path that is missing yields a default entry, a file of size 0. No expected entry equals
      // that, so the comparison fails as it should.
      EXPECT_EQ(shape(seen)[path], e) << path;
    }
  // Guards the filter: had it dropped everything, the content check below would pass without
  // comparing a file.
  EXPECT_EQ(ascii.size(), 3u);
  EXPECT_EQ(test::differingFiles(Reader::IsoinfoJoliet, t.image(), ascii),
            std::vector<std::string>{});
  EXPECT_EQ(test::xorrisoDifferences(t.image(), t.dir.host("src"), "/"),
            std::vector<std::string>{});
}

TEST(MkisofsImage, IsoNamesFollowTheLevelOptions) {
  struct Case {
    std::vector<std::string> options;
    std::set<std::string> paths;
  };
  // The four source names each test one rule: letter case, length with a '-', several dots, and no
  // extension. By default "longfilename-part" is cut to eight and "a.b" becomes "A_B"; -d removes
  // the period after NOEXT. The version does not appear because seenTree() leaves it out, so -N
  // has no visible effect here.
  const Case cases[] = {
      {{}, {"/README.TXT", "/LONGFILE.TXT", "/A_B.C", "/NOEXT."}},
      {{"-N", "-d"}, {"/README.TXT", "/LONGFILE.TXT", "/A_B.C", "/NOEXT"}},
      {{"-l", "-allow-lowercase", "-allow-multidot"},
       {"/readme.txt", "/longfilename_part.txt", "/a.b.c", "/noext."}},
      {{"-iso-level", "4"}, {"/README.TXT", "/LONGFILENAME-PART.TXT", "/A.B.C", "/NOEXT"}},
  };
  for (const Case& c : cases) {
    // Each case has its own folder, so an image from the case before cannot be read by mistake.
    Tree t;
    t.file("readme.txt", "r");
    t.file("longfilename-part.txt", "l");
    t.file("a.b.c", "a");
    t.file("noext", "n");
    std::vector<std::string> args = c.options;
    args.push_back("-quiet");
    test::ToolRun run = t.run(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::set<std::string> paths;
    for (const auto& [path, e] : test::seenTree(Reader::Isoinfo, t.image())) paths.insert(path);
    EXPECT_EQ(paths, c.paths) << (c.options.empty() ? "defaults" : c.options[0]);
  }
}

TEST(MkisofsImage, HideHiddenAndHideJoliet) {
  Tree t;
  t.file("shown.txt", "s");
  t.file("secret/inner.txt", "i");
  t.file("flagged.sys", "f");
  t.file("jonly.txt", "j");
  // The three options act on different things: -hide removes a match from the ISO 9660 tree,
  // -hide-joliet from the Joliet tree, and -hidden just sets a flag. Matching the folder "secret"
  // takes its contents along.
  test::ToolRun run =
      t.run({"-quiet", "-J", "-hide", "secret", "-hidden", "*.sys", "-hide-joliet", "/jonly.txt"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::set<std::string> iso, joliet;
  for (const auto& [p, e] : test::seenTree(Reader::Isoinfo, t.image())) iso.insert(p);
  for (const auto& [p, e] : test::seenTree(Reader::IsoinfoJoliet, t.image())) joliet.insert(p);
  EXPECT_EQ(iso, (std::set<std::string>{"/SHOWN.TXT", "/FLAGGED.SYS", "/JONLY.TXT"}));
  EXPECT_EQ(joliet,
            (std::set<std::string>{"/shown.txt", "/secret", "/secret/inner.txt", "/flagged.sys"}));
  // The flag is not part of SeenEntry, so the raw listing has to be searched for it.
  test::ToolRun listing = test::runTool("/usr/bin/isoinfo", {"-l", "-i", t.image()});
  for (const std::string name : {"FLAGGED.SYS;1", "SHOWN.TXT;1"}) {
    size_t at = listing.out.find(name);
    ASSERT_NE(at, std::string::npos) << listing.out;
    // The flags are the two hex digits before the last ']' in front of the name; 01 is the hidden
    // bit. The name must have been found first, or the search would start from a meaningless
    // position.
    std::string flags = listing.out.substr(listing.out.rfind(']', at) - 2, 2);
    EXPECT_EQ(flags, name[0] == 'F' ? "01" : "00") << name;
  }
}

// Reads four bytes with the low one first: 78 56 34 12 gives 0x12345678. The caller must make sure
// that at + 3 is inside the string.
uint32_t le32(const std::string& b, size_t at) {
  // Going through unsigned char keeps bytes from 0x80 up from turning negative, and the top byte
  // is widened before its shift so that it cannot overflow a signed int.
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at]) |
                               static_cast<unsigned char>(b[at + 1]) << 8 |
                               static_cast<unsigned char>(b[at + 2]) << 16) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

TEST(MkisofsImage, BiosAndUefiEntriesWithABootInformationTable) {
  Tree t;
  std::string bios = test::sampleBytes(6000, 3), uefi = test::sampleBytes(1474560, 4);
  t.file("boot/loader.bin", bios);
  t.file("efi/efiboot.img", uefi);
  // The EFI image gets no load size, so its 2880 has to come from its length: 1474560 / 512.
  // -quiet is left out because the messages are checked below.
  test::ToolRun run = t.run({"-J", "-b", "boot/loader.bin", "-c", "boot/boot.cat", "-no-emul-boot",
                             "-boot-load-size", "4", "-boot-info-table", "-eltorito-alt-boot", "-e",
                             "efi/efiboot.img", "-no-emul-boot"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("Size of boot image is 4 sectors -> No emulation\n"
                         "Size of boot image is 2880 sectors -> No emulation\n"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find(" extents written ("), std::string::npos) << run.err;

  std::string bytes = test::readFile(t.image());
  std::vector<test::CatalogEntry> entries = test::readBootCatalog(bytes);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].platformId, 0x00);
  EXPECT_EQ(entries[0].loadSectors, 4);
  EXPECT_EQ(entries[1].platformId, 0xEF);
  EXPECT_EQ(entries[1].loadSectors, 2880);
  EXPECT_EQ(bytes.substr(entries[1].lba * 2048ull, uefi.size()), uefi);

  // The loader in the image carries the table at byte 8; the rest is the file as it is.
  std::string loader = bytes.substr(entries[0].lba * 2048ull, bios.size());
  uint32_t sum = 0;
  // The sum starts at 64, after the area the table occupies, so it can be taken from the source
  // file although the image's copy is changed. It wraps at 32 bits, and the 5936 bytes summed are
  // exactly 1484 words.
  for (size_t i = 64; i + 4 <= bios.size(); i += 4) sum += le32(bios, i);
  // The table holds the sector of the primary volume descriptor, the loader's own sector, its
  // length in bytes and the sum. Then 40 zero bytes fill the space up to 64.
  EXPECT_EQ(le32(loader, 8), 16u);
  EXPECT_EQ(le32(loader, 12), entries[0].lba);
  EXPECT_EQ(le32(loader, 16), bios.size());
  EXPECT_EQ(le32(loader, 20), sum);
  EXPECT_EQ(loader.substr(24, 40), std::string(40, '\0'));
  EXPECT_EQ(loader.substr(0, 8), bios.substr(0, 8));
  EXPECT_EQ(loader.substr(64), bios.substr(64));
  EXPECT_EQ(test::readFile(t.dir.host("src/boot/loader.bin")), bios) << "the source is untouched";

  SeenTree joliet = test::seenTree(Reader::IsoinfoJoliet, t.image());
  // The catalog is not in the source folder; it is there because -c names it. It takes one whole
  // sector.
  EXPECT_EQ(joliet["/boot/boot.cat"].size, 2048u);
  // The boot record in sector 17 holds the catalog's position at 0x47. The visible file must point
  // to that same sector, not to a second copy.
  uint32_t catalogLba = le32(bytes, 17 * 2048 + 0x47);
  EXPECT_EQ(joliet["/boot/boot.cat"].lba, catalogLba);
}

TEST(MkisofsImage, SameTreeAndEpochGiveTheSameBytes) {
  Tree t;
  for (int i = 0; i < 20; ++i) t.file("f" + std::to_string(i % 3) + "/x" + std::to_string(i), "x");
  // A shell sets the variable for this one command. The program, image and source arrive as $0, $1
  // and $2, so the paths need no quoting in the script.
  std::string script = "SOURCE_DATE_EPOCH=1772874303 \"$0\" -quiet -J -o \"$1\" \"$2\"";
  test::ToolRun a =
      test::runTool("/bin/sh", {"-c", script, kMkisofs, t.dir.host("a.iso"), t.dir.host("src")});
  test::ToolRun b =
      test::runTool("/bin/sh", {"-c", script, kMkisofs, t.dir.host("b.iso"), t.dir.host("src")});
  ASSERT_EQ(a.exitCode, 0) << a.err;
  ASSERT_EQ(b.exitCode, 0) << b.err;
  std::string first = test::readFile(t.dir.host("a.iso"));
  EXPECT_TRUE(first == test::readFile(t.dir.host("b.iso")));
  // The epoch 1772874303 is 2026-03-07 09:05:03 in UTC. The closing zero byte is the offset, so
  // the host's time zone must not show in the image.
  EXPECT_EQ(test::pvdCreationTime(first), std::string("2026030709050300") + '\0');
}

TEST(MkisofsImage, RefusalsLeaveNoImage) {
  Tree t;
  t.file("a.txt", "a");
  // 4 GiB is 2^32, one more than a 32-bit size field can hold, so this is the smallest file that
  // must be refused. It is grown as a hole.
  std::filesystem::resize_file(t.dir.write("src/big.bin", ""), 4ull << 30);
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The large file is present in each case, so the order of checks matters too: an unknown option
  // and a missing boot image must be reported before the file's size.
  const Case cases[] = {
      {{"-quiet"}, "mkisofs: /big.bin is 4 GiB or larger; use -iso-level 3 or higher\n"},
      {{"-foo"}, "mkisofs: unrecognized option '-foo'\n"},
      {{"-b", "nosuch.bin", "-no-emul-boot"},
       "mkisofs: Uh oh, I cant find the boot image 'nosuch.bin' !\n"},
  };
  for (const Case& c : cases) {
    test::ToolRun run = t.run(c.args);
    EXPECT_EQ(run.exitCode, 1) << c.message;
    // Compares just the beginning, because the usage text follows the message about the unknown
    // option.
    EXPECT_EQ(run.err.substr(0, c.message.size()), c.message);
    // A single folder serves all the cases because each must leave it as it was, without an image
    // or a temporary file.
    EXPECT_EQ(t.dir.list(""), std::vector<std::string>{"src"});
  }
}

}  // namespace
}  // namespace keldan::tools
