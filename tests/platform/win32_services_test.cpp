// The Windows platform layer under test: processes (the command line exactly as built, exit
// codes, the system's cmd), attributes, the short form, volume facts, the code page 936
// round trips of Chinese names, the program's own arguments, the single-instance rule and the
// facts of the running Windows.
//
// The test program doubles as the outside tool: started with KELDAN_TEST_CHILD=record it writes
// its own wide command line (UTF-8) into KELDAN_TEST_OUT and exits with KELDAN_TEST_EXIT; with
// KELDAN_TEST_CHILD=claim it claims the single instance named KELDAN_TEST_OUT (exit 10 when it got
// it, 11 when another process holds it).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/instance.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/resources.h"
#include "platform/sysfacts.h"
#include "platform/volume.h"
#include "tests/platform/scratch_folder.h"

namespace keldan::platform {
namespace {

using keldan::testing::ScratchFolder;

std::string variable(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// The process's own command line as the system holds it, in UTF-8.
std::string ownCommandLine() {
  const wchar_t* line = ::GetCommandLineW();
  int n = ::WideCharToMultiByte(CP_UTF8, 0, line, -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(n > 0 ? n : 1), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, line, -1, utf8.data(), n, nullptr, nullptr);
  utf8.pop_back();
  return utf8;
}

const int kChildExit = [] {
  std::string mode = variable("KELDAN_TEST_CHILD");
  if (mode.empty()) return 0;
  std::string out = variable("KELDAN_TEST_OUT");
  if (mode == "claim") std::_Exit(claimSingleInstance(out) ? 10 : 11);
  std::ofstream(out, std::ios::binary) << ownCommandLine();
  std::_Exit(std::atoi(variable("KELDAN_TEST_EXIT").c_str()));
}();

// Sets the child's variables while the object lives.
class Child {
 public:
  Child(const std::string& mode, const std::string& out, int exitCode = 0) {
    ::SetEnvironmentVariableA("KELDAN_TEST_CHILD", mode.c_str());
    ::SetEnvironmentVariableA("KELDAN_TEST_OUT", out.c_str());
    ::SetEnvironmentVariableA("KELDAN_TEST_EXIT", std::to_string(exitCode).c_str());
  }
  ~Child() { ::SetEnvironmentVariableA("KELDAN_TEST_CHILD", nullptr); }
};

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

TEST(Win32Process, PassesTheCommandLineExactlyAsBuiltAndGivesTheExitCode) {
  ScratchFolder dir;
  const std::string out = dir.host("line.txt");
  Child child("record", out, 7);
  // Odd spacing, quotes and a trailing backslash travel untouched: nothing is re-quoted.
  const std::string line = quoted(executablePath()) + "  /capture \"C:\\a b\\\"  x\\ 中文\\";
  EXPECT_EQ(runAndWait(line, kShowHidden), 7);
  EXPECT_EQ(dir.read("line.txt"), line);
}

TEST(Win32Process, StartsWithoutWaitingAndFailsForAMissingProgram) {
  ScratchFolder dir;
  Child child("record", dir.host("detached.txt"));
  const std::string line = quoted(executablePath()) + " detached";
  ASSERT_TRUE(startDetached(line, kShowNormal));
  for (int i = 0; i < 200 && dir.read("detached.txt").empty(); ++i) ::Sleep(50);
  EXPECT_EQ(dir.read("detached.txt"), line);
  EXPECT_EQ(runAndWait(quoted(dir.win("no-such-program.exe")), kShowHidden), -1);
  EXPECT_FALSE(startDetached(quoted(dir.win("no-such-program.exe")), kShowHidden));
}

TEST(Win32Process, RunsTheSystemsCmd) {
  ScratchFolder dir;
  dir.write("Q I M/sub/f.txt", "f");
  EXPECT_EQ(runAndWait("cmd /c exit 5", kShowHidden), 5);
  EXPECT_EQ(runAndWait("cmd /c RD /S /Q " + quoted(dir.win("Q I M") + "\\"), kShowHidden), 0);
  EXPECT_FALSE(dir.exists("Q I M"));
  EXPECT_EQ(runAndWait("cmd /c echo 中文>" + quoted(dir.win("echo.txt")), kShowHidden), 0);
  EXPECT_EQ(cp936ToUtf8(dir.read("echo.txt")), "中文\r\n");  // the console's code page is 936
}

TEST(Win32Files, KeepsAttributesAndRefusesToDeleteReadOnlyFiles) {
  ScratchFolder dir;
  dir.write("NTLDR", "loader");
  const std::string file = dir.win("NTLDR");
  ASSERT_TRUE(setAttributes(file, kAttrHidden | kAttrSystem | kAttrReadOnly));
  EXPECT_EQ(getAttributes(file) & 0x7u, kAttrHidden | kAttrSystem | kAttrReadOnly);
  EXPECT_FALSE(deleteFile(file));
  ASSERT_TRUE(setAttributes(file, kAttrNormal));
  EXPECT_EQ(getAttributes(file) & 0x7u, 0u);
  EXPECT_TRUE(deleteFile(file));
  EXPECT_EQ(getAttributes(file), 0u);
}

TEST(Win32Files, CopiesWithoutOverwriteMovesWithoutReplaceAndSizesTrees) {
  ScratchFolder dir;
  dir.write("a.bin", std::string(1000, 'a'));
  dir.write("b.bin", "b");
  dir.write("tree/x/y.bin", std::string(24, 'y'));
  EXPECT_FALSE(copyFileNoOverwrite(dir.win("a.bin"), dir.win("b.bin")));
  EXPECT_TRUE(copyFileNoOverwrite(dir.win("a.bin"), dir.win("tree/c.bin")));
  EXPECT_FALSE(moveFilePlain(dir.win("a.bin"), dir.win("b.bin")));
  EXPECT_EQ(dir.read("b.bin"), "b");
  EXPECT_EQ(folderTreeSize(dir.win("tree")), 1024u);
  EXPECT_TRUE(removeFolderTree(dir.win("tree")));
  EXPECT_FALSE(dir.exists("tree"));
  EXPECT_TRUE(createFolders(dir.win("new\\deep\\er\\")));
  EXPECT_TRUE(folderExists(dir.win("new\\deep\\er")));
}

TEST(Win32Paths, ChineseNamesRoundTripThroughTheWideCalls) {
  ScratchFolder dir;
  const std::string name = dir.win("中文目录\\启动.INI");
  ASSERT_TRUE(createFolders(dir.win("中文目录")));
  ASSERT_TRUE(writeFileBytes(name, utf8ToCp936("正在启动")));
  EXPECT_TRUE(fileExists(name));
  std::string bytes;
  ASSERT_TRUE(readFileBytes(name, bytes));
  EXPECT_EQ(cp936ToUtf8(bytes), "正在启动");
  EXPECT_EQ(longPathName(name), name);
  EXPECT_FALSE(shortPathName(name).empty());
  EXPECT_EQ(shellMoveOperation(dir.win("中文目录"), dir.win("新目录")), 0);
  EXPECT_TRUE(fileExists(dir.win("新目录\\启动.INI")));
}

TEST(Win32Paths, ShortFormKeepsTheTrailingBackslashAndFailsForMissingPaths) {
  ScratchFolder dir;
  dir.mkdir("Program Files Long Name");
  const std::string shortForm = shortPathName(dir.win("Program Files Long Name") + "\\");
  ASSERT_FALSE(shortForm.empty());
  EXPECT_EQ(shortForm.back(), '\\');
  EXPECT_EQ(shortForm.find(' '), std::string::npos);
  EXPECT_EQ(shortPathName(dir.win("missing")), "");
  EXPECT_EQ(windowsFolder(), "C:\\WINDOWS");
  EXPECT_EQ(executablePath().substr(executablePath().size() - 4), ".exe");
  EXPECT_EQ(currentFolder().back() == '\\', currentFolder().size() == 3);
}

// What must recreate an entry under its own name (the restore journal) keeps this form: a
// component given in another letter case takes the entry's own spelling, a short alias stays
// short (the program works on the short form of its folder), the missing rest stays as given.
TEST(Win32Paths, SpelledOnDiskTakesEachEntrysOwnCase) {
  ScratchFolder dir;
  dir.write("Core/SYSTEM32/BOOTPART.SYS");
  dir.mkdir("Program Files Long Name");
  const std::string base = spelledOnDisk(dir.win());
  ASSERT_FALSE(base.empty());
  EXPECT_EQ(spelledOnDisk(base + "\\core\\system32\\BOOTPART.sys"),
            base + "\\Core\\SYSTEM32\\BOOTPART.SYS");
  EXPECT_EQ(spelledOnDisk(base + "\\CORE\\new\\Name.txt"), base + "\\Core\\new\\Name.txt");
  EXPECT_EQ(spelledOnDisk(base + "\\core\\"), base + "\\Core\\");
  const std::string shortForm = shortPathName(dir.win("Program Files Long Name"));
  ASSERT_FALSE(shortForm.empty());
  const std::string spelled = spelledOnDisk(shortForm + "\\x.txt");
  EXPECT_NE(spelled.find('~'), std::string::npos) << spelled;
  EXPECT_EQ(spelled.find("Program Files Long Name"), std::string::npos) << spelled;
}

TEST(Win32CodePage, ReplacesWhatCannotBeConverted) {
  EXPECT_EQ(utf8ToCp936("中文"), "\xD6\xD0\xCE\xC4");
  EXPECT_EQ(utf8ToCp936("a\xE2\x82\xAC"), "a\x80");  // the euro sign is 0x80 in CP936
  EXPECT_EQ(utf8ToCp936("\xF0\x9F\x98\x80"), "?");
  EXPECT_EQ(cp936ToUtf8("\xD6\xD0x"), "中x");
  EXPECT_EQ(cp936ToUtf8("\xD6"), "\xEF\xBF\xBD");  // a lead byte without its trail byte
}

TEST(Win32Volume, NamesTheFileSystemAndCountsFreeSpace) {
  std::string name;
  ASSERT_TRUE(volumeFsName("C:\\", name));
  EXPECT_TRUE(isAcceptedFileSystem(name)) << name;
  EXPECT_FALSE(isAcceptedFileSystem("FAT32"));
  EXPECT_GT(volumeFreeBytes("C:"), 0u);
  EXPECT_EQ(volumeFreeBytes("Q:\\"), 0u);
  EXPECT_FALSE(volumeFsName("Q:\\", name));
}

TEST(Win32Instance, OneProcessPerName) {
  ::SetEnvironmentVariableA("KELDAN_INSTANCE", nullptr);  // these names, not the override
  _putenv("KELDAN_INSTANCE=");
  ASSERT_TRUE(claimSingleInstance("keldan-win32-test-instance"));
  EXPECT_TRUE(claimSingleInstance("keldan-win32-test-instance"));  // this process holds it
  Child held("claim", "keldan-win32-test-instance");
  EXPECT_EQ(runAndWait(quoted(executablePath()), kShowHidden), 11);
  Child free("claim", "keldan-win32-test-other");
  EXPECT_EQ(runAndWait(quoted(executablePath()), kShowHidden), 10);
}

TEST(Win32SysFacts, ReadsTheRunningWindows) {
  WindowsVersionRecord record;
  ASSERT_TRUE(windowsVersionRecord(record));
  EXPECT_GE(record.majorVersion, 5u);
  EXPECT_EQ(record.platformId, 2u);  // VER_PLATFORM_WIN32_NT
  std::string edition;
  EXPECT_NE(readEditionId(edition), RegistryRead::KeyMissing);
  EXPECT_GE(processorCount(), 1u);
  MemoryFigures memory = memoryFigures();
  EXPECT_GT(memory.totalPhysical, 0u);
  EXPECT_LE(memory.availablePhysical, memory.totalPhysical);
  EXPECT_GT(performanceFrequency(), 0);
}

TEST(Win32Arguments, TakesTheWideCommandLine) {
  std::vector<std::string> args = programArguments(0, nullptr);
  std::vector<std::string> split = splitCommandLine(ownCommandLine());
  ASSERT_FALSE(split.empty());
  EXPECT_EQ(args, std::vector<std::string>(split.begin() + 1, split.end()));
}

TEST(Win32Resources, FindsNothingUnderAnUnknownName) {
  EXPECT_FALSE(programResource("NO-SUCH-RESOURCE").has_value());
}

}  // namespace
}  // namespace keldan::platform
