// oscdimg command lines as the pipeline writes them (after the C runtime's splitting), option
// letters in any case, repeated options, and the lines it must refuse.
#include <gtest/gtest.h>

#include "tools/oscdimg/oscdimg_args.h"
#include "tools/oscdimg/time_stamp.h"

namespace keldan::tools {
namespace {

// Feeds argument lists that are already split to parseMasterArgs, and single stamps to
// parseTimeStamp, without running the oscdimg program. A good line has to come back with ok set
// and its options gathered in request; a bad one has to come back with ok false and a non-empty
// error. The tests share kStamp, the seconds since 1970 that the stamp 03/07/2026,09:05:03 has to
// give, both through -t and when parsed directly.
const int64_t kStamp = 1772874303;  // 03/07/2026,09:05:03 UTC

TEST(OscdimgArgs, ReadsTheSetupldrLineWithBiosAndUefiEntries) {
  MasterArgs parsed = parseMasterArgs(
      {"-lMini DirER", "-h", "-m", "-o", "-d", "-t03/07/2026,09:05:03", "-g", "-c", "-n",
       "-bootdata:2#p00,e,bZ:\\W\\QIMPETEMP\\b.bif#pEF,e,bZ:\\W\\QIMPETEMP\\..\\8PE_EFI\\EFIB",
       "Z:\\W\\QIMPETEMP\\..\\mycd", "Mini_DirER.ISO"});
  ASSERT_TRUE(parsed.ok) << parsed.error;
  const MasterRequest& r = parsed.request;
  EXPECT_EQ(r.label, "Mini DirER");
  // One letter stands behind each flag: -h, -m, -o, -d, -g, -c and -n, in the order tested. The
  // flags are joined into one check, so a failure says that one of them stayed off but not which.
  EXPECT_TRUE(r.includeHidden && r.noSizeLimit && r.storeDuplicatesOnce && r.keepLowerCase &&
              r.timeIsUtc && r.ansiNames && r.longNames);
  ASSERT_TRUE(r.timeStamp.has_value());
  EXPECT_EQ(*r.timeStamp, kStamp);
  // The assertion stops the test here if an entry is missing, because the lines below index both.
  // The platform id is read as hexadecimal, so pEF has to give 0xEF, which is 239.
  ASSERT_EQ(r.bootEntries.size(), 2u);
  EXPECT_EQ(r.bootEntries[0].platformId, 0x00);
  EXPECT_EQ(r.bootEntries[0].file, "Z:\\W\\QIMPETEMP\\b.bif");
  EXPECT_EQ(r.bootEntries[1].platformId, 0xEF);
  // The ".." has to come through as written: the parser hands paths on without resolving them.
  EXPECT_EQ(r.bootEntries[1].file, "Z:\\W\\QIMPETEMP\\..\\8PE_EFI\\EFIB");
  EXPECT_EQ(r.source, "Z:\\W\\QIMPETEMP\\..\\mycd");
  EXPECT_EQ(r.target, "Mini_DirER.ISO");
}

TEST(OscdimgArgs, ReadsBiosOnlyRepeatedAndUpperCaseOptions) {
  struct Case {
    std::vector<std::string> args;
    size_t bootEntries;
    std::string label;
  };
  const Case cases[] = {
      {{"-lMini DirER", "-h", "-m", "-o", "-d", "-t03/07/2026,09:05:03", "-g", "-c", "-n",
        "-bZ:\\T\\b.bif", "src", "o.iso"},
       1,
       "Mini DirER"},
      // The NT6X line: -o twice, -n early, quoted names already unquoted.
      {{"-lQIM_NT6X", "-h", "-n", "-m", "-o", "-d", "-t03/07/2026,09:05:03", "-g", "-c", "-o",
        "Z:\\T\\..\\direrNT6Xcd1", "QIM_NT6X.ISO"},
       0,
       "QIM_NT6X"},
      {{"-LUPPER", "-H", "-M", "-O", "-D", "-G", "-T03/07/2026,09:05:03", "-C", "-N",
        "-BOOTDATA:1#PEF,E,BZ:\\e", "s", "t"},
       1,
       "UPPER"},
  };
  for (const Case& c : cases) {
    MasterArgs parsed = parseMasterArgs(c.args);
    ASSERT_TRUE(parsed.ok) << c.label << ": " << parsed.error;
    EXPECT_EQ(parsed.request.label, c.label);
    EXPECT_EQ(parsed.request.bootEntries.size(), c.bootEntries) << c.label;
    EXPECT_TRUE(parsed.request.storeDuplicatesOnce && parsed.request.longNames &&
                parsed.request.timeIsUtc);
    // A line whose stamp was not taken compares as 0 and fails, instead of reading an empty
    // optional.
    EXPECT_EQ(parsed.request.timeStamp.value_or(0), kStamp) << c.label;
  }
}

TEST(OscdimgArgs, RefusesMalformedLines) {
  // Apart from the first two, each line has two proper names and one faulty option, so only that
  // option can cause the refusal. The mismatched count announces 3 entries and gives 2, and the
  // label has 33 characters.
  const std::vector<std::vector<std::string>> cases = {
      {"-h", "src"},                                        // one name only
      {"-h", "src", "t", "extra"},                          // three names
      {"-x", "src", "t"},                                   // unknown option
      {"-nt", "src", "t"},                                  // NT 3.51 names are not offered
      {"-t13/01/2026,00:00:00", "src", "t"},                // month 13
      {"-t3/7/2026,09:05:03", "src", "t"},                  // digits missing
      {"-t", "src", "t"},                                   // no stamp
      {"-b", "src", "t"},                                   // no boot file
      {"-bootdata:3#p00,e,bX#pEF,e,bY", "src", "t"},        // count does not match
      {"-bootdata:1#p00,bX", "src", "t"},                   // emulated entry
      {"-bootdata:1#pZZ,e,bX", "src", "t"},                 // bad platform id
      {"-bootdata:1#p00,e", "src", "t"},                    // no file
      {"-l123456789012345678901234567890123", "src", "t"},  // label over 32
  };
  for (const auto& args : cases) {
    MasterArgs parsed = parseMasterArgs(args);
    EXPECT_FALSE(parsed.ok) << args[0];
    EXPECT_FALSE(parsed.error.empty()) << args[0];
  }
}

TEST(OscdimgTimeStamp, ConvertsValidStampsAndRefusesImpossibleDates) {
  struct Case {
    const char* text;
    bool valid;
    int64_t utcSeconds;
  };
  // The leap day is accepted in 2024 and refused in 2025; its value, 1709251199, is one second
  // before 1 March 2024.
  const Case cases[] = {
      {"03/07/2026,09:05:03", true, kStamp}, {"02/29/2024,23:59:59", true, 1709251199},
      {"01/01/1970,00:00:00", true, 0},      {"02/29/2025,00:00:00", false, 0},
      {"04/31/2026,00:00:00", false, 0},     {"03/07/2026,24:00:00", false, 0},
      {"03/07/2026 09:05:03", false, 0},     {"03/07/26,09:05:03", false, 0},
  };
  for (const Case& c : cases) {
    // Starts at -1 because 0 is a real answer, the one for 01/01/1970, and must be told apart from
    // a result that was never written.
    int64_t seconds = -1;
    EXPECT_EQ(parseTimeStamp(c.text, true, seconds), c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ(seconds, c.utcSeconds) << c.text;
    }
  }
}

}  // namespace
}  // namespace keldan::tools
