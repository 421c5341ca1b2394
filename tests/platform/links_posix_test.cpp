// What the POSIX platform layer does with symbolic links and with the sizes and dates a 32-bit
// build must not cut: the attribute calls act on a link itself and never on its target (a file
// outside the workspace keeps its mode and its extended attribute), and every program is built
// with 64-bit file offsets and times.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <ctime>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "tests/platform/scratch_folder.h"

namespace keldan::platform {
namespace {

using keldan::testing::ScratchFolder;

// A 32-bit build must see files of 2 GiB and more and dates after 2038 (the build's
// _FILE_OFFSET_BITS=64 and _TIME_BITS=64): checked when this test compiles.
static_assert(sizeof(off_t) >= 8, "file offsets must be 64-bit (_FILE_OFFSET_BITS=64)");
static_assert(sizeof(time_t) >= 8, "times must be 64-bit (_TIME_BITS=64)");

struct OutsideFile {
  mode_t mode = 0;
  std::string xattr;
};

OutsideFile readOutside(const std::string& host) {
  OutsideFile f;
  struct stat st;
  if (::stat(host.c_str(), &st) == 0) f.mode = st.st_mode & 07777;
  char value[64] = {};
  ssize_t n = ::getxattr(host.c_str(), "user.DOSATTRIB", value, sizeof value - 1);
  if (n > 0) f.xattr.assign(value, static_cast<size_t>(n));
  return f;
}

// A link inside the workspace to a file or a folder outside it: neither setting nor reading the
// attributes reaches the target.
TEST(AttributeLinks, TheTargetOfALinkIsNeverReadOrChanged) {
  ScratchFolder workspace, outside;
  outside.write("canary.txt", "canary");
  outside.mkdir("folder");
  ::chmod(outside.host("canary.txt").c_str(), 0644);
  ::chmod(outside.host("folder").c_str(), 0755);
  for (const char* target : {"canary.txt", "folder"}) {
    SCOPED_TRACE(target);
    const std::string link = workspace.host(std::string("link-") + target);
    ASSERT_EQ(::symlink(outside.host(target).c_str(), link.c_str()), 0);
    const OutsideFile before = readOutside(outside.host(target));

    EXPECT_FALSE(setAttributes(workspace.win(std::string("link-") + target),
                               kAttrReadOnly | kAttrHidden | kAttrSystem));
    EXPECT_FALSE(setAttributes(workspace.win(std::string("link-") + target), kAttrNormal));
    EXPECT_EQ(getAttributes(workspace.win(std::string("link-") + target)), kAttrNormal);

    const OutsideFile after = readOutside(outside.host(target));
    EXPECT_EQ(after.mode, before.mode);
    EXPECT_EQ(after.xattr, before.xattr);
    struct stat st;
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));  // the link itself stays a link
  }
  EXPECT_EQ(outside.read("canary.txt"), "canary");
}

// The attributes of a file marked outside the workspace are not read through a link either.
TEST(AttributeLinks, ALinkDoesNotShowItsTargetsAttributes) {
  ScratchFolder workspace, outside;
  outside.write("marked", "m");
  ASSERT_TRUE(setAttributes(outside.win("marked"), kAttrReadOnly | kAttrHidden));
  ASSERT_EQ(::symlink(outside.host("marked").c_str(), workspace.host("link").c_str()), 0);
  EXPECT_EQ(getAttributes(workspace.win("link")), kAttrNormal);
  EXPECT_EQ(getAttributes(outside.win("marked")), kAttrReadOnly | kAttrHidden);
}

// A file of more than 4 GiB dated after 2038 keeps its size and date through the platform layer.
TEST(LargeFiles, SizesPast4GiBAndDatesPast2038) {
  ScratchFolder dir;
  const std::string big = dir.host("tree/big.bin");
  dir.mkdir("tree");
  const int fd = ::open(big.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, (4LL << 30) + 5), 0);  // sparse
  ::close(fd);
  const time_t in2040 = 2208988800;  // 2040-01-01
  const struct timespec times[2] = {{in2040, 0}, {in2040, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, big.c_str(), times, 0), 0);

  EXPECT_EQ(folderTreeSize(dir.win("tree")), (4ULL << 30) + 5);
  EXPECT_TRUE(fileExists(dir.win("tree\\big.bin")));
  ASSERT_TRUE(setAttributes(dir.win("tree\\big.bin"), kAttrReadOnly));
  EXPECT_EQ(getAttributes(dir.win("tree\\big.bin")), kAttrReadOnly);
  struct stat st;
  ASSERT_EQ(::stat(big.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, in2040);
  EXPECT_EQ(shellMoveOperation(dir.win("tree"), dir.win("moved")), 0);
  ASSERT_EQ(::stat(dir.host("moved/big.bin").c_str(), &st), 0);
  EXPECT_EQ(static_cast<unsigned long long>(st.st_size), (4ULL << 30) + 5);
  EXPECT_EQ(st.st_mtim.tv_sec, in2040);
}

}  // namespace
}  // namespace keldan::platform
