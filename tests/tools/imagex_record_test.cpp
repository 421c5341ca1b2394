// The pure pieces of imagex's capture against an earlier image: the tree digest's text, the file
// keys and their text, which files are trusted, the environment and the report lines.
#include <gtest/gtest.h>

#include <map>

#include "tools/imagex/capture_env.h"
#include "tools/imagex/capture_plan.h"
#include "tools/imagex/capture_report.h"
#include "tools/imagex/file_keys.h"
#include "tools/imagex/tree_digest.h"

namespace keldan::tools {
namespace {

// Feeds the capture's planning functions values built in memory and checks exact text, keys and
// flags, so no image or host file is opened. A file's path and identity give a 64-bit key; the
// sorted keys of an earlier capture, together with that image's entries, decide which files of a
// new tree count as trusted. The digest and shape texts describe whole trees, and the report lines
// describe the outcome. The two hashes are raw 20-byte strings of one repeated byte, so their hex
// form is easy to spot in the expected text.
const std::string kSha1A(20, '\xab');
const std::string kSha1B(20, '\x01');

TEST(TreeDigestText, ListsEveryEntrySortedWithLinksByTheirFirstPath) {
  // The input is out of order on purpose. Both DLLs carry link number 7, and b.dll comes first
  // here, yet both must name a.dll, the first of the pair once sorted.
  const std::vector<DigestEntry> entries = {
      {"SYSTEM32\\b.dll", 0x80, 20, kSha1B, 7, kSha1A},
      {"", 0x10, 0, "", 0, ""},
      {"SYSTEM32", 0x10, 0, "", 0, ""},
      {"A.TXT", 0x80, 0, "", 0, ""},
      {"SYSTEM32\\a.dll", 0x80, 20, kSha1B, 7, ""},
      {"x.bin:ads", 0x80, 5, kSha1A, 0, ""},
      {"lonely", 0x400, 3, kSha1A, 9, ""},  // its other link is not in the tree
  };
  // The columns are path, attributes as eight hex digits, decimal size, hash, link path and the
  // last field. A missing hash or last field prints as "-", but a missing link path stays empty.
  // The order is by byte value, so capitals come before "lonely", and the root, whose path is
  // empty, comes first with a line that starts with a tab.
  EXPECT_EQ(treeDigestText(entries),
            "keldan tree digest 1\n"
            "\t00000010\t0\t-\t\t-\n"
            "A.TXT\t00000080\t0\t-\t\t-\n"
            "SYSTEM32\t00000010\t0\t-\t\t-\n"
            "SYSTEM32\\a.dll\t00000080\t20\t0101010101010101010101010101010101010101\tSYSTEM32\\a.dll\t-\n"
            "SYSTEM32\\b.dll\t00000080\t20\t0101010101010101010101010101010101010101\tSYSTEM32\\a.dll\t"
            "abababababababababababababababababababab\n"
            "lonely\t00000400\t3\tabababababababababababababababababababab\t\t-\n"
            "x.bin:ads\t00000080\t5\tabababababababababababababababababababab\t\t-\n");
}

TEST(FileKeys, TextKeepsTheSortedSetAndRefusesOtherText) {
  std::vector<uint64_t> decoded;
  EXPECT_EQ(encodeKeys({}), "");
  // Empty text is a valid empty set, so the return value, not an empty vector, is what signals bad
  // text.
  ASSERT_TRUE(decodeKeys("", decoded));
  EXPECT_TRUE(decoded.empty());

  // The repeated 3 is dropped and the keys are written in ascending order, each as eight bytes
  // with the high byte first. Three keys make 24 bytes, which is 32 base64 characters without
  // padding.
  const std::string text = encodeKeys({3, 0xFFFFFFFFFFFFFFFFull, 3, 0x0102030405060708ull});
  EXPECT_EQ(text, "AAAAAAAAAAMBAgMEBQYHCP//////////");
  ASSERT_TRUE(decodeKeys(text, decoded));
  EXPECT_EQ(decoded, (std::vector<uint64_t>{3, 0x0102030405060708ull, 0xFFFFFFFFFFFFFFFFull}));

  // The last text holds two whole keys, all ones and then 0, so a length that divides by eight is
  // not enough: the order is checked too.
  for (const char* bad : {"not base64!", "AAAA", "//////////8AAAAAAAAAAA=="})  // 3 bytes; unsorted
    EXPECT_FALSE(decodeKeys(bad, decoded)) << bad;
}

TEST(FileKeys, EveryPartOfTheIdentityChangesTheKeyAndRecentChangesGetNone) {
  const FileIdentity base{100, 1'000, 2'000, 42, 0100644};
  const uint64_t key = fileKey("A\\b.txt", base);
  EXPECT_EQ(fileKey("A\\b.txt", base), key);
  // Each variant moves one field away from base and leaves the other four alone, so a field left
  // out of the key would fail under its own name.
  const std::vector<std::pair<const char*, FileIdentity>> variants = {
      {"size", {101, 1'000, 2'000, 42, 0100644}},   {"mtime", {100, 1'001, 2'000, 42, 0100644}},
      {"ctime", {100, 1'000, 2'001, 42, 0100644}},  {"inode", {100, 1'000, 2'000, 43, 0100644}},
      {"mode", {100, 1'000, 2'000, 42, 0100444}},
  };
  for (const auto& [what, identity] : variants) EXPECT_NE(fileKey("A\\b.txt", identity), key) << what;
  EXPECT_NE(fileKey("A\\c.txt", base), key);

  // With start at ten intervals, a change time one nanosecond below nine intervals keeps its key,
  // while exactly nine is already too recent. The modification time is 0 in all three cases, so it
  // cannot be what refuses a key. A change time after the start is refused as well.
  const int64_t start = 10 * kRecentChangeNs;
  EXPECT_TRUE(mayKeepKey({1, 0, start - kRecentChangeNs - 1, 1, 0}, start));
  EXPECT_FALSE(mayKeepKey({1, 0, start - kRecentChangeNs, 1, 0}, start));
  EXPECT_FALSE(mayKeepKey({1, 0, start + 5, 1, 0}, start));
}

// Builds an entry with the default attributes of a plain file; callers pass 0x10 for a folder. An
// empty path stands for the root and gives the wimPath "/".
ImageEntry entry(const std::string& path, uint64_t size, const std::string& sha1,
                 uint32_t attributes = 0x80) {
  ImageEntry e;
  e.path = path;
  e.wimPath = "/" + path;
  e.size = size;
  e.sha1 = sha1;
  e.attributes = attributes;
  return e;
}

TEST(CapturePlan, OnlyFilesWithAKnownKeyAndTheSameEarlierEntryAreTrusted) {
  const FileIdentity id{10, 1, 1, 7, 0100644};
  EarlierImage earlier;
  earlier.entries = {entry("same", 10, kSha1A), entry("other-size", 11, kSha1A),
                     entry("no-hash", 10, ""), entry("dir", 0, "", 0x10)};
  for (size_t i = 0; i < earlier.entries.size(); ++i) earlier.byPath[earlier.entries[i].path] = i;
  // "new" gets a key although the earlier image has no such entry, which shows that a known key
  // alone does not make a file trusted.
  for (const char* path : {"same", "other-size", "no-hash", "new"})
    earlier.fileKeys.push_back(fileKey(path, id));
  // The keys were added in path order, which says nothing about their numeric order, so they are
  // sorted to match the form that encodeKeys writes.
  std::sort(earlier.fileKeys.begin(), earlier.fileKeys.end());

  // Only the first entry passes. "other-size" has 10 bytes against 11 earlier, "no-hash" has no
  // earlier hash to take over, "new" has no earlier entry, and "unkeyed" and "empty" have neither
  // key nor entry. The second "same" differs from the first only in losing its identity below.
  const std::vector<ImageEntry> entries = {entry("same", 10, ""),       entry("other-size", 10, ""),
                                           entry("no-hash", 10, ""),    entry("new", 10, ""),
                                           entry("unkeyed", 10, ""),    entry("empty", 0, ""),
                                           entry("same", 10, "")};
  std::vector<std::optional<FileIdentity>> ids(entries.size(), id);
  ids[6] = std::nullopt;  // a file whose identity cannot be trusted
  EXPECT_EQ(trustedEntries(entries, ids, earlier),
            (std::vector<bool>{true, false, false, false, false, false, false}));

  // Path, size and earlier entry still match; only the change time went from 1 to 2, which gives a
  // key that is not in the list.
  ids[0] = FileIdentity{10, 1, 2, 7, 0100644};  // its change time moved on
  EXPECT_FALSE(trustedEntries(entries, ids, earlier)[0]);
}

TEST(CapturePlan, ShapeLeavesOutTheDataOnlyAndTheDigestTakesIt) {
  std::vector<ImageEntry> a = {entry("", 0, "", 0x10), entry("x", 10, kSha1A)};
  std::vector<ImageEntry> b = {entry("", 0, "", 0x10), entry("x", 10, kSha1B)};
  EXPECT_EQ(shapeText(a), shapeText(b));
  EXPECT_NE(treeDigest(a), treeDigest(b));
  EXPECT_EQ(treeDigest(a).size(), 64u);
  // One more attribute bit is enough to change the shape, whereas the different hashes above were
  // not.
  b[1].attributes = 0x81;
  EXPECT_NE(shapeText(a), shapeText(b));
}

TEST(CaptureEnvironment, ReadsTheThreeVariables) {
  std::map<std::string, std::string> vars;
  // Acts like getenv: null for an unset name, otherwise a pointer into the map, valid until that
  // value changes. The variables are therefore changed only between calls.
  const auto lookup = [&](const char* name) -> const char* {
    auto at = vars.find(name);
    return at == vars.end() ? nullptr : at->second.c_str();
  };
  CaptureEnvironment none = captureEnvironment(lookup);
  EXPECT_FALSE(none.fullCapture);
  EXPECT_EQ(none.earlierWim, "");
  EXPECT_EQ(none.reportFile, "");
  // A variable that is set but empty, or "0", still means off.
  const std::pair<const char*, bool> fullValues[] = {{"", false}, {"0", false}, {"1", true}, {"Y", true}};
  for (const auto& [value, full] : fullValues) {
    vars["KELDAN_FULL_CAPTURE"] = value;
    EXPECT_EQ(captureEnvironment(lookup).fullCapture, full) << value;
  }
  vars["KELDAN_EARLIER_WIM"] = "Z:\\T\\KELDAN.SAV\\1";
  vars["KELDAN_REPORT"] = "Z:\\T\\report";
  EXPECT_EQ(captureEnvironment(lookup).earlierWim, "Z:\\T\\KELDAN.SAV\\1");
  EXPECT_EQ(captureEnvironment(lookup).reportFile, "Z:\\T\\report");
}

TEST(CaptureReport, LinesSayWhatTheCaptureDid) {
  struct Case {
    CaptureResult result;
    const char* report;
    const char* summary;
  };
  // The numbers are files stored, bytes stored, files taken unread and files in total; in the
  // updated case 1 and 5 make 6. The report line carries just the outcome and the first two, while
  // the reason text appears only in the summary of a full capture.
  const Case cases[] = {
      {{CaptureOutcome::Captured, 12, 345678, 0, 12, "no earlier image"},
       "capture captured 12 345678\n", "imagex: captured the whole tree (no earlier image)\n"},
      {{CaptureOutcome::Updated, 1, 1048576, 5, 6, ""}, "capture updated 1 1048576\n",
       "imagex: updated the earlier image: 5 of 6 files taken unread; 1 files, 1048576 bytes "
       "compressed anew\n"},
      {{CaptureOutcome::Reused, 0, 0, 6, 6, ""}, "capture reused 0 0\n",
       "imagex: the tree is unchanged; the earlier image is kept\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(captureReportLine(c.result), c.report);
    EXPECT_EQ(captureSummaryLine(c.result), c.summary);
  }
}

}  // namespace
}  // namespace keldan::tools
