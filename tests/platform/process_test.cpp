// Starting programs: the C runtime splitting of command lines, program lookup, exit codes, the
// cmd built-ins, whole long command lines and the detached start.
#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/paths.h"
#include "tests/platform/child_mode.h"
#include "tests/platform/scratch_folder.h"

namespace keldan::platform {
namespace {

using keldan::testing::ChildMode;
using keldan::testing::ScratchFolder;
using Args = std::vector<std::string>;

TEST(SplitCommandLine, FollowsTheCRuntimeRules) {
  struct Case {
    const char* line;
    Args args;
  } cases[] = {
      {"prog a b", {"prog", "a", "b"}},
      {"  prog   a\tb  ", {"prog", "a", "b"}},
      {"\"C:\\Program Files\\x.exe\" a", {"C:\\Program Files\\x.exe", "a"}},
      {"C:\\dir\\\"quoted part\"\\x.exe a", {"C:\\dir\\quoted part\\x.exe", "a"}},
      {"prog \"a b\" c", {"prog", "a b", "c"}},
      {"prog a\\\\b", {"prog", "a\\\\b"}},  // backslashes not before a quote stand
      {"prog \"D:\\W\\QIMPETEMP\\\"", {"prog", "D:\\W\\QIMPETEMP\""}},  // \" is a literal quote
      {"prog a\\\\\"b c\"", {"prog", "a\\b c"}},  // 2n backslashes: n, and the quote groups
      {"prog a\\\\\\\"b", {"prog", "a\\\"b"}},    // 2n+1: n and a literal quote
      {"prog \"a\"\"b\"", {"prog", "a\"b"}},      // doubled quote inside a group
      {"prog \"\" x", {"prog", "", "x"}},         // empty argument
      {"prog a\"b c\"d", {"prog", "ab cd"}},
      {"prog \"unterminated arg", {"prog", "unterminated arg"}},
      {"", {}},
      {"imagex /capture Z:\\W\\03PECORE Z:\\W\\MYCD\\AXPE\\03PE.WIM \"QIM03PE\" /boot /compress maximum",
       {"imagex", "/capture", "Z:\\W\\03PECORE", "Z:\\W\\MYCD\\AXPE\\03PE.WIM", "QIM03PE", "/boot",
        "/compress", "maximum"}},
  };
  for (const auto& c : cases) EXPECT_EQ(splitCommandLine(c.line), c.args) << c.line;
}

TEST(RunAndWait, PassesArgumentsAndTheExitCode) {
  ScratchFolder dir;
  ChildMode child("record", dir.host("args.txt"), 7);
  EXPECT_EQ(runAndWait(executablePath() + " one \"two words\" th\\\"ree", kShowHidden), 7);
  EXPECT_EQ(dir.read("args.txt"), "one\ntwo words\nth\"ree\n");
}

// Where a tool's output goes is the caller's: a file, appended to, for the program and for cmd's
// built-ins alike; started without waiting too.
TEST(RunAndWait, SendsTheOutputToTheFileTheCallerNames) {
  ScratchFolder dir;
  dir.write("tools.log", "earlier\n");
  ChildMode child("echo");
  RunOptions options;
  options.outputFile = dir.win("tools.log");
  EXPECT_EQ(runAndWait(executablePath() + " said", kShowHidden, options), 0);
  ASSERT_TRUE(startDetached(executablePath() + " detached", kShowHidden, dir.win("tools.log")));
  for (int i = 0; i < 200 && dir.read("tools.log").find("detached") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(dir.read("tools.log"), "earlier\nsaid\ndetached\n");
}

// A tool gets the environment entries it is given; its standard output and error reach the
// caller as they come, and the caller's ticks run while it waits.
TEST(RunAndWait, TheChildsEnvironmentOutputAndTicks) {
  ChildMode child("variable", "KELDAN_TEST_VALUE");
  ::setenv("KELDAN_TEST_VALUE", "from the parent", 1);
  std::string output;
  RunOptions io;
  io.environment = {{"KELDAN_TEST_VALUE", "for the child"}};
  io.output = [&output](const std::string& bytes) { output += bytes; };
  EXPECT_EQ(runAndWait(executablePath(), kShowHidden, io), 0);
  EXPECT_EQ(output, "for the child\non standard error\n");
  // The parent's own value stays; without entries the child sees it.
  EXPECT_STREQ(std::getenv("KELDAN_TEST_VALUE"), "from the parent");
  output.clear();
  RunOptions outputOnly;
  outputOnly.output = io.output;
  EXPECT_EQ(runAndWait(executablePath(), kShowHidden, outputOnly), 0);
  EXPECT_EQ(output, "from the parent\non standard error\n");
  ::unsetenv("KELDAN_TEST_VALUE");

  // The cmd interpreter's children get them too, and its own messages are output.
  output.clear();
  EXPECT_EQ(runAndWait("cmd /c RD /S /Q \"Z:\\no\\such\\folder\"", kShowHidden, io), 2);
  EXPECT_EQ(output, "The system cannot find the file specified.\n");

  ScratchFolder dir;
  ChildMode waiting("outlive", dir.host("alive.txt"));
  ::setenv("KELDAN_TEST_WAIT_MS", "400", 1);
  int ticks = 0;
  RunOptions ticking;
  ticking.tick = [&ticks] { ++ticks; };
  EXPECT_EQ(runAndWait(executablePath(), kShowHidden, ticking), 0);
  EXPECT_GE(ticks, 2);
}

TEST(RunAndWait, RunsALongCommandLineWhole) {
  ScratchFolder dir;
  ChildMode child("record", dir.host("args.txt"));
  std::string exe = executablePath();
  std::string line = exe;
  std::string expected;
  for (int i = 0; line.size() < 600; ++i) {
    std::string word = "argument" + std::to_string(i);
    line += " " + word;
    expected += word + "\n";
  }
  ASSERT_GE(line.size(), 600u);
  EXPECT_EQ(runAndWait(line, kShowHidden), 0);
  EXPECT_EQ(dir.read("args.txt"), expected);
  // Far beyond the 512 characters the Windows build's buffer holds.
  std::string big(20000, 'x');
  EXPECT_EQ(runAndWait(exe + " " + big, kShowHidden), 0);
  EXPECT_EQ(dir.read("args.txt"), big + "\n");
}

TEST(RunAndWait, GivesMinusOneWhenNothingCanStart) {
  ScratchFolder dir;
  dir.write("notaprogram.exe", "plain text, no program");
  ::chmod(dir.host("notaprogram.exe").c_str(), 0755);
  EXPECT_EQ(runAndWait("kq9-no-such-program-anywhere arg", kShowHidden), -1);
  EXPECT_EQ(runAndWait(dir.win("missing.exe") + " arg", kShowHidden), -1);
  EXPECT_EQ(runAndWait(dir.win("notaprogram.exe"), kShowHidden), -1);
  EXPECT_EQ(runAndWait("   ", kShowHidden), -1);
  EXPECT_FALSE(startDetached("kq9-no-such-program-anywhere", kShowHidden));
}

TEST(RunAndWait, FindsBareNamesIgnoringCaseAndAddingExe) {
  ScratchFolder dir;
  dir.write("bin/Fake-Tool.EXE", "#!/bin/sh\nexit 5\n");
  ::chmod(dir.host("bin/Fake-Tool.EXE").c_str(), 0755);
  dir.write("cwd/Local-Tool.exe", "#!/bin/sh\nexit 6\n");
  ::chmod(dir.host("cwd/Local-Tool.exe").c_str(), 0755);
  std::string oldPath = std::getenv("PATH");
  ::setenv("PATH", (dir.host("bin") + ":" + oldPath).c_str(), 1);
  std::string before = currentFolder();
  ASSERT_TRUE(setCurrentFolder(dir.win("cwd")));
  EXPECT_EQ(runAndWait("fake-tool", kShowHidden), 5);  // PATH, ".exe" added, case ignored
  EXPECT_EQ(runAndWait("FAKE-TOOL.exe", kShowHidden), 5);
  EXPECT_EQ(runAndWait("local-tool", kShowHidden), 6);                   // the current folder
  EXPECT_EQ(runAndWait(dir.win("BIN\\fake-tool.exe"), kShowHidden), 5);  // a Windows path
  EXPECT_EQ(runAndWait("sh -c \"exit 9\"", kShowHidden), 9);             // a host program
  setCurrentFolder(before);
  ::setenv("PATH", oldPath.c_str(), 1);
}

TEST(RunAndWait, ReportsAKilledChildAsNonZero) {
  EXPECT_EQ(runAndWait("sh -c \"kill -9 $$\"", kShowHidden), 128 + SIGKILL);
}

TEST(CmdBuiltins, RemoveAFolderTreeWithOrWithoutTrailingBackslash) {
  ScratchFolder dir;
  for (const char* name : {"QIMPETEMP", "direrNT6Xcd2"}) {
    dir.write(std::string(name) + "/a/b/c.txt");
    dir.write(std::string(name) + "/ro.bin");
    ::chmod(dir.host(std::string(name) + "/ro.bin").c_str(), 0444);
  }
  EXPECT_EQ(runAndWait("cmd /c RD /S /Q \"" + dir.win() + "\\QIMPETEMP\\\"", kShowHidden), 0);
  EXPECT_FALSE(dir.exists("QIMPETEMP"));
  EXPECT_EQ(runAndWait("CMD /C rd /s /q \"" + dir.win() + "\\direrNT6Xcd2\"", kShowHidden), 0);
  EXPECT_FALSE(dir.exists("direrNT6Xcd2"));
  EXPECT_EQ(runAndWait("cmd /c RD /S /Q \"" + dir.win() + "\\QIMPETEMP\"", kShowHidden),
            2);  // gone
  EXPECT_TRUE(dir.isDir(""));
}

TEST(CmdBuiltins, RedirectProgramOutputToAFile) {
  ScratchFolder dir;
  ChildMode child("echo");
  std::string line = "Cmd /c " + executablePath() + " \"" + dir.win("03PECORE") + "\" >\"" +
                     dir.win("Cacls.TXT") + "\"";
  EXPECT_EQ(runAndWait(line, kShowHidden), 0);
  EXPECT_EQ(dir.read("Cacls.TXT"), dir.win("03PECORE") + "\n");
}

TEST(CmdBuiltins, RefuseEverythingElseWithExitOne) {
  ScratchFolder dir;
  EXPECT_EQ(runAndWait("cmd /c copy a b", kShowHidden), 1);
  EXPECT_EQ(runAndWait("cmd /k RD /S /Q \"" + dir.win() + "\"", kShowHidden), 1);
  EXPECT_EQ(runAndWait("cmd /c kq9-no-such-program >\"" + dir.win("out.txt") + "\"", kShowHidden),
            1);
  EXPECT_TRUE(dir.isDir(""));
}

TEST(StartDetached, ChildOutlivesTheCallAndIsNotOurChild) {
  ScratchFolder dir;
  ChildMode child("outlive", dir.host("alive.txt"));
  ::setenv("KELDAN_TEST_WAIT_MS", "300", 1);
  auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(startDetached(executablePath() + " x", kShowNormal));
  EXPECT_LT(std::chrono::steady_clock::now() - start,
            std::chrono::milliseconds(250));  // did not wait
  EXPECT_FALSE(dir.exists("alive.txt"));
  for (int i = 0; i < 100 && dir.read("alive.txt").empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::string text = dir.read("alive.txt");
  ASSERT_EQ(text.rfind("alive ", 0), 0u) << text;
  EXPECT_NE(std::stoi(text.substr(6)), ::getpid());  // re-parented away from us
}

TEST(StartDetached, RunsTheCmdBuiltinsToo) {
  ScratchFolder dir;
  dir.write("QIMPETEMP/x/y.txt");
  ASSERT_TRUE(startDetached("cmd /c RD /S /Q \"" + dir.win("QIMPETEMP") + "\"", kShowHidden));
  for (int i = 0; i < 100 && dir.exists("QIMPETEMP"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(dir.exists("QIMPETEMP"));
}

// What a detached program writes comes to our standard error as it was when it started, each
// line after its time and "| ", also when it writes after the start returned.
TEST(StartDetached, ItsOutputComesStampedToOurStandardError) {
  ScratchFolder dir;
  dir.write("err.txt", "");
  const int saved = ::dup(STDERR_FILENO);
  const int file = ::open(dir.host("err.txt").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(file, 0);
  ::dup2(file, STDERR_FILENO);
  ::close(file);
  const bool started = startDetached("cmd /c RD /S /Q \"" + dir.win("no-such") + "\"", kShowHidden);
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  ASSERT_TRUE(started);
  for (int i = 0; i < 100 && dir.read("err.txt").empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const std::string text = dir.read("err.txt");
  ASSERT_EQ(text.size(), 24u + 2 + 42 + 1) << text;
  EXPECT_EQ(text.substr(24), "| The system cannot find the file specified.\n");
  EXPECT_TRUE(text[4] == '-' && text[10] == ' ' && text[13] == ':' && text[19] == '.' &&
              text[23] == ' ')
      << text;
}

}  // namespace
}  // namespace keldan::platform
