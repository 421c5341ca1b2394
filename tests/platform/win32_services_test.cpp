// The Windows platform layer under test: processes (the command line exactly as built, exit
// codes, the system's cmd), attributes, the short form, volume facts, the code page 936
// round trips of Chinese names, the program's own arguments, the single-instance rule and the
// facts of the running Windows.
//
// The test program doubles as the outside tool: started with KELDAN_TEST_CHILD=record it writes
// its own wide command line (UTF-8) into KELDAN_TEST_OUT and exits with KELDAN_TEST_EXIT; with
// KELDAN_TEST_CHILD=claim it claims the single instance named KELDAN_TEST_OUT (exit 10 when it got
// it, 11 when another process holds it); with KELDAN_TEST_CHILD=linger it writes its process id
// into KELDAN_TEST_OUT and waits a minute (a program that a tool started and left running); with
// KELDAN_TEST_CHILD=say it writes "said" on standard output and "warned" on standard error.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/failure_log.h"
#include "platform/files.h"
#include "platform/instance.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/resources.h"
#include "platform/stop_request.h"
#include "platform/sysfacts.h"
#include "platform/volume.h"
#include "platform/win32/short_names.h"
#include "platform/win32/wide.h"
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
  if (mode == "linger") {
    std::ofstream(out, std::ios::binary) << ::GetCurrentProcessId();
    ::Sleep(60000);
    std::_Exit(0);
  }
  if (mode == "say") {
    DWORD done = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), "said\n", 5, &done, nullptr);
    ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), "warned\n", 7, &done, nullptr);
    std::_Exit(0);
  }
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

std::wstring toWideForTest(const std::string& utf8) {
  const int n =
      ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

// A file held open without sharing, as an antivirus scan or an Explorer preview holds it, until
// letGoAfter's pause is over (or the object goes).
class HeldEntry {
 public:
  explicit HeldEntry(const std::string& path)
      : handle_(::CreateFileW(toWideForTest(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr)) {}
  ~HeldEntry() {
    if (releaser_.joinable()) releaser_.join();
    letGo();
  }
  HeldEntry(const HeldEntry&) = delete;
  HeldEntry& operator=(const HeldEntry&) = delete;
  bool held() const { return handle_ != INVALID_HANDLE_VALUE; }
  void letGoAfter(DWORD ms) {
    releaser_ = std::thread([this, ms] {
      ::Sleep(ms);
      letGo();
    });
  }

 private:
  void letGo() {
    HANDLE h = handle_.exchange(INVALID_HANDLE_VALUE);
    if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
  }
  std::atomic<HANDLE> handle_;
  std::thread releaser_;
};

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

// Stopping a run ends the whole tree of the tool it waits for: "cmd /c" and what cmd started (as
// "cmd /c Cacls ... /t" leaves cacls running when only cmd is ended).
TEST(Win32Process, StopRequestEndsTheToolWithEverythingItStarted) {
  ScratchFolder dir;
  Child child("linger", dir.host("pid.txt"));
  std::thread stopper([&] {
    for (int i = 0; i < 600 && dir.read("pid.txt").empty(); ++i) ::Sleep(50);
    requestStop(kStopExitInterrupt);
  });
  EXPECT_NE(runAndWait("cmd /c " + quoted(executablePath()), kShowHidden), 0);
  stopper.join();
  clearStopRequest();
  const DWORD pid = static_cast<DWORD>(std::stoul("0" + dir.read("pid.txt")));
  ASSERT_NE(pid, 0u);
  HANDLE grandchild = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
  if (grandchild != nullptr) {
    EXPECT_EQ(::WaitForSingleObject(grandchild, 5000), WAIT_OBJECT_0) << "the tool's child runs on";
    ::CloseHandle(grandchild);
  }
}

// The sibling program of a hand-off lies outside the tool's job: a stop ends the program it waits
// for, never what that program started.
TEST(Win32Process, StopRequestLeavesWhatTheSiblingProgramStarted) {
  ScratchFolder dir;
  Child child("linger", dir.host("pid.txt"));
  std::thread stopper([&] {
    for (int i = 0; i < 600 && dir.read("pid.txt").empty(); ++i) ::Sleep(50);
    requestStop(kStopExitInterrupt);
  });
  RunOptions sibling;
  sibling.role = ChildRole::Sibling;
  EXPECT_NE(runAndWait("cmd /c " + quoted(executablePath()), kShowHidden, sibling), 0);
  stopper.join();
  clearStopRequest();
  const DWORD pid = static_cast<DWORD>(std::stoul("0" + dir.read("pid.txt")));
  HANDLE grandchild = ::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
  ASSERT_NE(grandchild, nullptr);
  EXPECT_EQ(::WaitForSingleObject(grandchild, 500), static_cast<DWORD>(WAIT_TIMEOUT));
  ::TerminateProcess(grandchild, 0);
  ::CloseHandle(grandchild);
}

// The tools' output reaches the log: a file named by the caller, or this program's own standard
// output when it is a file (a headless run's log), never a console of the tool's own.
TEST(Win32Process, ToolOutputGoesToTheLogFile) {
  ScratchFolder dir;
  Child child("say", "");
  RunOptions toFile;
  toFile.outputFile = dir.win("named.log");
  EXPECT_EQ(runAndWait(quoted(executablePath()), kShowHidden, toFile), 0);
  EXPECT_EQ(runAndWait("cmd /c echo 中文", kShowHidden, toFile), 0);
  EXPECT_EQ(dir.read("named.log"), "said\nwarned\n" + utf8ToCp936("中文") + "\r\n");

  HANDLE log = ::CreateFileW(toWideForTest(dir.win("own.log")).c_str(), FILE_APPEND_DATA,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(log, INVALID_HANDLE_VALUE);
  const HANDLE savedOut = ::GetStdHandle(STD_OUTPUT_HANDLE);
  const HANDLE savedErr = ::GetStdHandle(STD_ERROR_HANDLE);
  ::SetStdHandle(STD_OUTPUT_HANDLE, log);
  ::SetStdHandle(STD_ERROR_HANDLE, log);
  const int code = runAndWait(quoted(executablePath()), kShowHidden);
  ASSERT_TRUE(startDetached("cmd /c echo detached", kShowHidden));
  ::SetStdHandle(STD_OUTPUT_HANDLE, savedOut);
  ::SetStdHandle(STD_ERROR_HANDLE, savedErr);
  EXPECT_EQ(code, 0);
  for (int i = 0; i < 100 && dir.read("own.log").find("detached") == std::string::npos; ++i)
    ::Sleep(50);
  ::CloseHandle(log);
  EXPECT_EQ(dir.read("own.log"), "said\nwarned\ndetached\r\n");
}

// A freshly written tool that another program holds for a moment (an antivirus scan) starts once
// it is let go.
TEST(Win32Process, FreshToolHeldForAMomentStarts) {
  ScratchFolder dir;
  const std::string tool = dir.win("fresh-tool.exe");
  ASSERT_TRUE(
      ::CopyFileW(toWideForTest(executablePath()).c_str(), toWideForTest(tool).c_str(), TRUE));
  HeldEntry held(tool);
  held.letGoAfter(700);
  Child child("record", dir.host("line.txt"), 4);
  EXPECT_EQ(runAndWait(quoted(tool), kShowHidden), 4);
}

// A file that another program holds for a moment (an antivirus scan, the indexer, an Explorer
// preview): the moves, deletes and renames wait for it, a few seconds at most, instead of failing
// at once.
TEST(Win32HeldFiles, CallsWaitForAFileHeldForAMoment) {
  struct Case {
    const char* what;
    std::function<bool(const ScratchFolder&)> call;
  } cases[] = {
      {"delete", [](const ScratchFolder& d) { return deleteFile(d.win("f/held.txt")); }},
      {"shell move",
       [](const ScratchFolder& d) {
         return shellMoveOperation(d.win("f/held.txt"), d.win("g/moved.txt")) == 0;
       }},
      {"plain move",
       [](const ScratchFolder& d) { return moveFilePlain(d.win("f/held.txt"), d.win("m.txt")); }},
      {"replacing write",
       [](const ScratchFolder& d) { return writeFileBytes(d.win("f/held.txt"), "new"); }},
      {"tree removal", [](const ScratchFolder& d) { return removeFolderTree(d.win("f")); }},
  };
  for (const Case& c : cases) {
    ScratchFolder dir;
    dir.write("f/held.txt", "held");
    HeldEntry held(dir.win("f/held.txt"));
    ASSERT_TRUE(held.held()) << c.what;
    held.letGoAfter(600);
    const DWORD start = ::GetTickCount();
    EXPECT_TRUE(c.call(dir)) << c.what;
    EXPECT_GE(::GetTickCount() - start, 400u) << c.what << ": the file was not held";
  }
}

// Held for longer than the wait: the call fails, and the failure log gets the path and the
// system's reason even where the caller goes on without a word.
TEST(Win32HeldFiles, FileHeldLongerFailsWithItsPathAndReasonInTheFailureLog) {
  ScratchFolder dir;
  dir.write("held.txt", "held");
  std::vector<std::string> lines;
  setFailureLog([&](const std::string& line) { lines.push_back(line); });
  {
    HeldEntry held(dir.win("held.txt"));
    ASSERT_TRUE(held.held());
    EXPECT_FALSE(deleteFile(dir.win("held.txt")));
    EXPECT_NE(shellMoveOperation(dir.win("held.txt"), dir.win("moved.txt")), 0);
  }
  setFailureLog(nullptr);
  const std::string reason = systemMessage(ERROR_SHARING_VIOLATION);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "keldan: cannot delete " + dir.win("held.txt") + ": " + reason,
                       "keldan: cannot move " + dir.win("held.txt") + " to " +
                           dir.win("moved.txt") + ": " + reason}));
  EXPECT_EQ(dir.read("held.txt"), "held");
  // What a call expects to meet is no failure: nothing there, a target already there.
  lines.clear();
  setFailureLog([&](const std::string& line) { lines.push_back(line); });
  EXPECT_FALSE(deleteFile(dir.win("missing.txt")));
  EXPECT_NE(shellMoveOperation(dir.win("missing.txt"), dir.win("x.txt")), 0);
  dir.write("other.txt");
  EXPECT_FALSE(moveFilePlain(dir.win("held.txt"), dir.win("other.txt")));
  EXPECT_FALSE(copyFileNoOverwrite(dir.win("held.txt"), dir.win("other.txt")));
  setFailureLog(nullptr);
  EXPECT_TRUE(lines.empty()) << lines.front();
}

// A merge whose source folder is read-only moves its content and removes it: a success.
TEST(Win32Files, MergeOfAReadOnlyFolderSucceeds) {
  ScratchFolder dir;
  dir.write("from/CORE/a.txt", "new a");
  dir.write("to/CORE/a.txt", "old a");
  dir.write("to/CORE/b.txt", "b");
  ASSERT_TRUE(setAttributes(dir.win("from/CORE"), FILE_ATTRIBUTE_DIRECTORY | kAttrReadOnly));
  EXPECT_EQ(shellMoveOperation(dir.win("from/CORE"), dir.win("to")), 0);
  EXPECT_FALSE(dir.exists("from/CORE"));
  EXPECT_EQ(dir.read("to/CORE/a.txt"), "new a");
  EXPECT_EQ(dir.read("to/CORE/b.txt"), "b");
}

// A folder bound for another volume (C: to Z: here) is copied and removed; one within a volume
// is renamed.
TEST(Win32Files, FolderMovesToAnotherVolume) {
  ScratchFolder c, z("Z:\\tmp");
  ASSERT_FALSE(z.root().empty());
  c.write("QIM/sub/f.txt", "f");
  c.write("QIM/g.txt", "g");
  EXPECT_EQ(shellMoveOperation(c.win("QIM"), z.win("QIM")), 0);
  EXPECT_FALSE(c.exists("QIM"));
  EXPECT_EQ(z.read("QIM/sub/f.txt"), "f");
  EXPECT_EQ(z.read("QIM/g.txt"), "g");
  EXPECT_EQ(shellMoveOperation(z.win("QIM"), c.win("")), 0);
  EXPECT_EQ(c.read("QIM/sub/f.txt"), "f");
}

// Paths longer than MAX_PATH (260) work in every call: the long-path form where needed.
TEST(Win32Files, PathsOfAnyLength) {
  ScratchFolder dir;
  std::string deep;
  while (deep.size() < 300) deep += "a-long-folder-name-" + std::to_string(deep.size()) + "\\";
  const std::string folder = dir.win(deep);
  ASSERT_GT(folder.size(), 300u);
  EXPECT_TRUE(fitsPathLimit(folder + "file.bin"));
  ASSERT_TRUE(createFolders(folder));
  EXPECT_TRUE(folderExists(folder));
  ASSERT_TRUE(writeFileBytes(folder + "file.bin", "bytes"));
  EXPECT_TRUE(fileExists(folder + "file.bin"));
  std::string bytes;
  ASSERT_TRUE(readFileBytes(folder + "file.bin", bytes));
  EXPECT_EQ(bytes, "bytes");
  EXPECT_TRUE(appendFileDurable(folder + "file.bin", "+"));
  EXPECT_TRUE(setAttributes(folder + "file.bin", kAttrHidden));
  EXPECT_EQ(getAttributes(folder + "file.bin") & kAttrHidden, kAttrHidden);
  EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"file.bin"});
  EXPECT_EQ(folderTreeSize(dir.win("a-long-folder-name-0")), 6u);
  EXPECT_TRUE(copyFileNoOverwrite(folder + "file.bin", folder + "copy.bin"));
  EXPECT_TRUE(moveFilePlain(folder + "copy.bin", folder + "renamed.bin"));
  EXPECT_EQ(shellMoveOperation(folder + "renamed.bin", folder + "sub\\moved.bin"), 0);
  EXPECT_TRUE(deleteFile(folder + "sub\\moved.bin"));
  EXPECT_TRUE(removeEmptyFolder(folder + "sub"));
  EXPECT_TRUE(removeFolderTree(dir.win("a-long-folder-name-0")));
  EXPECT_FALSE(pathExists(dir.win("a-long-folder-name-0")));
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

// A volume that keeps no 8.3 names (every exFAT volume, NTFS with their creation turned off) gives
// the long path back from the system's lookup: a folder with a blank then has no usable short
// form, and start-up refuses it with the path message, as on Linux.
TEST(Win32Paths, ShortFormWithoutShortNamesIsRefusedWhereItWouldBreakCommandLines) {
  const ShortNameLookup noShortNames = [](const std::wstring& path) { return path; };
  struct Case {
    const char* path;
    const char* shortForm;
  } cases[] = {
      {"D:\\PE Kit\\", ""},
      {"D:\\PE Kit", ""},
      {"D:\\a&b\\", ""},
      {"D:\\100%\\", ""},
      {"D:\\PEKIT\\", "D:\\PEKIT\\"},
      {"D:\\中文目录\\", "D:\\中文目录\\"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(usableShortForm(c.path, noShortNames), c.shortForm) << c.path;
  // A volume with 8.3 names: the system's answer, with the argument's trailing backslash.
  const ShortNameLookup eightDotThree = [](const std::wstring&) { return L"D:\\PEKIT~1"; };
  EXPECT_EQ(usableShortForm("D:\\PE Kit\\", eightDotThree), "D:\\PEKIT~1\\");
  EXPECT_EQ(usableShortForm("D:\\PE Kit", eightDotThree), "D:\\PEKIT~1");
  EXPECT_EQ(usableShortForm("D:\\PE Kit", [](const std::wstring&) { return L""; }), "");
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
