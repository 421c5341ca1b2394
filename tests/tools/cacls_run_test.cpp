// The real cacls program on a small tree: the listing before and after the grant line of the
// access-rights repair, with the rights and inherited defaults it must leave on disk.
#include <gtest/gtest.h>
#include <acl/libacl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "tests/tools/tool_fixture.h"

namespace keldan::tools {
namespace {

using test::ScratchDir;

// Runs the built cacls program on scratch trees and checks the result on disk through mode bits
// and ACL calls, besides what the program prints. Each test makes its own folder, sets the modes
// it starts from, passes paths in Windows form and then reads the objects back by their host
// paths. Grants to Everyone land in the "other" bits and in default ACLs, while grants to an
// account appear as named entries, so the two kinds need different helpers. The account test sets
// entries for another user and runs only as root.
const std::string kCacls = KELDAN_TEST_CACLS;

std::string upper(std::string text) {
  // The lambda takes unsigned char because toupper is undefined for negative values, which a plain
  // char can hold.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return std::toupper(c); });
  return text;
}

// Everyone is kept in the last three mode bits, so 07 is full control and 04 read only.
mode_t otherBits(const std::string& path) {
  struct stat info;
  stat(path.c_str(), &info);
  return info.st_mode & 07;
}

bool hasDefaultAcl(const std::string& path) {
  acl_t acl = acl_get_file(path.c_str(), ACL_TYPE_DEFAULT);
  // A folder without a default ACL gives an empty list and not a null one, so the entries must be
  // counted. A plain file gives null, which also counts as none.
  bool has = acl && acl_entries(acl) > 0;
  if (acl) acl_free(acl);
  return has;
}

TEST(CaclsRun, GrantTurnsTheListingIntoInheritedFullControlForEveryone) {
  ScratchDir dir;
  dir.write("03PECORE/SYSTEM32/PECMD.INI", "x");
  dir.write("03PECORE/top.txt", "t");
  // Modes are set outright because those of new files depend on the umask, and the first listing
  // expects Everyone to have no more than read.
  for (const char* p : {"03PECORE", "03PECORE/SYSTEM32"}) chmod(dir.host(p).c_str(), 0755);
  for (const char* p : {"03PECORE/top.txt", "03PECORE/SYSTEM32/PECMD.INI"})
    chmod(dir.host(p).c_str(), 0644);

  test::ToolRun before = test::runTool(kCacls, {dir.win("03pecore")});
  ASSERT_EQ(before.exitCode, 0) << before.err;
  // The path was asked for in lower case, but the listing must open with the spelling on disk. A
  // find from the end limited to position 0 is a "starts with" test.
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

  // A grant to Everyone sets all three bits on files too, so they become executable, unlike in the
  // account grant below.
  for (const char* p :
       {"03PECORE", "03PECORE/SYSTEM32", "03PECORE/top.txt", "03PECORE/SYSTEM32/PECMD.INI"})
    EXPECT_EQ(otherBits(dir.host(p)), 07u) << p;
  EXPECT_TRUE(hasDefaultAcl(dir.host("03PECORE")));
  EXPECT_TRUE(hasDefaultAcl(dir.host("03PECORE/SYSTEM32")));
  // What is created later inherits the rights.
  dir.mkdir("03PECORE/later");
  // The kernel ignores the umask when the parent has a default ACL. Without one, a umask of 022
  // would leave 05 here.
  EXPECT_EQ(otherBits(dir.host("03PECORE/later")), 07u);
}

TEST(CaclsRun, WithoutRecursionOnlyTheNamedObjectChanges) {
  ScratchDir dir;
  dir.write("tree/inner.txt", "i");
  chmod(dir.host("tree").c_str(), 0755);
  chmod(dir.host("tree/inner.txt").c_str(), 0644);
  test::ToolRun grant = test::runTool(kCacls, {dir.win("tree"), "/e", "/g", "everyone:f"});
  ASSERT_EQ(grant.exitCode, 0) << grant.err;
  // The whole output is compared, so a second line about inner.txt would fail the test.
  EXPECT_EQ(grant.out, "processed dir: " + dir.win("tree") + "\n");
  EXPECT_EQ(otherBits(dir.host("tree")), 07u);
  EXPECT_EQ(otherBits(dir.host("tree/inner.txt")), 04u);
}

// The named ACL entries of an object: "u:UID:rwx" / "g:GID:rwx", in the list's order.
std::vector<std::string> namedEntries(const std::string& path) {
  std::vector<std::string> out;
  acl_t acl = acl_get_file(path.c_str(), ACL_TYPE_ACCESS);
  acl_entry_t entry;
  // acl_get_entry returns 1 for an entry, 0 at the end and -1 on error. A null list starts with 0,
  // so it gives an empty result.
  for (int rc = acl ? acl_get_entry(acl, ACL_FIRST_ENTRY, &entry) : 0; rc == 1;
       rc = acl_get_entry(acl, ACL_NEXT_ENTRY, &entry)) {
    acl_tag_t tag;
    acl_get_tag_type(entry, &tag);
    // The owner's entry has another tag, ACL_USER_OBJ, and so stays out of the result.
    if (tag != ACL_USER) continue;
    // The qualifier is an allocated copy and must be freed for each entry, apart from the list
    // itself.
    void* q = acl_get_qualifier(entry);
    acl_permset_t set;
    acl_get_permset(entry, &set);
    out.push_back("u:" + std::to_string(*static_cast<uid_t*>(q)) + ":" +
                  (acl_get_perm(set, ACL_READ) == 1 ? "r" : "-") +
                  (acl_get_perm(set, ACL_WRITE) == 1 ? "w" : "-") +
                  (acl_get_perm(set, ACL_EXECUTE) == 1 ? "x" : "-"));
    acl_free(q);
  }
  if (acl) acl_free(acl);
  return out;
}

// Uses lstat, so a link would report its own mode and not its target's.
mode_t modeOf(const std::string& path) {
  struct stat info;
  lstat(path.c_str(), &info);
  return info.st_mode & 07777;
}

// A grant to an account gives that account what it needs and no one else anything: a folder
// read, write and search, a file read and write (a read-only file read only, no file execute);
// nothing where it already can; a link and its target outside are left alone. The "other" bits
// never change, and no default ACL is made.
TEST(CaclsRun, AGrantToAnAccountGivesOnlyThatAccountWhatItNeeds) {
  if (getuid() != 0) GTEST_SKIP() << "setting another account's entries needs root";
  ScratchDir dir, outside;
  dir.write("NT6XCORE/WINDOWS/PECMD.INI", "x");
  dir.write("NT6XCORE/WINDOWS/README.TXT", "r");
  dir.write("NT6XCORE/open.txt", "o");
  outside.write("canary.txt", "canary");
  chmod(outside.host("canary.txt").c_str(), 0644);
  // The link leads out of the tree. If the recursive grant followed it, canary.txt would gain a
  // named entry and its mode would go from 0644 to 0664.
  symlink(outside.host("canary.txt").c_str(), dir.host("NT6XCORE/link.txt").c_str());
  for (const char* p : {"NT6XCORE", "NT6XCORE/WINDOWS"}) chmod(dir.host(p).c_str(), 0755);
  chmod(dir.host("NT6XCORE/WINDOWS/PECMD.INI").c_str(), 0644);
  chmod(dir.host("NT6XCORE/WINDOWS/README.TXT").c_str(), 0444);
  chmod(dir.host("NT6XCORE/open.txt").c_str(), 0666);  // nobody can write it already
  const uid_t nobody = 65534;

  test::ToolRun grant = test::runTool(
      kCacls, {dir.win("NT6XCORE"), "/t", "/e", "/c", "/g", std::to_string(nobody) + ":f"});
  ASSERT_EQ(grant.exitCode, 0) << grant.err;

  const std::string u = "u:" + std::to_string(nobody) + ":";
  // The mask must cover the new entry and the group. A 0755 folder has group r-x, and with rwx for
  // the account the mask becomes rwx, shown as 0775; a 0644 file gets rw-, shown as 0664.
  // README.TXT is read-only and already readable, so it needs no entry.
  struct Expect {
    const char* path;
    std::vector<std::string> named;
    mode_t mode;  // the group bits show the mask
  } expected[] = {
      {"NT6XCORE", {u + "rwx"}, 0775},
      {"NT6XCORE/WINDOWS", {u + "rwx"}, 0775},
      {"NT6XCORE/WINDOWS/PECMD.INI", {u + "rw-"}, 0664},
      {"NT6XCORE/WINDOWS/README.TXT", {}, 0444},
      {"NT6XCORE/open.txt", {}, 0666},
  };
  for (const Expect& e : expected) {
    EXPECT_EQ(namedEntries(dir.host(e.path)), e.named) << e.path;
    EXPECT_EQ(modeOf(dir.host(e.path)), e.mode) << e.path;
    EXPECT_FALSE(hasDefaultAcl(dir.host(e.path))) << e.path;
  }
  EXPECT_EQ(modeOf(outside.host("canary.txt")), 0644u);
  EXPECT_TRUE(namedEntries(outside.host("canary.txt")).empty());

  // The running user (root) already can: nothing changes at all.
  ScratchDir mine;
  mine.write("T/a.txt", "a");
  chmod(mine.host("T").c_str(), 0755);
  chmod(mine.host("T/a.txt").c_str(), 0644);
  test::ToolRun self = test::runTool(kCacls, {mine.win("T"), "/t", "/e", "/c", "/g", "root:f"});
  ASSERT_EQ(self.exitCode, 0) << self.err;
  EXPECT_EQ(modeOf(mine.host("T")), 0755u);
  EXPECT_EQ(modeOf(mine.host("T/a.txt")), 0644u);
  EXPECT_TRUE(namedEntries(mine.host("T/a.txt")).empty());
}

TEST(CaclsRun, AnAccountThatDoesNotExistIsRefused) {
  ScratchDir dir;
  dir.write("tree/a.txt", "a");
  test::ToolRun run =
      test::runTool(kCacls, {dir.win("tree"), "/t", "/e", "/c", "/g", "no-such-account:f"});
  // An unknown account ends with 2, while a missing path in the next test ends with 1.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("no account named no-such-account"), std::string::npos) << run.err;
}

TEST(CaclsRun, MissingPathFailsWithoutOutput) {
  ScratchDir dir;
  test::ToolRun run =
      test::runTool(kCacls, {dir.win("nothing"), "/t", "/e", "/c", "/g", "everyone:f"});
  EXPECT_EQ(run.exitCode, 1);
  // Nothing may be reported as processed, even though /c asks to go on after errors.
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("does not exist"), std::string::npos);
}

}  // namespace
}  // namespace keldan::tools
