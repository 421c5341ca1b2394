// File services: existence, delete of read-only files, the plain move and copy that never
// replace, attributes in write bits and user.DOSATTRIB, whole-file bytes, tree size and removal.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/platform/scratch_folder.h"

namespace keldan::platform {
namespace {

using keldan::testing::ScratchFolder;

// The disk holds Folder/File.TXT while the questions use other letter case and, once, a trailing
// backslash, so both lookups must resolve names before they test the kind.
TEST(Files, ExistenceTellsFilesAndFoldersApart) {
  ScratchFolder dir;
  dir.write("Folder/File.TXT");
  EXPECT_TRUE(fileExists(dir.win("folder\\file.txt")));
  EXPECT_FALSE(fileExists(dir.win("folder")));
  EXPECT_TRUE(folderExists(dir.win("FOLDER\\")));
  EXPECT_FALSE(folderExists(dir.win("folder\\file.txt")));
  EXPECT_TRUE(pathExists(dir.win("folder\\file.txt")));
  EXPECT_FALSE(pathExists(dir.win("folder\\none")));
}

// POSIX lets a file be unlinked when its folder is writable, whatever the file's own mode, so the
// refusal of ro.txt (0444) has to come from deleteFile itself.
TEST(Files, DeleteRefusesFoldersAndReadOnlyFiles) {
  ScratchFolder dir;
  dir.write("a.txt");
  dir.write("ro.txt");
  dir.mkdir("sub");
  ::chmod(dir.host("ro.txt").c_str(), 0444);
  EXPECT_TRUE(deleteFile(dir.win("A.TXT")));
  EXPECT_FALSE(dir.exists("a.txt"));
  EXPECT_FALSE(deleteFile(dir.win("ro.txt")));
  EXPECT_TRUE(dir.exists("ro.txt"));
  EXPECT_FALSE(deleteFile(dir.win("sub")));
  EXPECT_FALSE(deleteFile(dir.win("none")));
}

TEST(Files, PlainMoveAndCopyNeverReplace) {
  ScratchFolder dir;
  dir.write("src", "source");
  dir.write("taken", "target");
  // A bare POSIX rename would silently replace the target, so the existing name must be refused;
  // the later copy and move of src also prove that a refused call left the source whole.
  EXPECT_FALSE(moveFilePlain(dir.win("src"), dir.win("taken")));
  EXPECT_FALSE(copyFileNoOverwrite(dir.win("src"), dir.win("taken")));
  EXPECT_EQ(dir.read("taken"), "target");
  EXPECT_TRUE(copyFileNoOverwrite(dir.win("src"), dir.win("copy")));
  EXPECT_EQ(dir.read("copy"), "source");
  EXPECT_TRUE(moveFilePlain(dir.win("SRC"), dir.win("renamed")));
  EXPECT_EQ(dir.read("renamed"), "source");
  EXPECT_FALSE(dir.exists("src"));
  EXPECT_FALSE(moveFilePlain(dir.win("src"), dir.win("again")));
}

// A read-only file deep in the tree must not stop the removal, although deleteFile refuses such a
// file on its own.
TEST(Files, CreateAndRemoveFolderTrees) {
  ScratchFolder dir;
  EXPECT_TRUE(createFolders(dir.win("a\\b\\c")));
  EXPECT_TRUE(dir.isDir("a/b/c"));
  EXPECT_TRUE(createFolders(dir.win("A\\B")));  // already there, other case
  dir.write("a/b/c/f.txt");
  ::chmod(dir.host("a/b/c/f.txt").c_str(), 0444);
  dir.write("a/file");
  EXPECT_FALSE(removeFolderTree(dir.win("a\\file")));  // a file is not a folder tree
  EXPECT_TRUE(removeFolderTree(dir.win("A")));
  EXPECT_FALSE(dir.exists("a"));
  EXPECT_TRUE(removeFolderTree(dir.win("a")));  // nothing left to remove
}

TEST(Files, ReadAndWriteWholeFiles) {
  ScratchFolder dir;
  // The explicit length of 6 keeps the zero byte; without it the string would end after the first
  // two bytes. CR, LF and the bytes above 0x7F must come back untranslated.
  std::string bytes("\xD6\xD0\x00\r\n\xFF", 6);
  EXPECT_TRUE(writeFileBytes(dir.win("f.bin"), bytes));
  std::string back;
  EXPECT_TRUE(readFileBytes(dir.win("F.BIN"), back));
  EXPECT_EQ(back, bytes);
  // Five bytes go over six, so a write that did not cut the old content would leave 0xFF at the
  // end.
  EXPECT_TRUE(writeFileBytes(dir.win("f.bin"), "short"));
  EXPECT_TRUE(readFileBytes(dir.win("f.bin"), back));
  EXPECT_EQ(back, "short");
  EXPECT_TRUE(writeFileBytes(dir.win("tool.exe"), "#!/bin/sh\n", true));
  EXPECT_EQ(::access(dir.host("tool.exe").c_str(), X_OK), 0);
  EXPECT_FALSE(readFileBytes(dir.win("missing"), back));
  EXPECT_FALSE(writeFileBytes(dir.win("no\\such\\folder\\f"), "x"));
}

TEST(Attributes, ReadOnlyIsTheWriteBitsAndHiddenSystemAreKept) {
  ScratchFolder dir;
  dir.write("BCD");
  EXPECT_EQ(getAttributes(dir.win("BCD")), kAttrNormal);
  ASSERT_TRUE(setAttributes(dir.win("bcd"), kAttrReadOnly | kAttrHidden | kAttrSystem));
  struct stat st;
  ASSERT_EQ(::stat(dir.host("BCD").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0222, 0u);
  // Hidden and system are expected back only if the extended attribute can be read from the file,
  // since some file systems store none; read-only needs just the mode bits.
  uint32_t wanted = kAttrReadOnly;
  char probe[8];
  if (::getxattr(dir.host("BCD").c_str(), "user.DOSATTRIB", probe, sizeof probe) >= 0)
    wanted |= kAttrHidden | kAttrSystem;
  EXPECT_EQ(getAttributes(dir.win("BCD")), wanted);
  ASSERT_TRUE(setAttributes(dir.win("BCD"), kAttrNormal));
  ASSERT_EQ(::stat(dir.host("BCD").c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IWUSR, 0u);
  EXPECT_EQ(getAttributes(dir.win("BCD")), kAttrNormal);
  EXPECT_EQ(getAttributes(dir.win("missing")), 0u);
  EXPECT_FALSE(setAttributes(dir.win("missing"), kAttrNormal));
}

// On POSIX a folder without its write bit takes no new entries, so read-only on a folder is
// accepted but the owner's write bit stays.
TEST(Attributes, AReadOnlyFolderStillTakesNewFiles) {
  ScratchFolder dir;
  dir.mkdir("AXPE");
  ASSERT_TRUE(setAttributes(dir.win("AXPE"), kAttrReadOnly));
  struct stat st;
  ASSERT_EQ(::stat(dir.host("AXPE").c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IWUSR, 0u);
  EXPECT_NE(getAttributes(dir.win("AXPE")) & 0x10u, 0u);  // the folder bit
}

// The small files give 100 + 2000 + 7 = 2107, and the sparse one brings the total to 5368711227,
// above the 32-bit limit of 4294967295. Following the link would count its 2000 bytes twice.
TEST(FolderTreeSize, AddsEveryFileAtAnyDepthIn64Bits) {
  ScratchFolder dir;
  dir.write("a/1", std::string(100, 'x'));
  dir.write("a/b/c/2", std::string(2000, 'x'));
  dir.write("3", std::string(7, 'x'));
  ::symlink(dir.host("a/b/c/2").c_str(), dir.host("link").c_str());  // a link is not followed
  int fd = ::open(dir.host("a/sparse").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  // This sets the length without writing data, so the size counted must be the file's length, not
  // the disk blocks it uses.
  ASSERT_EQ(::ftruncate(fd, 5LL << 30), 0);  // 5 GiB, sparse: beyond any 32-bit total
  ::close(fd);
  EXPECT_EQ(folderTreeSize(dir.win()), 2107u + (5ULL << 30));
  EXPECT_EQ(folderTreeSize(dir.win("A\\B")), 2000u);
  EXPECT_EQ(folderTreeSize(dir.win("missing")), 0u);
}

}  // namespace
}  // namespace keldan::platform
