// cacls.exe on the Win32 security calls: a folder's listing in cacls's layout, Everyone's full
// control granted over a tree (/t /e /c /g everyone:f) with "processed" lines, and a missing
// path. Runs on Windows (under Wine, whose file security is stored by Wine itself).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/cacls/cacls_args.h"
#include "tools/cacls/cacls_run_win32.h"
#include "platform/win32/utf16.h"

namespace keldan::tools {
namespace {

class CaclsWin32Test : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    root = std::wstring(temp) + L"keldan-cacls-" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(root.c_str(), nullptr));
    CreateDirectoryW((root + L"\\SYSTEM32").c_str(), nullptr);
    HANDLE f = CreateFileW((root + L"\\SYSTEM32\\PECMD.INI").c_str(), GENERIC_WRITE, 0, nullptr,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    CloseHandle(f);
  }
  void TearDown() override {
    DeleteFileW((root + L"\\SYSTEM32\\PECMD.INI").c_str());
    RemoveDirectoryW((root + L"\\SYSTEM32").c_str());
    RemoveDirectoryW(root.c_str());
  }

  int run(const std::vector<std::string>& args) {
    out.clear();
    err.clear();
    const CaclsArgs parsed = parseCaclsArgs(args);
    EXPECT_TRUE(parsed.ok) << parsed.error;
    return runCaclsWindows(
        parsed.request, [this](const std::string& t) { out += t; },
        [this](const std::string& t) { err += t + "\n"; });
  }

  std::wstring root;
  std::string out, err;
};

// Wine keeps no access list of its own on a file: it maps the list to the UNIX mode and back, so
// Everyone's full control reads back as "C" there. The letter of the right granted is checked by
// the mask tests and by hand on Windows; here the grant, its inheritance and the layout.
TEST_F(CaclsWin32Test, GrantOverTheTreeGivesTheRootAnInheritableEveryoneEntry) {
  const std::string path = platform::fromWide(root);
  ASSERT_EQ(run({path}), 0) << err;
  const std::string before = out;
  ASSERT_EQ(run({path, "/t", "/e", "/c", "/g", "everyone:f"}), 0) << err;
  EXPECT_EQ(out, "processed dir: " + path + "\nprocessed dir: " + path +
                     "\\SYSTEM32\nprocessed file: " + path + "\\SYSTEM32\\PECMD.INI\n");
  ASSERT_EQ(run({path}), 0) << err;
  EXPECT_NE(out, before);
  EXPECT_EQ(out.rfind(path + " ", 0), 0u) << out;  // the path, then the first entry
  EXPECT_NE(out.find("Everyone:(OI)(CI)"), std::string::npos) << out;
  EXPECT_EQ(out.substr(out.size() - 2), "\n\n");
  ASSERT_EQ(run({path + "\\SYSTEM32\\PECMD.INI"}), 0) << err;
  EXPECT_NE(out.find("Everyone:"), std::string::npos) << out;
  EXPECT_EQ(out.find("Everyone:(OI)"), std::string::npos) << out;  // a file passes nothing on
}

TEST_F(CaclsWin32Test, ListingWithTreeListsEveryObject) {
  const std::string path = platform::fromWide(root);
  ASSERT_EQ(run({path, "/t"}), 0) << err;
  for (const std::string& object :
       {path + " ", path + "\\SYSTEM32 ", path + "\\SYSTEM32\\PECMD.INI "})
    EXPECT_NE(out.find(object), std::string::npos) << object << " in " << out;
}

TEST_F(CaclsWin32Test, MissingPathFails) {
  EXPECT_EQ(run({platform::fromWide(root) + "\\NT6XCORE"}), 1);
  EXPECT_NE(err.find("does not exist"), std::string::npos) << err;
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace keldan::tools
