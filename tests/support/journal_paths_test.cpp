// The paths a journal may name: a table of what a planted journal tries (absolute, drive, UNC and
// device forms, "..", control characters, names Windows aliases, the scratch folder's own files,
// the root's own files) and of what a build writes.
#include "support/journal_paths.h"

#include <gtest/gtest.h>

namespace keldan {
namespace {

using R = PathRefusal;

// Some rows break two rules at once and so fix which refusal is reported: "\\?\C:\x" also holds a
// colon and a question mark but is Absolute, and the row with a NUL before its ".." parts is
// ControlCharacter, not DotOrEmptyPart. "MYCD/../../x" is ReservedCharacter, because a slash does
// not separate parts here.
TEST(JournalPaths, ItemsOfTheWorkspaceFoldersOnly) {
  const struct {
    // A std::string, since one row has a NUL in its middle. As a const char* that row would end at
    // "MYCD\AXPE\A", and the ".." parts behind it would never reach the check.
    std::string path;
    R refusal;
  } cases[] = {
      // What a build writes.
      {"MYCD\\AXPE\\03PE.WIM", R::None},
      {"mycd\\axpe\\NTD.COM", R::None},
      {"03PECORE\\WXPE\\SYSTEM32\\PECMD.INI", R::None},
      {"NT6XCORE", R::None},
      {"direrNT6Xcd1\\AXPE\\N6X", R::None},
      {"8PE_EFI\\EFI", R::None},
      {"03PEMUC\\HALAPIC.DLL", R::None},
      {"QIMPETEMP\\MYCD\\AXPE\\A.BIN", R::None},  // a parked entry
      {"QIMPETEMP\\TXTSETUPone", R::None},
      {"MYCD\\AXPE\\ZZZZZZZZ_DIRER\\我只占4KB空间\\Z", R::None},
      // What a planted journal tries.
      {"", R::Empty},
      {"\\etc\\passwd", R::Absolute},
      {"\\\\server\\share\\x", R::Absolute},
      {"\\\\.\\PhysicalDrive0", R::Absolute},
      {"\\\\?\\C:\\x", R::Absolute},
      {"/etc/passwd", R::Absolute},
      {"C:\\Windows", R::DriveOrStream},
      {"C:x", R::DriveOrStream},
      {"MYCD\\AXPE\\NTD.COM:stream", R::DriveOrStream},
      {"MYCD\\..\\..\\outside", R::DotOrEmptyPart},
      {"..\\outside", R::DotOrEmptyPart},
      {"MYCD\\.\\AXPE", R::DotOrEmptyPart},
      {"MYCD\\\\AXPE", R::DotOrEmptyPart},
      {"MYCD\\", R::DotOrEmptyPart},
      {std::string("MYCD\\AXPE\\A") + '\0' + "\\..\\..\\x", R::ControlCharacter},
      {"MYCD\\A\nB", R::ControlCharacter},
      {"MYCD\\A\x7f", R::ControlCharacter},
      {"MYCD/../../x", R::ReservedCharacter},
      {"MYCD\\*", R::ReservedCharacter},
      {"MYCD\\a?b", R::ReservedCharacter},
      {"MYCD\\a<b", R::ReservedCharacter},
      {"MYCD\\a|b", R::ReservedCharacter},
      {"MYCD\\a\"b", R::ReservedCharacter},
      {"MYCD.\\AXPE", R::TrailingDotOrBlank},
      {"QIMPETEMP \\KELDAN.JNL", R::TrailingDotOrBlank},
      {"MYCD\\CON", R::DeviceName},
      {"MYCD\\nul.txt", R::DeviceName},
      {"MYCD\\COM1", R::DeviceName},
      {"MYCD\\lpt9.inf", R::DeviceName},
      {"MYCD\\CONOUT$", R::DeviceName},
      {"MYCD\\COM10", R::None},
      {"MYCD\\CONSOLE", R::None},
      {"keldan", R::NotWorkspaceFolder},
      {"KELDAN.EXE", R::NotWorkspaceFolder},
      {"SETTING.INI", R::NotWorkspaceFolder},
      {"Mini_DirER.ISO", R::NotWorkspaceFolder},
      {"MYCDX\\A", R::NotWorkspaceFolder},
      {"QIMPEJNL\\KELDAN.SAV\\1", R::NotWorkspaceFolder},
      {"QIMPETEMP", R::ControlFile},
      {"qimpetemp\\keldan.jnl", R::ControlFile},
      {"QIMPETEMP\\KELDAN.SAV", R::ControlFile},
      {"QIMPETEMP\\KELDAN.SAV\\1", R::ControlFile},
  };
  // The path is printed on failure because all rows share this one assertion.
  for (const auto& c : cases)
    EXPECT_EQ(checkJournalPath(c.path, JournalPathRole::Item), c.refusal) << c.path;
}

TEST(JournalPaths, SavedBytesAreOneNameInTheirFolder) {
  // The role decides: a path of this shape is refused as an Item (ControlFile in the table above)
  // and accepted as SavedBytes, in either letter case.
  EXPECT_EQ(checkJournalPath("QIMPETEMP\\KELDAN.SAV\\17", JournalPathRole::SavedBytes), R::None);
  EXPECT_EQ(checkJournalPath("qimpetemp\\keldan.sav\\17", JournalPathRole::SavedBytes), R::None);
  // Refused here are the folder itself, a second level below it, and places outside it. Which
  // refusal each one gets is left open, so only None would fail.
  for (const char* path : {"QIMPETEMP\\KELDAN.SAV", "QIMPETEMP\\KELDAN.SAV\\1\\2", "MYCD\\AXPE\\A",
                           "QIMPETEMP\\17", "QIMPEJNL\\KELDAN.SAV\\1"})
    EXPECT_NE(checkJournalPath(path, JournalPathRole::SavedBytes), R::None) << path;
  // By the number of its parts this looks like one name in the folder, so the check for dot parts
  // has to hold in this role too.
  EXPECT_EQ(checkJournalPath("QIMPETEMP\\KELDAN.SAV\\..", JournalPathRole::SavedBytes),
            R::DotOrEmptyPart);
  // The two helpers are inverses for a saved name; a path outside the folder gives an empty name,
  // not its last part.
  EXPECT_EQ(savedBytesPath("3"), "QIMPETEMP\\KELDAN.SAV\\3");
  EXPECT_EQ(savedBytesName("QIMPETEMP\\KELDAN.SAV\\3"), "3");
  EXPECT_EQ(savedBytesName("MYCD\\3"), "");
}

TEST(JournalPaths, DepthAndLength) {
  std::string deep = "MYCD";
  // "MYCD" is already one part, so the loop starts at 1 and adds kMaxJournalPathDepth - 1 more:
  // the path has exactly the greatest depth allowed, and one more "\D" is too deep.
  for (size_t i = 1; i < kMaxJournalPathDepth; ++i) deep += "\\D";
  EXPECT_EQ(checkJournalPath(deep, JournalPathRole::Item), R::None);
  EXPECT_EQ(checkJournalPath(deep + "\\D", JournalPathRole::Item), R::TooDeep);
  // "MYCD\" takes 5 bytes, so the whole path is exactly kMaxJournalPathBytes long and the extra
  // "a" below is the first byte too many.
  const std::string longName = "MYCD\\" + std::string(kMaxJournalPathBytes - 5, 'a');
  EXPECT_EQ(checkJournalPath(longName, JournalPathRole::Item), R::None);
  EXPECT_EQ(checkJournalPath(longName + "a", JournalPathRole::Item), R::TooLong);
}

TEST(JournalPaths, RelativeToTheRootAndWherePathsMeet) {
  EXPECT_EQ(relativeToRoot("Z:\\pe\\ws\\", "Z:\\pe\\ws\\MYCD\\AXPE"), "MYCD\\AXPE");
  // Folding comes before the comparison: "QIMPETEMP\.." cancels out, the closing backslash goes,
  // and the drive and folders match in another letter case.
  EXPECT_EQ(relativeToRoot("Z:\\pe\\ws\\", "z:\\PE\\WS\\QIMPETEMP\\..\\MYCD\\"), "MYCD");
  EXPECT_EQ(relativeToRoot("Z:\\", "Z:\\MYCD"), "MYCD");
  // The root itself gives the same empty string as a path outside it, so a caller cannot tell the
  // two apart by the result.
  EXPECT_EQ(relativeToRoot("Z:\\pe\\ws\\", "Z:\\pe\\ws"), "");
  // "ws2" begins with the same letters as "ws" but is another folder: the root has to match by
  // whole parts.
  EXPECT_EQ(relativeToRoot("Z:\\pe\\ws\\", "Z:\\pe\\ws2\\MYCD"), "");
  EXPECT_EQ(relativeToRoot("Z:\\pe\\ws\\", "Z:\\pe\\other\\MYCD"), "");

  // Two paths meet when they are equal or one lies above the other, whichever comes first and in
  // any letter case.
  EXPECT_TRUE(journalPathsMeet("MYCD\\AXPE", "mycd\\axpe\\NTD.COM"));
  EXPECT_TRUE(journalPathsMeet("MYCD\\AXPE\\NTD.COM", "MYCD"));
  EXPECT_TRUE(journalPathsMeet("MYCD", "MYCD"));
  // "AXPE2" only starts like "AXPE"; as with the root, whole parts are compared.
  EXPECT_FALSE(journalPathsMeet("MYCD\\AXPE", "MYCD\\AXPE2"));
  EXPECT_FALSE(journalPathsMeet("MYCD\\A", "NT6XCORE\\A"));
}

}  // namespace
}  // namespace keldan
