// The ISO writer's pure parts: identifiers under each name rule, their order and uniqueness,
// Joliet names, date fields, the boot catalog's bytes and the placement of large files.
#include <gtest/gtest.h>

#include <algorithm>

#include "tools/isowriter/iso_names.h"
#include "tools/isowriter/iso_records.h"
#include "tools/isowriter/iso_time.h"
#include "tools/isowriter/layout.h"

namespace keldan::iso {
namespace {

// Exercises the writer's calculations on values in memory, without writing an image. A name passes
// through two steps, a name object made under a NameRules value and then the identifier bytes
// built from it, and both steps get the same rules. A default NameRules is the strict end of the
// scale and longRules() the loose end. Later tests compare exact bytes of dates and the boot
// catalog, and the last one plans a layout from sizes alone. The tests share no state and can run
// in any order.
NameRules longRules() {
  NameRules r;
  r.eightThree = false;
  r.maxLength = 207;
  r.version = false;
  r.forceDot = false;
  r.multiDot = true;
  r.keepLowerCase = true;
  r.ansi = true;
  r.relaxed = true;
  return r;
}

TEST(IsoNames, IdentifiersFollowTheRules) {
  NameRules plain;  // 8.3, upper case, ";1", d-characters only
  NameRules level2 = plain;
  level2.eightThree = false;
  level2.maxLength = 31;
  // These four bytes become two underscores under the strict rules: one for each character, not
  // one for each byte.
  const std::string gbk = "\xD6\xD0\xCE\xC4";  // two CP936 characters
  struct Case {
    const char* label;
    std::string name;
    bool folder;
    NameRules rules;
    std::string id;
  };
  // Length limits count the dot and the extension but not the version: 27 + 1 + 3 = 31 with ";1"
  // added after, and 203 + 1 + 3 = 207. The base gives way first; under 8.3 the extension is also
  // cut to three.
  const Case cases[] = {
      {"8.3 upper case", "readme.txt", false, plain, "README.TXT;1"},
      {"8.3 cut", "averylongname.text", false, plain, "AVERYLON.TEX;1"},
      {"8.3 no extension", "readme", false, plain, "README.;1"},
      {"8.3 other characters", "a b-c.t~t", false, plain, "A_B_C.T_T;1"},
      {"8.3 dots in a folder", "a.b.c", true, plain, "A_B_C"},
      {"8.3 ANSI without -c", gbk + ".txt", false, plain, "__.TXT;1"},
      {"long as given", "A Rather Long File Name.tar.gz", false, longRules(),
       "A Rather Long File Name.tar.gz"},
      {"long ANSI", gbk + "x.Txt", false, longRules(), gbk + "x.Txt"},
      {"long folder", "My.Folder", true, longRules(), "My.Folder"},
      {"long cut keeps the extension", std::string(250, 'a') + ".txt", false, longRules(),
       std::string(203, 'a') + ".txt"},
      {"31 characters", std::string(40, 'b') + ".dat", false, level2,
       std::string(27, 'B') + ".DAT;1"},
      {"multidot off", "a.b.c", false, level2, "A_B.C;1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(isoIdentifier(isoNameOf(c.name, c.folder, c.rules), c.rules), c.id) << c.label;
}

TEST(IsoNames, ACutNeverSplitsADoubleByteCharacter) {
  NameRules r = longRules();
  // The name has 2 + 3 * 2 = 8 bytes. A cut at exactly 7 would leave the first byte of the last
  // character alone, so the result stops at 6.
  r.maxLength = 7;
  std::string name = "ab\xD6\xD0\xCE\xC4\xB5\xC4";  // "ab" and three CP936 characters
  EXPECT_EQ(isoIdentifier(isoNameOf(name, true, r), r), "ab\xD6\xD0\xCE\xC4");
}

TEST(IsoNames, RepeatedIdentifiersGetANumber) {
  NameRules plain;
  std::vector<IsoName> names = {
      isoNameOf("readme.txt", false, plain), isoNameOf("README.TXT", false, plain),
      isoNameOf("ReadMe.txt", false, plain), isoNameOf("longfilename1.txt", false, plain),
      isoNameOf("longfilename2.txt", false, plain)};
  // Changes the names in place and keeps their order. Clashes are judged after the rules are
  // applied: the first holder keeps its name, later ones give up tail characters for the number,
  // so LONGFILE becomes LONGFI~1 and stays within eight.
  makeUniqueIso(names, plain);
  std::vector<std::string> ids;
  for (const IsoName& n : names) ids.push_back(isoIdentifier(n, plain));
  EXPECT_EQ(ids, (std::vector<std::string>{"README.TXT;1", "README~1.TXT;1", "README~2.TXT;1",
                                           "LONGFILE.TXT;1", "LONGFI~1.TXT;1"}));
}

TEST(IsoNames, RecordsAreOrderedAsTheStandardSays) {
  // Name first (padded with blanks, so "A" sorts before "A-" and "AB"), then extension.
  std::vector<std::string> ids = {"B.TXT;1", "A.TXT;1", "AB.A;1", "A.B;1", "A-;1", "A;1"};
  // A plain byte comparison would put "A-;1" first, because '-' is below both '.' and ';'.
  std::sort(ids.begin(), ids.end(), [](const std::string& x, const std::string& y) {
    return identifierBefore(x, false, y, false, 1);
  });
  EXPECT_EQ(ids,
            (std::vector<std::string>{"A;1", "A.B;1", "A.TXT;1", "A-;1", "AB.A;1", "B.TXT;1"}));
}

TEST(IsoNames, JolietNamesAreUtf16WithinTheirLength) {
  // UTF-16 is stored high byte first. The explicit length 4 is needed because the zero byte would
  // otherwise end the literal.
  EXPECT_EQ(jolietIdentifier(jolietNameOf("中a", false, 64)), std::string("\x4E\x2D\x00\x61", 4));
  EXPECT_EQ(utf16Of("\xF0\x9F\x98\x80"), u"\U0001F600");
  EXPECT_EQ(utf16Of("a\xFF"), u"a\uFFFD");
  // 70 + 4 = 74 characters are too many, so the base shrinks to 60: 60 + 1 + 3 = 64.
  JolietName cut = jolietNameOf(std::string(70, 'x') + ".txt", false, 64);
  EXPECT_EQ(cut.base.size() + 1 + cut.ext.size(), 64u);
  EXPECT_EQ(cut.ext, u"txt");
  EXPECT_EQ(jolietNameOf("a:b?.c", false, 64).base, u"a_b_");
}

TEST(IsoTime, DateFieldsInUtcAndWithAnOffset) {
  Stamp utc{1772874303, 0};  // 2026-03-07 09:05:03 UTC
  // The year is one byte counted from 1900: 2026 - 1900 = 126 = 0x7E. The last byte is the UTC
  // offset in quarter hours.
  EXPECT_EQ(recordDate(utc), std::string("\x7E\x03\x07\x09\x05\x03\x00", 7));
  EXPECT_EQ(volumeDate(utc), std::string("2026030709050300") + '\0');
  Stamp east{1772874303, 480};  // UTC+8: 17:05:03 the same day, offset 32 quarters
  EXPECT_EQ(volumeDate(east), std::string("2026030717050300") + '\x20');
  Stamp west{0, -300};  // 1969-12-31 19:00 at UTC-5
  EXPECT_EQ(volumeDate(west), std::string("1969123119000000") + static_cast<char>(-20));
  CivilTime leap{2024, 2, 29, 23, 59, 59};
  EXPECT_EQ(secondsOfCivil(leap), 1709251199);
  CivilTime back = civilOfSeconds(1709251199);
  EXPECT_EQ(std::make_tuple(back.year, back.month, back.day, back.hour, back.minute, back.second),
            std::make_tuple(2024, 2, 29, 23, 59, 59));
}

TEST(IsoBootCatalog, ValidationEntrySumsToZeroAndSectionsFollowPlatforms) {
  std::string sector;
  // The catalog is built of 32-byte slots: validation at 0, the first entry at 32, a section
  // header at 64 and that section's entries from 96.
  ASSERT_TRUE(bootCatalog({{0x00, 4, 30}, {0xEF, 2880, 31}, {0xEF, 8, 40}}, sector));
  uint16_t sum = 0;
  for (size_t i = 0; i < 32; i += 2)
    sum = static_cast<uint16_t>(sum + (static_cast<unsigned char>(sector[i]) |
                                       static_cast<unsigned char>(sector[i + 1]) << 8));
  EXPECT_EQ(sum, 0);
  EXPECT_EQ(sector.substr(30, 2), "\x55\xAA");
  EXPECT_EQ(static_cast<unsigned char>(sector[32]), 0x88);
  EXPECT_EQ(static_cast<unsigned char>(sector[64]), 0x91) << "one final section for both EFI";
  EXPECT_EQ(static_cast<unsigned char>(sector[65]), 0xEF);
  EXPECT_EQ(sector[66], 2);
  EXPECT_EQ(static_cast<unsigned char>(sector[96]), 0x88);
  // Bytes 6 to 11 of the entry at 96: 2880 is 0x0B40, stored low byte first, then sector 31 in
  // four bytes.
  EXPECT_EQ(sector.substr(102, 6), std::string("\x40\x0B\x1F\x00\x00\x00", 6));
  // A sector has 2048 / 32 = 64 slots, so 70 entries cannot fit and the call must refuse.
  EXPECT_FALSE(bootCatalog(std::vector<CatalogEntry>(70, CatalogEntry{0xEF, 1, 1}), sector));
}

TEST(IsoLayout, LargeFilesTakeSeveralExtentsUnlessTheLevelForbidsIt) {
  ImageInput input = newImageInput();
  Node big;
  big.name = big.ansiName = "big.bin";
  // Planning uses the size given here, so the host path need not exist. The one byte over 5 GiB
  // leaves the last extent with a partly used sector, which the total must round up.
  big.data = addFileData(input, "/nonexistent", (5ull << 30) + 1);
  input.nodes.push_back(big);
  input.nodes[0].children.push_back(1);
  SharedCopies shared = {0};
  Layout layout;
  std::string error;
  ASSERT_TRUE(planLayout(input, shared, layout, error)) << error;
  const std::vector<PlannedRecord>& records = layout.iso.dirs[0].records;
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].size, kMaxExtent);
  EXPECT_EQ(records[0].flags, kFlagMultiExtent);
  EXPECT_EQ(records[1].size, (5ull << 30) + 1 - kMaxExtent);
  EXPECT_EQ(records[1].flags, 0);
  EXPECT_EQ(records[1].lba, records[0].lba + kMaxExtent / kSector);
  EXPECT_EQ(layout.totalSectors, records[1].lba + (records[1].size + kSector - 1) / kSector);

  // With one extent per file the same input cannot be planned, and the error has to name the image
  // path, not the host path.
  input.multiExtent = false;
  EXPECT_FALSE(planLayout(input, shared, layout, error));
  EXPECT_NE(error.find("/big.bin"), std::string::npos) << error;
}

}  // namespace
}  // namespace keldan::iso
