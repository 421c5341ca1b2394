// Our imagex.exe's capture on WIMGAPI against a recording stand-in library: the exact calls,
// arguments and order, the unfinished name renamed at the end, WIMGAPI's temporary folder outside
// the CD tree, and what a failure or a kill half way leaves behind.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/unfinished_outputs.h"
#include "tools/common/win_text.h"
#include "tools/imagex/wimgapi_capture.h"

namespace keldan::tools {
namespace {

std::wstring besideThisProgram(const wchar_t* name) {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring self(path, n);
  return self.substr(0, self.find_last_of(L"\\/") + 1) + name;
}

std::vector<std::string> filesIn(const std::wstring& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = data.cFileName;
    if (name != L"." && name != L"..") names.push_back(utf8Text(name));
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return names;
}

std::string readFile(const std::wstring& path) {
  std::ifstream in(utf8Text(path), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs a command line and waits: the exit code and the process id.
DWORD runChild(std::wstring commandLine, DWORD& processId) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &info))
    return static_cast<DWORD>(-1);
  WaitForSingleObject(info.hProcess, INFINITE);
  DWORD code = static_cast<DWORD>(-1);
  GetExitCodeProcess(info.hProcess, &code);
  processId = info.dwProcessId;
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return code;
}

// A small workspace: 03PECORE, the CD tree MYCD\AXPE and the scratch folder QIMPETEMP.
class WimgapiCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    root = std::wstring(temp) + L"keldan-imagex-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(++counter);
    ASSERT_TRUE(CreateDirectoryW(root.c_str(), nullptr));
    for (const wchar_t* folder : {L"\\03PECORE", L"\\MYCD", L"\\MYCD\\AXPE", L"\\QIMPETEMP"})
      CreateDirectoryW((root + folder).c_str(), nullptr);
    axpe = root + L"\\MYCD\\AXPE";
    scratch = root + L"\\QIMPETEMP\\";
    log = root + L"\\calls.log";
    SetEnvironmentVariableW(L"KELDAN_FAKE_WIMGAPI_LOG", log.c_str());
    SetEnvironmentVariableW(L"KELDAN_FAKE_WIMGAPI_FAIL", nullptr);
    SetEnvironmentVariableW(L"KELDAN_FAKE_WIMGAPI_DIE", nullptr);
    request.source = utf8Text(root) + "\\03PECORE";
    request.wimFile = utf8Text(axpe) + "\\03PE.WIM";
    request.name = "QIM03PE";
    request.boot = true;
    request.compression = WimCompression::Maximum;
  }

  void TearDown() override {
    SetEnvironmentVariableW(L"KELDAN_FAKE_WIMGAPI_DIE", nullptr);
    for (const std::string& name : filesIn(axpe))
      DeleteFileW((axpe + L"\\" + wideText(name)).c_str());
    DeleteFileW(log.c_str());
    for (const wchar_t* folder : {L"\\MYCD\\AXPE", L"\\MYCD", L"\\03PECORE", L"\\QIMPETEMP"})
      RemoveDirectoryW((root + folder).c_str());
    RemoveDirectoryW(root.c_str());
  }

  bool capture(std::string& error) {
    return captureWithWimgapi(request, besideThisProgram(L"fake_wimgapi.dll"), scratch, error);
  }

  std::vector<std::string> calls() const {
    std::vector<std::string> lines;
    std::istringstream in(readFile(log));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  static int counter;
  std::wstring root, axpe, scratch, log;
  CaptureRequest request;
};

int WimgapiCaptureTest::counter = 0;

TEST_F(WimgapiCaptureTest, MaximumBootCaptureMakesTheCallsInOrderAndRenamesAtTheEnd) {
  std::string error;
  ASSERT_TRUE(capture(error)) << error;
  const std::vector<std::string> lines = calls();
  ASSERT_EQ(lines.size(), 7u);
  // The unfinished name lies beside the target: the target's name and ".part-" + process id.
  const std::string unfinished =
      request.wimFile + ".part-" + std::to_string(GetCurrentProcessId()) + "-0";
  EXPECT_EQ(lines[0], "WIMCreateFile path=" + unfinished +
                          " access=0x40000000 disposition=2 flags=0x0 compression=2");
  // WIMGAPI's own temporary files go to the scratch folder, not into the CD tree.
  EXPECT_EQ(lines[1], "WIMSetTemporaryPath wim path=" + utf8Text(scratch));
  EXPECT_EQ(lines[2], "WIMCaptureImage wim path=" + request.source + " flags=0x0");
  EXPECT_EQ(lines[3], "WIMSetImageInformation image bom <IMAGE><NAME>QIM03PE</NAME></IMAGE>");
  EXPECT_EQ(lines[4], "WIMCloseHandle image");
  EXPECT_EQ(lines[5], "WIMSetBootImage wim index=1");
  EXPECT_EQ(lines[6], "WIMCloseHandle wim");
  EXPECT_EQ(filesIn(axpe), std::vector<std::string>{"03PE.WIM"});
  EXPECT_EQ(readFile(axpe + L"\\03PE.WIM"), std::string("MSWIM\0\0\0", 8));
}

TEST_F(WimgapiCaptureTest, FastCaptureWithoutBootUsesXpressAndMarksNoBootImage) {
  request.boot = false;
  request.compression = WimCompression::Fast;
  request.name = "A&B <中文>";
  request.description = "说明";
  std::string error;
  ASSERT_TRUE(capture(error)) << error;
  const std::vector<std::string> lines = calls();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_NE(lines[0].find(" compression=1"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[3],
            "WIMSetImageInformation image bom <IMAGE><NAME>A&amp;B &lt;中文&gt;</NAME>"
            "<DESCRIPTION>说明</DESCRIPTION></IMAGE>");
  for (const std::string& line : lines)
    EXPECT_EQ(line.rfind("WIMSetBootImage", 0), std::string::npos);
}

TEST_F(WimgapiCaptureTest, FailedCallLeavesTheOldWimAndNoUnfinishedFile) {
  struct Case {
    const wchar_t* failingCall;
    const char* reason;
  } cases[] = {{L"WIMCreateFile", "cannot create"},
               {L"WIMSetTemporaryPath", "cannot set the temporary path"},
               {L"WIMCaptureImage", "cannot capture"},
               {L"WIMSetImageInformation", "cannot name the image"},
               {L"WIMSetBootImage", "cannot mark the boot image"},
               {L"WIMCloseHandle", "cannot finish the image"}};
  {
    std::ofstream old(utf8Text(axpe + L"\\03PE.WIM"), std::ios::binary);
    old << "old image";
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(utf8Text(c.failingCall));
    SetEnvironmentVariableW(L"KELDAN_FAKE_WIMGAPI_FAIL", c.failingCall);
    std::string error;
    EXPECT_FALSE(capture(error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(filesIn(axpe), std::vector<std::string>{"03PE.WIM"});
    EXPECT_EQ(readFile(axpe + L"\\03PE.WIM"), "old image");
    const std::vector<std::string> lines = calls();
    if (lines.size() > 1) {
      EXPECT_EQ(lines.back(), "WIMCloseHandle wim");  // the WIM is closed
    }
    DeleteFileW(log.c_str());
  }
}

// A capture ended half way (a kill, Ctrl-C in its console, a log-off, a power loss) runs no
// clean-up of its own. What it leaves in the CD tree carries the unfinished name, which the restore
// removes and the mastering refuses; WIMGAPI's temporary folder lay outside the CD tree.
TEST_F(WimgapiCaptureTest, CaptureKilledHalfWayLeavesOnlyTheUnfinishedNameInTheCdTree) {
  for (const wchar_t* call : {L"WIMCaptureImage", L"WIMSetBootImage"}) {
    SCOPED_TRACE(utf8Text(call));
    // The scratch folder ends in a backslash: doubled before the closing quote, as the C runtime
    // reads a command line.
    SetEnvironmentVariableW(L"KELDAN_FAKE_WIMGAPI_DIE", call);
    const std::wstring line = L"\"" + besideThisProgram(L"capture_child.exe") + L"\" \"" +
                              besideThisProgram(L"fake_wimgapi.dll") + L"\" \"" + scratch +
                              L"\\\" /capture \"" + wideText(request.source) + L"\" \"" +
                              wideText(request.wimFile) + L"\" \"QIM03PE\" /boot /compress maximum";
    DWORD child = 0;
    ASSERT_EQ(runChild(line, child), 9u);
    const std::vector<std::string> left = filesIn(axpe);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], "03PE.WIM.part-" + std::to_string(child) + "-0");
    EXPECT_TRUE(isUnfinishedToolOutput(left[0], "03PE.WIM")) << left[0];
    EXPECT_EQ(readFile(axpe + L"\\" + wideText(left[0])), "MSWIMhalf an image");
    EXPECT_EQ(calls()[1], "WIMSetTemporaryPath wim path=" + utf8Text(scratch));
    // The mastering of the CD tree refuses it; the restore removes it.
    const std::string workRoot = utf8Text(root) + "\\";
    EXPECT_EQ(unfinishedOutputsBelow(workRoot + "MYCD"),
              std::vector<std::string>{workRoot + "MYCD\\AXPE\\" + left[0]});
    removeUnfinishedToolOutputs(workRoot);
    EXPECT_TRUE(filesIn(axpe).empty());
    DeleteFileW(log.c_str());
  }
}

TEST_F(WimgapiCaptureTest, MissingLibraryNamesWhatToInstall) {
  std::string error;
  EXPECT_FALSE(
      captureWithWimgapi(request, besideThisProgram(L"no_such_wimgapi.dll"), scratch, error));
  EXPECT_NE(error.find("Windows ADK"), std::string::npos) << error;
  EXPECT_NE(error.find("no_such_wimgapi.dll"), std::string::npos) << error;
  EXPECT_TRUE(filesIn(axpe).empty());
}

TEST_F(WimgapiCaptureTest, MissingSourceFolderIsRefusedBeforeAnyCall) {
  request.source = utf8Text(root) + "\\NT6XCORE";
  std::string error;
  EXPECT_FALSE(capture(error));
  EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
  EXPECT_TRUE(calls().empty());
}

TEST(WimgapiPath, IsTheSystemFoldersLibrary) {
  wchar_t system[MAX_PATH];
  const UINT n = GetSystemDirectoryW(system, MAX_PATH);
  EXPECT_EQ(systemWimgapiPath(), std::wstring(system, n) + L"\\wimgapi.dll");
}

// imagex.exe runs from keldan's scratch folder: its own folder takes WIMGAPI's temporary files.
TEST(WimgapiPath, TemporaryFolderIsTheProgramsOwnFolder) {
  EXPECT_EQ(wimgapiTemporaryFolder(), besideThisProgram(L""));
}

}  // namespace
}  // namespace keldan::tools
