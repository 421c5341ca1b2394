// The smaller services: single instance, volume names and free space, machine facts, clocks,
// threads and the code page 936 conversion.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/instance.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/sysfacts.h"
#include "platform/thread.h"
#include "platform/volume.h"
#include "tests/platform/child_mode.h"
#include "tests/platform/scratch_folder.h"

namespace keldan::platform {
namespace {

// claimSingleInstance in another process (this program as the child): its answer.
bool claimInChild(const std::string& windowClass) {
  // The mode object stays alive until the child has finished, since runAndWait returns only then.
  keldan::testing::ChildMode child("claim", windowClass);
  // Exit code 10 stands for a granted claim. Another code, including the -1 of a child that could
  // not start, counts as refused.
  return runAndWait(executablePath(), kShowHidden) == 10;
}

TEST(SingleInstance, OneHolderPerNameAndTheEnvironmentNamesIt) {
  // The process id keeps test programs that run at the same time from claiming each other's name.
  std::string name = "keldan-instance-test-" + std::to_string(::getpid());
  ::setenv("KELDAN_INSTANCE", name.c_str(), 1);
  // This must come before our own claim. The child takes the name and exits, and the next line
  // succeeds only if that claim ended with the child.
  EXPECT_TRUE(claimInChild("TQIMPE_center"));  // free before we claim it
  EXPECT_TRUE(claimSingleInstance("TQIMPE_center"));
  EXPECT_TRUE(claimSingleInstance("TQIMPE_center"));  // we hold it already
  EXPECT_FALSE(claimInChild("TQIMPE_center"));        // another process is refused
  EXPECT_FALSE(claimInChild("any class"));            // the variable replaces the class name
  ::unsetenv("KELDAN_INSTANCE");
  // Without the variable the class name counts again. Nobody holds this one, so the child gets it
  // although this process still holds the earlier name.
  EXPECT_TRUE(claimInChild("keldan-other-class-" + std::to_string(::getpid())));
}

// A later start learns what the holder works on; without a holder there is nothing to learn.
TEST(SingleInstance, TheHolderTellsItsDescription) {
  const std::string name = "keldan-described-" + std::to_string(::getpid());
  std::string answer;
  // Runs a child that asks for the holder's description and collects what it prints. The exit code
  // is 0 with or without a holder, so only the text tells the two cases apart.
  const auto ask = [&answer, &name] {
    keldan::testing::ChildMode child("ask-instance", name);
    // The callback below appends, so text left from an earlier call would otherwise stay in front
    // of the new answer.
    answer.clear();
    RunOptions io;
    io.output = [&answer](const std::string& bytes) { answer += bytes; };
    return runAndWait(executablePath(), kShowHidden, io);
  };
  EXPECT_EQ(ask(), 0);
  EXPECT_EQ(answer, "");
  ASSERT_TRUE(claimSingleInstance(name, "/srv/工作区"));
  EXPECT_EQ(ask(), 0);
  EXPECT_EQ(answer, "/srv/工作区");
  EXPECT_EQ(ask(), 0);  // every later start is answered
  EXPECT_EQ(answer, "/srv/工作区");
}

TEST(Volume, NamesTheFileSystemAndKnowsTheAcceptedOnes) {
  std::string name;
  // On POSIX, Z: stands for the root folder, and the other drive letters tried in this test name
  // no volume.
  ASSERT_TRUE(volumeFsName("Z:\\", name));
  EXPECT_FALSE(name.empty());
  EXPECT_FALSE(volumeFsName("C:\\", name));
  keldan::testing::ScratchFolder memory("/dev/shm");
  // Where /dev/shm cannot take a folder, root() is empty and this part is left out.
  if (!memory.root().empty()) {
    ASSERT_TRUE(volumeFsName("Z:" + memory.root(), name));
    // The name comes back in upper case, which matters because the check below is case-sensitive:
    // "NTFS" is accepted, "ntfs" is not.
    EXPECT_EQ(name, "TMPFS");
  }
  struct Case {
    const char* name;
    bool accepted;
  } cases[] = {{"NTFS", true},  {"EXFAT", true},    {"EXT4", true},    {"XFS", true},
               {"BTRFS", true}, {"TMPFS", true},    {"OVERLAY", true}, {"FAT32", false},
               {"FAT", false},  {"ISO9660", false}, {"ntfs", false},   {"", false}};
  for (const auto& c : cases) EXPECT_EQ(isAcceptedFileSystem(c.name), c.accepted) << c.name;
  EXPECT_GT(volumeFreeBytes("Z:"), 0u);
  EXPECT_GT(volumeFreeBytes("Z:\\tmp\\kq9-not-there\\deeper"), 0u);  // the nearest existing folder
  EXPECT_EQ(volumeFreeBytes("Q:"), 0u);
}

TEST(SystemFacts, GiveSaneMachineFigures) {
  EXPECT_GE(processorCount(), 1u);
  MemoryFigures m = memoryFigures();
  EXPECT_GT(m.totalPhysical, 0u);
  EXPECT_LE(m.availablePhysical, m.totalPhysical);
  EXPECT_GE(m.totalPageFile, m.totalPhysical);
  EXPECT_LE(m.loadPercent, 100u);
  // Strictly greater, because a running process already occupies some of its address space.
  EXPECT_GT(m.totalVirtual, m.availableVirtual);
  EXPECT_FALSE(hostSystemName().empty());
  EXPECT_EQ(is64BitHost(), sizeof(void*) == 8);  // a 64-bit build runs on a 64-bit kernel here
#if defined(__x86_64__) || defined(__i386__)
  // Leaf 0 gives the highest basic leaf in eax and the first four letters of the vendor name in
  // ebx.
  CpuidRegisters vendor = cpuid(0);
  EXPECT_GT(vendor.eax, 0u);
  EXPECT_NE(vendor.ebx, 0u);
  uint64_t a = readTimeStampCounter();
  uint64_t b = readTimeStampCounter();
  EXPECT_GT(b, a);
#endif
}

TEST(SystemFacts, PriorityBoostPutsBothBackThreadFirst) {
  errno = 0;
  int before = ::getpriority(PRIO_PROCESS, 0);
  {
    // The inner block ends the boost before the last check, which therefore sees the priority its
    // destructor put back.
    PriorityBoost boost;
    // Raising the priority needs privilege, so -20, the highest, is expected only for root. Other
    // users still check the restoring.
    if (::geteuid() == 0) {
      EXPECT_EQ(::getpriority(PRIO_PROCESS, 0), -20);
    }
  }
  EXPECT_EQ(::getpriority(PRIO_PROCESS, 0), before);
}

TEST(Clock, CountsNanosecondsAndGivesUtc) {
  EXPECT_EQ(performanceFrequency(), 1000000000);
  int64_t a = performanceCounter();
  sleepMilliseconds(20);
  int64_t b = performanceCounter();
  // At 1000000000 counts a second, 20 ms are 20000000 counts. The upper limit of two seconds
  // leaves room for a loaded machine.
  EXPECT_GE(b - a, 20000000);
  EXPECT_LT(b - a, 2000000000);
  UtcTime t = utcNow();
  EXPECT_GE(t.year, 2024);
  EXPECT_TRUE(t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 && t.hour < 24);
  // "2026-03-04 05:06:07.089": the local time of a log line.
  const std::string stamp = localTimeStamp();
  // Stops the test on a wrong length, because substr below throws when its start lies beyond the
  // end of the string.
  ASSERT_EQ(stamp.size(), 23u) << stamp;
  EXPECT_EQ(stamp.find_first_not_of("0123456789-: ."), std::string::npos) << stamp;
  EXPECT_EQ(stamp.substr(4, 1) + stamp.substr(7, 1) + stamp.substr(10, 1) + stamp.substr(13, 1) +
                stamp.substr(16, 1) + stamp.substr(19, 1),
            "-- ::.");
}

TEST(Thread, RunsTheJobDetached) {
  std::atomic<bool> ran{false};
  startDetachedThread([&ran] { ran.store(true); });
  // A detached thread cannot be joined, so the flag is polled, 200 times 5 ms or about a second at
  // most.
  for (int i = 0; i < 200 && !ran.load(); ++i) sleepMilliseconds(5);
  EXPECT_TRUE(ran.load());
}

TEST(CodePage936, ConvertsBothWaysAndReplacesWhatItCannot) {
  // The byte strings are split after some escapes because \x takes in every hex digit that
  // follows: "\xC3DIRER" would swallow the D.
  struct Case {
    std::string utf8;
    std::string cp936;
  } cases[] = {
      {"abc\r\n", "abc\r\n"},
      {"中文", "\xD6\xD0\xCE\xC4"},
      {"欢迎使用DIRER",
       "\xBB\xB6\xD3\xAD\xCA\xB9\xD3\xC3"
       "DIRER"},
      {"捕获03PECORE已用时 ",
       "\xB2\xB6\xBB\xF1"
       "03PECORE"
       "\xD2\xD1\xD3\xC3\xCA\xB1 "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8ToCp936(c.utf8), c.cp936) << c.utf8;
    EXPECT_EQ(cp936ToUtf8(c.cp936), c.utf8) << c.utf8;
  }
  // The four UTF-8 bytes are one character and give a single question mark, not four.
  EXPECT_EQ(utf8ToCp936("a\xF0\x9F\x98\x80"
                        "b"),
            "a?b");  // no CP936 form
  EXPECT_EQ(cp936ToUtf8("a\xFF"
                        "b"),
            "a\xEF\xBF\xBD"
            "b");                                    // an invalid byte
  EXPECT_EQ(cp936ToUtf8("a\xD6"), "a\xEF\xBF\xBD");  // a cut double-byte pair
}

}  // namespace
}  // namespace keldan::platform
