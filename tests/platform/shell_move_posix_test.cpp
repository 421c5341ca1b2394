// The shell move across file systems on POSIX: copy then delete, keeping modes and times, and
// merging into a folder on the other file system.
#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "tests/platform/scratch_folder.h"

namespace keldan::platform {
namespace {

using keldan::testing::ScratchFolder;

TEST(ShellMove, CopiesThenDeletesAcrossFileSystems) {
  ScratchFolder disk;
  ScratchFolder memory("/dev/shm");
  struct stat a, b;
  if (memory.root().empty() || ::stat(disk.root().c_str(), &a) != 0 ||
      ::stat(memory.root().c_str(), &b) != 0 || a.st_dev == b.st_dev) {
    GTEST_SKIP() << "needs a second file system at /dev/shm";
  }
  disk.write("tree/sub/big.bin", std::string(300000, 'b'));
  disk.write("tree/ro.txt", "ro");
  ::chmod(disk.host("tree/ro.txt").c_str(), 0444);
  const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ::utimensat(AT_FDCWD, disk.host("tree/ro.txt").c_str(), old, 0);
  disk.write("merge/AXPE/BCD", "parked");
  memory.write("merge/AXPE/BCD", "live");
  memory.write("merge/AXPE/keep", "keep");
  EXPECT_EQ(shellMoveOperation(disk.win("tree"), memory.win("moved")), 0);
  EXPECT_EQ(memory.read("moved/sub/big.bin"), std::string(300000, 'b'));
  struct stat st;
  ASSERT_EQ(::stat(memory.host("moved/ro.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);  // the modification time travels with the file
  EXPECT_FALSE(disk.exists("tree"));
  EXPECT_EQ(shellMoveOperation(disk.win("merge"), memory.win()), 0);
  EXPECT_EQ(memory.read("merge/AXPE/BCD"), "parked");
  EXPECT_EQ(memory.read("merge/AXPE/keep"), "keep");
  EXPECT_FALSE(disk.exists("merge"));
}

}  // namespace
}  // namespace keldan::platform
