// Our imagex.exe's capture on WIMGAPI against a recording stand-in library: the exact calls,
// arguments and order, the unfinished name renamed at the end, WIMGAPI's temporary folder outside
// the CD tree, what a failure or a kill half way leaves behind, our record in the image's
// information, and the earlier image kept when (and only when) the tree and the settings are
// unchanged, with what the report file says.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/unfinished_outputs.h"
#include "platform/win32/utf16.h"
#include "tools/imagex/tree_walk_win32.h"
#include "tools/imagex/wimgapi_capture.h"

namespace keldan::tools {
namespace {

const char kTool[] = "keldan imagex 1 (WIMGAPI)";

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
    if (name != L"." && name != L"..") names.push_back(platform::fromWide(name));
  } while (FindNextFileW(find, &data));
  FindClose(find);
  std::sort(names.begin(), names.end());
  return names;
}

void removeTree(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    DeleteFileW(path.c_str());
    return;
  }
  for (const std::string& name : filesIn(path)) removeTree(path + L"\\" + platform::toWide(name));
  RemoveDirectoryW(path.c_str());
}

std::string readFile(const std::wstring& path) {
  std::ifstream in(platform::fromWide(path), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const std::wstring& path, const std::string& content) {
  std::ofstream out(platform::fromWide(path), std::ios::binary);
  out << content;
}

// Overwrites the start of the file with `bytes` (the size stays) and puts its times back.
void rewriteKeepingTimes(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  FILETIME created, accessed, written;
  ASSERT_TRUE(GetFileTime(file, &created, &accessed, &written));
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr));
  ASSERT_TRUE(SetFileTime(file, &created, &accessed, &written));
  CloseHandle(file);
}

void setWriteTime(const std::wstring& path, uint64_t ticks) {
  HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &time));
  CloseHandle(file);
}

uint64_t writeTimeOf(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
  return uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32 | data.ftLastWriteTime.dwLowDateTime;
}

DWORD linksOf(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = file != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file, &info);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  return known ? info.nNumberOfLinks : 0;
}

bool contains(const std::vector<std::string>& lines, const std::string& prefix) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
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

// A small workspace: 03PECORE (with a file), the CD tree MYCD\AXPE and the scratch folder
// QIMPETEMP.
class WimgapiCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    root = std::wstring(temp) + L"keldan-imagex-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(++counter);
    ASSERT_TRUE(CreateDirectoryW(root.c_str(), nullptr));
    for (const wchar_t* folder :
         {L"\\03PECORE", L"\\03PECORE\\WXPE", L"\\MYCD", L"\\MYCD\\AXPE", L"\\QIMPETEMP"})
      CreateDirectoryW((root + folder).c_str(), nullptr);
    core = root + L"\\03PECORE";
    writeFile(core + L"\\WXPE\\PECMD.INI", "PECMD script");
    axpe = root + L"\\MYCD\\AXPE";
    target = axpe + L"\\03PE.WIM";
    scratch = root + L"\\QIMPETEMP\\";
    log = root + L"\\calls.log";
    SetEnvironmentVariableW(L"KELDAN_FAKE_WIMGAPI_LOG", log.c_str());
    for (const wchar_t* name : {L"KELDAN_FAKE_WIMGAPI_FAIL", L"KELDAN_FAKE_WIMGAPI_DIE",
                                L"KELDAN_REPORT", L"KELDAN_EARLIER_WIM", L"KELDAN_FULL_CAPTURE"})
      SetEnvironmentVariableW(name, nullptr);
    request.source = platform::fromWide(core);
    request.wimFile = platform::fromWide(target);
    request.name = "QIM03PE";
    request.boot = true;
    request.compression = WimCompression::Maximum;
  }

  void TearDown() override {
    SetEnvironmentVariableW(L"KELDAN_FAKE_WIMGAPI_DIE", nullptr);
    SetEnvironmentVariableW(L"KELDAN_REPORT", nullptr);
    removeTree(root);
  }

  bool capture(std::string& error) {
    result = CaptureResult{};
    WimgapiRun run;
    run.dllPath = besideThisProgram(L"fake_wimgapi.dll");
    run.temporaryFolder = scratch;
    run.environment = environment;
    return captureWithWimgapi(request, run, result, error);
  }

  // A capture that must succeed, with a fresh log.
  void captureNow() {
    DeleteFileW(log.c_str());
    std::string error;
    ASSERT_TRUE(capture(error)) << error;
  }

  std::vector<std::string> calls() const {
    std::vector<std::string> lines;
    std::istringstream in(readFile(log));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::string treeDigest() const {
    FolderDigest digest;
    std::string why;
    EXPECT_TRUE(folderDigest(request.source, digest, why)) << why;
    return digest.hex;
  }

  // The image information our record adds for this tree.
  std::string recordXml(const std::string& digest) const {
    return std::string("<KELDAN><TOOL>") + kTool + "</TOOL><TREEDIGEST>" + digest +
           "</TREEDIGEST></KELDAN>";
  }

  // A finished WIM as the stand-in writes it, with the given attributes and information.
  void writeWim(const std::wstring& path, int compression, int boot, int images,
                const std::string& xml) {
    writeFile(path, std::string("MSWIM\0\0\0", 8) + "\ncompression=" +
                        std::to_string(compression) + "\nboot=" + std::to_string(boot) +
                        "\nimages=" + std::to_string(images) + "\nxml=" + xml + "\n");
  }

  // imagex.exe's whole work (capture_child) with its report file: exit code, process id.
  DWORD runImagex(DWORD& processId) {
    const std::wstring line = L"\"" + besideThisProgram(L"capture_child.exe") + L"\" \"" +
                              besideThisProgram(L"fake_wimgapi.dll") + L"\" \"" + scratch +
                              L"\\\" /capture \"" + core + L"\" \"" + target +
                              L"\" \"QIM03PE\" /boot /compress maximum";
    return runChild(line, processId);
  }

  static int counter;
  std::wstring root, core, axpe, target, scratch, log;
  CaptureRequest request;
  CaptureEnvironment environment;
  CaptureResult result;
};

int WimgapiCaptureTest::counter = 0;

TEST_F(WimgapiCaptureTest, MaximumBootCaptureMakesTheCallsInOrderRecordsTheTreeAndRenames) {
  captureNow();
  const std::vector<std::string> lines = calls();
  ASSERT_EQ(lines.size(), 7u);
  // The unfinished name lies beside the target: the target's name and ".part-" + process id.
  const std::string unfinished =
      request.wimFile + ".part-" + std::to_string(GetCurrentProcessId()) + "-0";
  EXPECT_EQ(lines[0], "WIMCreateFile path=" + unfinished +
                          " access=0x40000000 disposition=2 flags=0x0 compression=2");
  // WIMGAPI's own temporary files go to the scratch folder, not into the CD tree.
  EXPECT_EQ(lines[1], "WIMSetTemporaryPath wim path=" + platform::fromWide(scratch));
  EXPECT_EQ(lines[2], "WIMCaptureImage wim path=" + request.source + " flags=0x0");
  const std::string xml = "<IMAGE><NAME>QIM03PE</NAME>" + recordXml(treeDigest()) + "</IMAGE>";
  EXPECT_EQ(lines[3], "WIMSetImageInformation image bom " + xml);
  EXPECT_EQ(lines[4], "WIMCloseHandle image");
  EXPECT_EQ(lines[5], "WIMSetBootImage wim index=1");
  EXPECT_EQ(lines[6], "WIMCloseHandle wim");
  EXPECT_EQ(filesIn(axpe), std::vector<std::string>{"03PE.WIM"});
  const std::string finished = readFile(target);
  EXPECT_EQ(finished, std::string("MSWIM\0\0\0", 8) + "\ncompression=2\nboot=1\nimages=1\nxml=" +
                          xml + "\n");
  EXPECT_EQ(result.outcome, CaptureOutcome::Captured);
  EXPECT_EQ(result.why, "no earlier image");
  EXPECT_EQ(result.files, 1u);
  EXPECT_EQ(result.bytes, finished.size());
}

TEST_F(WimgapiCaptureTest, FastCaptureWithoutBootUsesXpressAndMarksNoBootImage) {
  request.boot = false;
  request.compression = WimCompression::Fast;
  request.name = "A&B <中文>";
  request.description = "说明";
  captureNow();
  const std::vector<std::string> lines = calls();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_NE(lines[0].find(" compression=1"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[3], "WIMSetImageInformation image bom <IMAGE><NAME>A&amp;B &lt;中文&gt;</NAME>"
                      "<DESCRIPTION>说明</DESCRIPTION>" +
                          recordXml(treeDigest()) + "</IMAGE>");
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
  writeFile(target, "old image");
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::fromWide(c.failingCall));
    SetEnvironmentVariableW(L"KELDAN_FAKE_WIMGAPI_FAIL", c.failingCall);
    std::string error;
    EXPECT_FALSE(capture(error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(filesIn(axpe), std::vector<std::string>{"03PE.WIM"});
    EXPECT_EQ(readFile(target), "old image");
    const std::vector<std::string> lines = calls();
    if (contains(lines, "WIMSetTemporaryPath wim")) {
      EXPECT_EQ(lines.back(), "WIMCloseHandle wim");  // the WIM is closed
    }
    DeleteFileW(log.c_str());
  }
}

// A capture ended half way (a kill, Ctrl-C in its console, a log-off, a power loss) runs no
// clean-up of its own. What it leaves in the CD tree carries the unfinished name, which the restore
// removes and the mastering refuses; WIMGAPI's temporary folder lay outside the CD tree. An
// earlier image under the target's name stays as it was, byte for byte, also when the end comes
// while it is read.
TEST_F(WimgapiCaptureTest, CaptureKilledHalfWayLeavesTheEarlierImageAndOnlyTheUnfinishedName) {
  struct Case {
    const wchar_t* call;
    bool earlier;    // an earlier image of another tree lies under the target's name
    bool unfinished;  // the capture had begun to write
  } cases[] = {{L"WIMCaptureImage", false, true},
               {L"WIMSetBootImage", false, true},
               {L"WIMCaptureImage", true, true},
               {L"WIMSetImageInformation", true, true},
               {L"WIMGetImageInformation", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::fromWide(c.call) + (c.earlier ? " over an earlier image" : ""));
    removeTree(axpe);
    CreateDirectoryW(axpe.c_str(), nullptr);
    std::string earlier;
    if (c.earlier) {
      writeFile(core + L"\\OLD.TXT", "the earlier tree");
      captureNow();
      earlier = readFile(target);
      DeleteFileW((core + L"\\OLD.TXT").c_str());
    }
    DeleteFileW(log.c_str());
    SetEnvironmentVariableW(L"KELDAN_FAKE_WIMGAPI_DIE", c.call);
    DWORD child = 0;
    ASSERT_EQ(runImagex(child), 9u);
    SetEnvironmentVariableW(L"KELDAN_FAKE_WIMGAPI_DIE", nullptr);
    const std::string part = "03PE.WIM.part-" + std::to_string(child) + "-0";
    std::vector<std::string> expected;
    if (c.earlier) expected.push_back("03PE.WIM");
    if (c.unfinished) expected.push_back(part);
    EXPECT_EQ(filesIn(axpe), expected);
    if (c.earlier) {
      EXPECT_EQ(readFile(target), earlier);
    }
    if (!c.unfinished) continue;
    EXPECT_TRUE(isUnfinishedToolOutput(part, "03PE.WIM")) << part;
    EXPECT_EQ(readFile(axpe + L"\\" + platform::toWide(part)), "MSWIMhalf an image");
    EXPECT_TRUE(contains(calls(), "WIMSetTemporaryPath wim path=" + platform::fromWide(scratch)));
    // The mastering of the CD tree refuses it; the restore removes it.
    const std::string workRoot = platform::fromWide(root) + "\\";
    EXPECT_EQ(unfinishedOutputsBelow(workRoot + "MYCD"),
              std::vector<std::string>{workRoot + "MYCD\\AXPE\\" + part});
    removeUnfinishedToolOutputs(workRoot);
    EXPECT_EQ(filesIn(axpe), c.earlier ? std::vector<std::string>{"03PE.WIM"}
                                       : std::vector<std::string>{});
  }
}

TEST_F(WimgapiCaptureTest, UnchangedTreeKeepsTheEarlierImageWithoutCapturing) {
  captureNow();
  const std::string first = readFile(target);
  captureNow();
  EXPECT_EQ(result.outcome, CaptureOutcome::Reused);
  EXPECT_EQ(result.files, 0u);
  EXPECT_EQ(result.bytes, 0u);
  // Read only: opened for reading, its attributes and image 1's information, and closed.
  EXPECT_EQ(calls(), (std::vector<std::string>{
                         "WIMCreateFile path=" + request.wimFile +
                             " access=0x80000000 disposition=3 flags=0x0 compression=0",
                         "WIMSetTemporaryPath earlier path=" + platform::fromWide(scratch),
                         "WIMGetAttributes earlier", "WIMLoadImage earlier index=1",
                         "WIMGetImageInformation earlier-image", "WIMCloseHandle earlier-image",
                         "WIMCloseHandle earlier"}));
  EXPECT_EQ(readFile(target), first);
  EXPECT_EQ(filesIn(axpe), std::vector<std::string>{"03PE.WIM"});
}

// Each change of the tree gives a capture, whose image records the new tree (the next capture
// keeps it); new file times alone do not (the image keeps the times of the capture that made it).
TEST_F(WimgapiCaptureTest, EveryChangeButTimesGivesACaptureThatRecordsTheNewTree) {
  const std::wstring file = core + L"\\WXPE\\PECMD.INI";
  struct Case {
    const char* change;
    std::function<void()> apply;
    bool captured;
  } cases[] = {
      {"a changed byte with size and times kept",
       [&] {
         const uint64_t before = writeTimeOf(file);
         rewriteKeepingTimes(file, "pecmd");
         ASSERT_EQ(writeTimeOf(file), before);
         ASSERT_EQ(readFile(file), "pecmd script");
       },
       true},
      {"a renamed file",
       [&] { ASSERT_TRUE(MoveFileW(file.c_str(), (core + L"\\WXPE\\PECMD.TXT").c_str())); },
       true},
      {"a changed attribute",
       [&] {
         ASSERT_TRUE(SetFileAttributesW((core + L"\\WXPE\\PECMD.TXT").c_str(),
                                        FILE_ATTRIBUTE_READONLY));
       },
       true},
      {"a new empty folder",
       [&] { ASSERT_TRUE(CreateDirectoryW((core + L"\\EMPTY").c_str(), nullptr)); }, true},
      {"new file times only",
       [&] { setWriteTime(core + L"\\WXPE\\PECMD.TXT", 130000000000000000ull); }, false},
  };
  captureNow();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    c.apply();
    captureNow();
    const bool captured = contains(calls(), "WIMCaptureImage");
    EXPECT_EQ(captured, c.captured);
    EXPECT_EQ(result.outcome, c.captured ? CaptureOutcome::Captured : CaptureOutcome::Reused);
    if (c.captured) {
      EXPECT_EQ(result.why, "the tree has changed since the earlier image");
    }
    captureNow();
    EXPECT_EQ(result.outcome, CaptureOutcome::Reused) << result.why;
  }
}

// An earlier image that cannot serve, or a full capture asked for, gives a capture; the same
// image with our record of this tree is kept.
TEST_F(WimgapiCaptureTest, EarlierImagesThatCannotServeAreCapturedInFull) {
  const std::string digest = treeDigest();
  const std::string ours = "<IMAGE><NAME>QIM03PE</NAME>" + recordXml(digest) + "</IMAGE>";
  struct Case {
    const char* earlier;
    std::function<void()> make;
    bool fullCapture;
    const char* why;  // "" when it is kept
  } cases[] = {
      {"ours, this tree", [&] { writeWim(target, 2, 1, 1, ours); }, false, ""},
      {"ours, a full capture asked for", [&] { writeWim(target, 2, 1, 1, ours); }, true,
       "a full capture was asked for"},
      {"another tool's, no record",
       [&] { writeWim(target, 2, 1, 1, "<IMAGE><NAME>QIM03PE</NAME></IMAGE>"); }, false,
       "the earlier image was made by another tool"},
      {"the wimlib build's",
       [&] {
         writeWim(target, 2, 1, 1,
                  "<IMAGE><NAME>QIM03PE</NAME><KELDAN><TOOL>keldan imagex 1 (wimlib)</TOOL>"
                  "<TREEDIGEST>" + digest + "</TREEDIGEST></KELDAN></IMAGE>");
       },
       false, "the earlier image was made by another tool"},
      {"other compression", [&] { writeWim(target, 1, 1, 1, ours); }, false,
       "the earlier image was written with other compression settings"},
      {"two images", [&] { writeWim(target, 2, 1, 2, ours); }, false,
       "the earlier image is not a single image named QIM03PE"},
      {"another name",
       [&] {
         writeWim(target, 2, 1, 1,
                  "<IMAGE><NAME>QIMNT6XPE</NAME>" + recordXml(digest) + "</IMAGE>");
       },
       false, "the earlier image is not a single image named QIM03PE"},
      {"no boot image", [&] { writeWim(target, 2, 0, 1, ours); }, false,
       "the earlier image has another boot flag or description"},
      {"a record without its digest",
       [&] {
         writeWim(target, 2, 1, 1,
                  std::string("<IMAGE><NAME>QIM03PE</NAME><KELDAN><TOOL>") + kTool +
                      "</TOOL></KELDAN></IMAGE>");
       },
       false, "the earlier image has an unreadable record of its capture"},
      {"no WIM", [&] { writeFile(target, "old image"); }, false,
       "the earlier image cannot be read (it cannot be opened: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.earlier);
    c.make();
    const std::string before = readFile(target);
    environment.fullCapture = c.fullCapture;
    captureNow();
    const std::vector<std::string> lines = calls();
    if (std::string(c.why).empty()) {
      EXPECT_EQ(result.outcome, CaptureOutcome::Reused) << result.why;
      EXPECT_FALSE(contains(lines, "WIMCaptureImage"));
      EXPECT_EQ(readFile(target), before);
      continue;
    }
    EXPECT_EQ(result.outcome, CaptureOutcome::Captured);
    EXPECT_EQ(result.why.rfind(c.why, 0), 0u) << result.why;
    EXPECT_TRUE(contains(lines, "WIMCaptureImage"));
    // A full capture does not even look at the earlier image.
    EXPECT_EQ(contains(lines, "WIMCreateFile path=" + request.wimFile + " "), !c.fullCapture);
  }
}

// keldan sets the earlier image aside and names it: kept, it comes back under the target's name
// as a hard link, and the set-aside file stays as it was. Named but missing, nothing is kept,
// whatever lies under the target's name.
TEST_F(WimgapiCaptureTest, EarlierImageSetAsideIsLinkedUnderTheTargetsName) {
  captureNow();
  const std::string image = readFile(target);
  const std::wstring saved = root + L"\\QIMPETEMP\\KELDAN.SAV";
  ASSERT_TRUE(CreateDirectoryW(saved.c_str(), nullptr));
  ASSERT_TRUE(MoveFileW(target.c_str(), (saved + L"\\1").c_str()));
  environment.earlierWim = platform::fromWide(saved + L"\\1");
  captureNow();
  EXPECT_EQ(result.outcome, CaptureOutcome::Reused) << result.why;
  EXPECT_FALSE(contains(calls(), "WIMCaptureImage"));
  EXPECT_EQ(filesIn(axpe), std::vector<std::string>{"03PE.WIM"});
  EXPECT_EQ(readFile(target), image);
  EXPECT_EQ(readFile(saved + L"\\1"), image);
  EXPECT_EQ(linksOf(target), 2u);

  environment.earlierWim = platform::fromWide(saved + L"\\2");
  captureNow();
  EXPECT_EQ(result.outcome, CaptureOutcome::Captured);
  EXPECT_EQ(result.why, "no earlier image");
  EXPECT_EQ(readFile(saved + L"\\1"), image);
}

// A tree that cannot be described (here a file held open by another program) is captured, and
// its image records no digest: the next capture does not keep it either.
TEST_F(WimgapiCaptureTest, TreeThatCannotBeDescribedIsCapturedWithoutADigest) {
  const std::wstring file = core + L"\\WXPE\\PECMD.INI";
  HANDLE held = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  for (int run = 0; run < 2; ++run) {
    captureNow();
    EXPECT_EQ(result.outcome, CaptureOutcome::Captured);
    EXPECT_EQ(result.why.rfind(run == 0 ? "no earlier image" : "the tree cannot be described (", 0),
              0u)
        << result.why;
    EXPECT_TRUE(contains(calls(), std::string("WIMSetImageInformation image bom <IMAGE><NAME>"
                                              "QIM03PE</NAME><KELDAN><TOOL>") +
                                      kTool + "</TOOL></KELDAN></IMAGE>"));
  }
  CloseHandle(held);
}

// imagex.exe's report file: the capture's progress (WIMGAPI's percentage), then what it did.
TEST_F(WimgapiCaptureTest, ReportFileSaysWhatEachCaptureDid) {
  const std::wstring report = root + L"\\report.txt";
  SetEnvironmentVariableW(L"KELDAN_REPORT", report.c_str());
  DWORD child = 0;
  ASSERT_EQ(runImagex(child), 0u);
  std::vector<std::string> lines;
  std::istringstream first(readFile(report));
  for (std::string line; std::getline(first, line);) lines.push_back(line);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front(), "progress 0 100");
  EXPECT_EQ(lines[lines.size() - 2], "progress 100 100");
  EXPECT_EQ(lines.back(),
            "capture captured 1 " + std::to_string(readFile(target).size()));
  EXPECT_TRUE(contains(calls(), "WIMUnregisterMessageCallback wim"));

  DeleteFileW(report.c_str());
  ASSERT_EQ(runImagex(child), 0u);
  EXPECT_EQ(readFile(report), "capture reused 0 0\n");

  DeleteFileW(report.c_str());
  SetEnvironmentVariableW(L"KELDAN_FULL_CAPTURE", L"1");
  ASSERT_EQ(runImagex(child), 0u);
  SetEnvironmentVariableW(L"KELDAN_FULL_CAPTURE", nullptr);
  const std::string full = readFile(report);
  EXPECT_NE(full.find("\ncapture captured 1 "), std::string::npos) << full;
}

TEST_F(WimgapiCaptureTest, MissingLibraryNamesWhatToInstall) {
  std::string error;
  WimgapiRun run;
  run.dllPath = besideThisProgram(L"no_such_wimgapi.dll");
  run.temporaryFolder = scratch;
  EXPECT_FALSE(captureWithWimgapi(request, run, result, error));
  EXPECT_NE(error.find("Windows ADK"), std::string::npos) << error;
  EXPECT_NE(error.find("no_such_wimgapi.dll"), std::string::npos) << error;
  EXPECT_TRUE(filesIn(axpe).empty());
}

TEST_F(WimgapiCaptureTest, MissingSourceFolderIsRefusedBeforeAnyCall) {
  request.source = platform::fromWide(root) + "\\NT6XCORE";
  std::string error;
  EXPECT_FALSE(capture(error));
  EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
  EXPECT_TRUE(calls().empty());
}

// The tree digest of a folder: the same for the same tree, another for another content of the
// same size; the files with data counted; a folder that is not there cannot be described.
TEST_F(WimgapiCaptureTest, FolderDigestDescribesTheTree) {
  writeFile(core + L"\\EMPTY.TXT", "");
  writeFile(core + L"\\WXPE\\B.TXT", "bbb");
  FolderDigest first, again, changed;
  std::string why;
  ASSERT_TRUE(folderDigest(request.source, first, why)) << why;
  EXPECT_EQ(first.hex.size(), 64u);
  EXPECT_EQ(first.hex.find_first_not_of("0123456789abcdef"), std::string::npos) << first.hex;
  EXPECT_EQ(first.filesWithData, 2u);
  ASSERT_TRUE(folderDigest(request.source, again, why)) << why;
  EXPECT_EQ(again.hex, first.hex);
  writeFile(core + L"\\WXPE\\B.TXT", "bbc");
  ASSERT_TRUE(folderDigest(request.source, changed, why)) << why;
  EXPECT_NE(changed.hex, first.hex);
  EXPECT_FALSE(folderDigest(platform::fromWide(root) + "\\NT6XCORE", changed, why));
  EXPECT_NE(why.find("NT6XCORE"), std::string::npos) << why;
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
