// The real cacls program on a small tree: the listing before and after the grant line of the
// access-rights repair, with the rights and inherited defaults it must leave on disk.
#include <gtest/gtest.h>
#include <acl/libacl.h>
#include <sys/acl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "tests/tools/tool_fixture.h"

namespace keldan::tools {
namespace {

using test::ScratchDir;

const std::string kCacls = KELDAN_TEST_CACLS;

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return std::toupper(c); });
  return text;
}

mode_t otherBits(const std::string& path) {
  struct stat info;
  stat(path.c_str(), &info);
  return info.st_mode & 07;
}

bool hasDefaultAcl(const std::string& path) {
  acl_t acl = acl_get_file(path.c_str(), ACL_TYPE_DEFAULT);
  bool has = acl && acl_entries(acl) > 0;
  if (acl) acl_free(acl);
  return has;
}

TEST(CaclsRun, GrantTurnsTheListingIntoInheritedFullControlForEveryone) {
  ScratchDir dir;
  dir.write("03PECORE/SYSTEM32/PECMD.INI", "x");
  dir.write("03PECORE/top.txt", "t");
  for (const char* p : {"03PECORE", "03PECORE/SYSTEM32"}) chmod(dir.host(p).c_str(), 0755);
  for (const char* p : {"03PECORE/top.txt", "03PECORE/SYSTEM32/PECMD.INI"})
    chmod(dir.host(p).c_str(), 0644);

  test::ToolRun before = test::runTool(kCacls, {dir.win("03pecore")});
  ASSERT_EQ(before.exitCode, 0) << before.err;
  EXPECT_EQ(before.out.rfind(dir.win("03PECORE") + " ", 0), 0u) << before.out;
  EXPECT_NE(before.out.find("Everyone:R\n"), std::string::npos) << before.out;
  EXPECT_EQ(upper(before.out).find("EVERYONE:(OI)(CI)F"), std::string::npos);

  test::ToolRun grant =
      test::runTool(kCacls, {dir.win("03PECORE"), "/T", "/E", "/C", "/G", "Everyone:F"});
  ASSERT_EQ(grant.exitCode, 0) << grant.err;
  for (const char* line : {"processed dir: ", "processed file: "})
    EXPECT_NE(grant.out.find(line), std::string::npos) << grant.out;
  EXPECT_NE(grant.out.find("processed file: " + dir.win("03PECORE/SYSTEM32/PECMD.INI") + "\n"),
            std::string::npos);

  test::ToolRun after = test::runTool(kCacls, {dir.win("03PECORE")});
  ASSERT_EQ(after.exitCode, 0) << after.err;
  EXPECT_NE(upper(after.out).find("EVERYONE:(OI)(CI)F"), std::string::npos) << after.out;
  EXPECT_EQ(after.out.find("(ID)"), std::string::npos);

  for (const char* p :
       {"03PECORE", "03PECORE/SYSTEM32", "03PECORE/top.txt", "03PECORE/SYSTEM32/PECMD.INI"})
    EXPECT_EQ(otherBits(dir.host(p)), 07u) << p;
  EXPECT_TRUE(hasDefaultAcl(dir.host("03PECORE")));
  EXPECT_TRUE(hasDefaultAcl(dir.host("03PECORE/SYSTEM32")));
  // What is created later inherits the rights.
  dir.mkdir("03PECORE/later");
  EXPECT_EQ(otherBits(dir.host("03PECORE/later")), 07u);
}

TEST(CaclsRun, WithoutRecursionOnlyTheNamedObjectChanges) {
  ScratchDir dir;
  dir.write("tree/inner.txt", "i");
  chmod(dir.host("tree").c_str(), 0755);
  chmod(dir.host("tree/inner.txt").c_str(), 0644);
  test::ToolRun grant = test::runTool(kCacls, {dir.win("tree"), "/e", "/g", "everyone:f"});
  ASSERT_EQ(grant.exitCode, 0) << grant.err;
  EXPECT_EQ(grant.out, "processed dir: " + dir.win("tree") + "\n");
  EXPECT_EQ(otherBits(dir.host("tree")), 07u);
  EXPECT_EQ(otherBits(dir.host("tree/inner.txt")), 04u);
}

TEST(CaclsRun, MissingPathFailsWithoutOutput) {
  ScratchDir dir;
  test::ToolRun run =
      test::runTool(kCacls, {dir.win("nothing"), "/t", "/e", "/c", "/g", "everyone:f"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("does not exist"), std::string::npos);
}

}  // namespace
}  // namespace keldan::tools
