// mkisofs command lines as a boot-media kit writes them, graft points, the boot entry options
// in their order, the lines it refuses with mkisofs's own messages, and shell wildcards.
#include <gtest/gtest.h>

#include "tools/mkisofs/glob_match.h"
#include "tools/mkisofs/mkisofs_args.h"

namespace keldan::tools {
namespace {

// Feeds argument lists to the parser and compares the request it returns, or the exact text of its
// refusal; no program is started and no file is read. A result carries either a usable request or
// an error, so the tests look at ok first. Boot options depend on their order: they describe the
// current entry until -eltorito-alt-boot begins the next. Wildcards are tested apart from the
// parser, which keeps patterns as they were written.
TEST(MkisofsArgs, ReadsABiosAndUefiLineWithGraftPoints) {
  // The load size and the information table stand before -eltorito-alt-boot and so belong to the
  // first image, while -no-emul-boot is given once for each. The final -v shows that options are
  // still read after the paths.
  MkisofsArgs parsed = parseMkisofsArgs({"-quiet",
                                         "-o",
                                         "out.iso",
                                         "-V",
                                         "Mini DirER",
                                         "-l",
                                         "-J",
                                         "-joliet-long",
                                         "-N",
                                         "-d",
                                         "-D",
                                         "-relaxed-filenames",
                                         "-allow-lowercase",
                                         "-allow-multidot",
                                         "-iso-level",
                                         "3",
                                         "-b",
                                         "boot/b.bif",
                                         "-c",
                                         "boot/boot.cat",
                                         "-no-emul-boot",
                                         "-boot-load-size",
                                         "4",
                                         "-boot-info-table",
                                         "-eltorito-alt-boot",
                                         "-e",
                                         "efi/efiboot.img",
                                         "-no-emul-boot",
                                         "-hide",
                                         "boot.cat",
                                         "-hidden",
                                         "*.sys",
                                         "-hide-joliet",
                                         "secret*",
                                         "-graft-points",
                                         "/=cd",
                                         "extra/a\\=b=host/file",
                                         "-v"});
  ASSERT_TRUE(parsed.ok) << parsed.error;
  const MkisofsRequest& r = parsed.request;
  EXPECT_EQ(r.output, "out.iso");
  EXPECT_EQ(r.volumeId, "Mini DirER");
  // The checks are joined, so a failure says that some flag is missing but not which one. -N sets
  // omitVersion, -d omitPeriod and -l allow31.
  EXPECT_TRUE(r.quiet && r.verbose && r.allow31 && r.joliet && r.jolietLong && r.omitVersion &&
              r.omitPeriod && r.relaxed && r.lowerCase && r.multiDot && r.graftPoints);
  EXPECT_EQ(r.isoLevel, 3);
  EXPECT_EQ(r.catalog, "boot/boot.cat");
  // Stops the test if the count is wrong, because the lines below index both entries.
  ASSERT_EQ(r.boot.size(), 2u);
  EXPECT_EQ(r.boot[0].image, "boot/b.bif");
  EXPECT_FALSE(r.boot[0].efi);
  EXPECT_EQ(r.boot[0].loadSectors, 4);
  EXPECT_TRUE(r.boot[0].infoTable && r.boot[0].noEmulation);
  EXPECT_EQ(r.boot[1].image, "efi/efiboot.img");
  EXPECT_TRUE(r.boot[1].efi);
  // -1 means that no load size was given; the 4 of the first entry must not carry over.
  EXPECT_EQ(r.boot[1].loadSectors, -1);
  EXPECT_FALSE(r.boot[1].infoTable);
  EXPECT_EQ(r.hide, std::vector<std::string>{"boot.cat"});
  EXPECT_EQ(r.hidden, std::vector<std::string>{"*.sys"});
  EXPECT_EQ(r.hideJoliet, std::vector<std::string>{"secret*"});
  // A graft point splits at the first '=' without a backslash before it, and the backslash is then
  // dropped: "extra/a\=b=host/file" gives "extra/a=b" and "host/file".
  ASSERT_EQ(r.paths.size(), 2u);
  EXPECT_EQ(r.paths[0].imagePath, "/");
  EXPECT_EQ(r.paths[0].hostPath, "cd");
  EXPECT_EQ(r.paths[1].imagePath, "extra/a=b");
  EXPECT_EQ(r.paths[1].hostPath, "host/file");
}

TEST(MkisofsArgs, GluedValuesDoubleDashesPlatformsAndPlainPaths) {
  // A value may be joined to a one-letter option, and a long option may have two dashes. The
  // platform comes before -b here and must still reach the entry that -b names.
  MkisofsArgs parsed = parseMkisofsArgs({"-oout.iso", "-VLABEL", "--quiet", "-eltorito-platform",
                                         "0xEF", "-bEFI/img", "-no-emul-boot", "a=b"});
  ASSERT_TRUE(parsed.ok) << parsed.error;
  EXPECT_EQ(parsed.request.output, "out.iso");
  EXPECT_TRUE(parsed.request.quiet);
  ASSERT_EQ(parsed.request.boot.size(), 1u);
  EXPECT_EQ(parsed.request.boot[0].platform, 0xEF);
  EXPECT_EQ(parsed.request.paths[0].hostPath, "a=b") << "no graft points without -graft-points";
  // Numbers are accepted beside names, in decimal too: 239 is 0xEF. An unknown name gives -1,
  // which is no valid platform byte.
  for (const auto& [text, id] : std::vector<std::pair<std::string, int>>{
           {"x86", 0}, {"PPC", 1}, {"mac", 2}, {"EFI", 0xEF}, {"239", 0xEF}, {"arm", -1}})
    EXPECT_EQ(platformId(text), id) << text;
}

TEST(MkisofsArgs, RefusesWithMkisofsMessages) {
  // Follows the message when the command line itself is malformed: an unknown option, a missing
  // argument or no path. Refusals of a value or a combination stand alone.
  const std::string usage =
      "Usage: mkisofs [options] file...\nUse mkisofs -help\nto get a list of valid options.\n";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Each line has one mistake and is otherwise acceptable, so the message cannot come from another
  // check. The two -b options have no separator between them, and the last case lacks
  // -no-emul-boot.
  const Case cases[] = {
      {{"-o", "x.iso", "-foo", "src"}, "mkisofs: unrecognized option '-foo'\n" + usage},
      {{"-o", "x.iso", "-R", "src"}, "mkisofs: unrecognized option '-R'\n" + usage},
      {{"src", "-o"}, "mkisofs: option '-o' requires an argument\n" + usage},
      {{"-o", "x.iso"}, "mkisofs: Missing pathspec.\n" + usage},
      {{"src"}, "mkisofs: no output file given (-o); standard output is not supported\n"},
      {{"-o", "x", "-iso-level", "5", "s"}, "mkisofs: Illegal iso-level 5 (1 to 4)\n"},
      {{"-o", "x", "-boot-load-size", "0", "s"}, "mkisofs: Illegal boot load size 0\n"},
      {{"-o", "x", "-b", "a", "-b", "b", "s"},
       "mkisofs: a second boot image needs -eltorito-alt-boot before it\n"},
      {{"-o", "x", "-b", "isolinux.bin", "s"},
       "mkisofs: only no-emulation boot images are supported: add -no-emul-boot for "
       "isolinux.bin\n"},
  };
  for (const Case& c : cases) {
    MkisofsArgs parsed = parseMkisofsArgs(c.args);
    EXPECT_FALSE(parsed.ok) << c.message;
    // The whole text is compared, line ends included, so any change of wording in the parser has
    // to be made here too.
    EXPECT_EQ(parsed.error, c.message);
  }
}

TEST(MkisofsGlob, MatchesAsTheShellDoes) {
  struct Case {
    const char* pattern;
    const char* text;
    bool matches;
  };
  const Case cases[] = {
      {"*.sys", "ntldr.sys", true},
      {"*.sys", "ntldr.sy", false},
      {"boot.cat", "boot.cat", true},
      {"boot.?at", "boot.cat", true},
      {"b*t*t", "boot.cat", true},
      {"[a-c]x", "bx", true},
      {"[!a-c]x", "bx", false},
      {"[^a]x", "zx", true},
      {"\\*", "*", true},
      {"\\*", "a", false},
      {"*", "", true},
      {"a[", "a[", true},
      {"/boot/*", "/boot/x/y", true},
      {"*/grldr", "AXPE/grldr", true},
      {"", "a", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(globMatches(c.pattern, c.text), c.matches) << c.pattern << " " << c.text;
}

}  // namespace
}  // namespace keldan::tools
