// Our imagex.exe's capture on WIMGAPI against a recording stand-in library: the exact calls,
// arguments and order, the temporary name renamed at the end, and what a failure leaves behind.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

class WimgapiCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    root = std::wstring(temp) + L"keldan-imagex-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(++counter);
    ASSERT_TRUE(CreateDirectoryW(root.c_str(), nullptr));
    CreateDirectoryW((root + L"\\03PECORE").c_str(), nullptr);
    CreateDirectoryW((root + L"\\AXPE").c_str(), nullptr);
    log = root + L"\\calls.log";
    SetEnvironmentVariableW(L"KELDAN_FAKE_WIMGAPI_LOG", log.c_str());
    SetEnvironmentVariableW(L"KELDAN_FAKE_WIMGAPI_FAIL", nullptr);
    request.source = utf8Text(root) + "\\03PECORE";
    request.wimFile = utf8Text(root) + "\\AXPE\\03PE.WIM";
    request.name = "QIM03PE";
    request.boot = true;
    request.compression = WimCompression::Maximum;
  }

  void TearDown() override {
    for (const std::string& name : filesIn(root + L"\\AXPE"))
      DeleteFileW((root + L"\\AXPE\\" + wideText(name)).c_str());
    DeleteFileW(log.c_str());
    RemoveDirectoryW((root + L"\\AXPE").c_str());
    RemoveDirectoryW((root + L"\\03PECORE").c_str());
    RemoveDirectoryW(root.c_str());
  }

  bool capture(std::string& error) {
    return captureWithWimgapi(request, besideThisProgram(L"fake_wimgapi.dll"), error);
  }

  std::vector<std::string> calls() const {
    std::vector<std::string> lines;
    std::istringstream in(readFile(log));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  static int counter;
  std::wstring root, log;
  CaptureRequest request;
};

int WimgapiCaptureTest::counter = 0;

TEST_F(WimgapiCaptureTest, MaximumBootCaptureMakesTheCallsInOrderAndRenamesAtTheEnd) {
  std::string error;
  ASSERT_TRUE(capture(error)) << error;
  const std::vector<std::string> lines = calls();
  ASSERT_EQ(lines.size(), 7u);
  const std::string axpe = utf8Text(root) + "\\AXPE\\";
  // The temporary name lies beside the target and is not the target.
  const std::string created = lines[0];
  ASSERT_EQ(created.rfind("WIMCreateFile path=" + axpe, 0), 0u) << created;
  EXPECT_EQ(created.find("03PE.WIM"), std::string::npos) << created;
  EXPECT_NE(created.find(" access=0x40000000 disposition=2 flags=0x0 compression=2"),
            std::string::npos)
      << created;
  EXPECT_EQ(lines[1], "WIMSetTemporaryPath wim path=" + axpe);
  EXPECT_EQ(lines[2], "WIMCaptureImage wim path=" + request.source + " flags=0x0");
  EXPECT_EQ(lines[3], "WIMSetImageInformation image bom <IMAGE><NAME>QIM03PE</NAME></IMAGE>");
  EXPECT_EQ(lines[4], "WIMCloseHandle image");
  EXPECT_EQ(lines[5], "WIMSetBootImage wim index=1");
  EXPECT_EQ(lines[6], "WIMCloseHandle wim");
  EXPECT_EQ(filesIn(root + L"\\AXPE"), std::vector<std::string>{"03PE.WIM"});
  EXPECT_EQ(readFile(root + L"\\AXPE\\03PE.WIM").substr(0, 5), "MSWIM");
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

TEST_F(WimgapiCaptureTest, FailedCallLeavesTheOldWimAndNoTemporaryFile) {
  struct Case {
    const wchar_t* failingCall;
    const char* reason;
  } cases[] = {{L"WIMCreateFile", "cannot create"},
               {L"WIMCaptureImage", "cannot capture"},
               {L"WIMSetImageInformation", "cannot name the image"},
               {L"WIMSetBootImage", "cannot mark the boot image"},
               {L"WIMCloseHandle", "cannot finish the image"}};
  {
    std::ofstream old(utf8Text(root + L"\\AXPE\\03PE.WIM"), std::ios::binary);
    old << "old image";
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(utf8Text(c.failingCall));
    SetEnvironmentVariableW(L"KELDAN_FAKE_WIMGAPI_FAIL", c.failingCall);
    std::string error;
    EXPECT_FALSE(capture(error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(filesIn(root + L"\\AXPE"), std::vector<std::string>{"03PE.WIM"});
    EXPECT_EQ(readFile(root + L"\\AXPE\\03PE.WIM"), "old image");
    const std::vector<std::string> lines = calls();
    if (lines.size() > 1) {
      EXPECT_EQ(lines.back(), "WIMCloseHandle wim");  // the WIM is closed
    }
    DeleteFileW(log.c_str());
  }
}

TEST_F(WimgapiCaptureTest, MissingLibraryNamesWhatToInstall) {
  std::string error;
  EXPECT_FALSE(captureWithWimgapi(request, besideThisProgram(L"no_such_wimgapi.dll"), error));
  EXPECT_NE(error.find("Windows ADK"), std::string::npos) << error;
  EXPECT_NE(error.find("no_such_wimgapi.dll"), std::string::npos) << error;
  EXPECT_TRUE(filesIn(root + L"\\AXPE").empty());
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

}  // namespace
}  // namespace keldan::tools
