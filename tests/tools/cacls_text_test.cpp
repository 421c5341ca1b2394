// cacls command lines and listing text: trustees, inheritance flags, rights letters and the
// exact layout of a listing.
#include <gtest/gtest.h>

#include "tools/cacls/acl_text.h"
#include "tools/cacls/cacls_args.h"

namespace keldan::tools {
namespace {

// Checks the command-line parser and the listing text in memory, with no program run and no file
// touched. The argument tests compare the parsed request, or only the refusal; the text tests
// build ACL items by hand, turn them into entry strings and lay those out under a path. Both
// halves use the same right letters, so a change to one should be checked against the other.
TEST(CaclsArgs, ReadsListingAndGrantLinesInAnyCase) {
  struct Case {
    std::vector<std::string> args;
    bool recurse, edit, cont;
    size_t grants;
  };
  const Case cases[] = {
      {{"Z:\\W\\03PECORE"}, false, false, false, 0},
      {{"Z:\\W\\03PECORE", "/t", "/e", "/c", "/g", "everyone:f"}, true, true, true, 1},
      {{"Z:\\W\\03PECORE", "/T", "/E", "/C", "/G", "EVERYONE:F"}, true, true, true, 1},
      {{"Z:\\x", "/e", "/g", "Everyone:R", "Everyone:F"}, false, true, false, 2},
  };
  for (const Case& c : cases) {
    CaclsArgs parsed = parseCaclsArgs(c.args);
    // Stops at a failed parse, because the request is worth comparing only when ok is set.
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.request.recurse, c.recurse);
    EXPECT_EQ(parsed.request.edit, c.edit);
    EXPECT_EQ(parsed.request.continueOnError, c.cont);
    EXPECT_EQ(parsed.request.grants.size(), c.grants);
  }
  // Two grants to the same trustee are neither merged nor reordered: Read stays first and Full
  // second.
  CaclsArgs two = parseCaclsArgs({"p", "/e", "/g", "everyone:r", "EVERYONE:F"});
  ASSERT_TRUE(two.ok);
  EXPECT_EQ(two.request.grants[0].right, CaclsRight::Read);
  EXPECT_EQ(two.request.grants[1].right, CaclsRight::Full);
}

TEST(CaclsArgs, RefusesWhatItCannotDoSoundly) {
  const std::vector<std::vector<std::string>> cases = {
      {},                               // no path
      {"p", "/g", "everyone:f"},        // replacing the whole list (no /e)
      {"p", "/e", "/g", "Unix User\\alice:f"},  // Everyone or a plain account name
      {"p", "/e", "/g", "-alice:f"},            // not an option in disguise
      {"p", "/e", "/g", "everyone:x"},  // unknown right
      {"p", "/e", "/g"},                // /g without a grant
      {"p", "/e"},                      // edit without a grant
      {"p", "/r", "everyone"},          // revoke is not offered
      {"p", "q"},                       // two paths
  };
  // The label checks for an empty list first, since back() on an empty vector is undefined.
  for (const auto& args : cases)
    EXPECT_FALSE(parseCaclsArgs(args).ok) << (args.empty() ? "" : args.back());
}

AclItem item(AclTag tag, const std::string& name, unsigned perms) {
  return AclItem{tag, name, perms};
}

TEST(CaclsText, EntriesShowTrusteesRightsAndInheritance) {
  // Rights add up from read 4, write 2 and execute 1. The listing shows 7 as F, 6 as C, 5 as R, 2
  // as W and 0 as N.
  const unsigned rwx = 7, rx = 5, rw = 6;
  std::vector<AclItem> plain = {item(AclTag::Owner, "root", rwx),
                                item(AclTag::OwningGroup, "staff", rx),
                                item(AclTag::Other, "", rx)};
  std::vector<AclItem> granted = {item(AclTag::Owner, "root", rwx),
                                  item(AclTag::OwningGroup, "staff", rx),
                                  item(AclTag::Other, "", rwx)};
  struct Case {
    const char* what;
    ObjectAcl acl;
    std::vector<std::string> entries;
  };
  // An ObjectAcl holds the folder flag, the access list and the default list. Where both lists
  // agree on a trustee, one entry carries (OI)(CI). Where they differ, there are two: Everyone
  // with access 5 and default 7 gives "Everyone:R" and then "Everyone:(OI)(CI)(IO)F", the second
  // for inheritance only.
  const Case cases[] = {
      {"folder without default ACL",
       {true, plain, {}},
       {"Unix User\\root:F", "Unix Group\\staff:R", "Everyone:R"}},
      {"folder after the grant",
       {true, granted, granted},
       {"Unix User\\root:(OI)(CI)F", "Unix Group\\staff:(OI)(CI)R", "Everyone:(OI)(CI)F"}},
      {"default differs from access",
       {true, plain, granted},
       {"Unix User\\root:(OI)(CI)F", "Unix Group\\staff:(OI)(CI)R", "Everyone:R",
        "Everyone:(OI)(CI)(IO)F"}},
      {"file ignores defaults",
       {false, granted, granted},
       {"Unix User\\root:F", "Unix Group\\staff:R", "Everyone:F"}},
      {"named user, change, none",
       {false,
        {item(AclTag::User, "alice", rw), item(AclTag::Group, "wheel", 0),
         item(AclTag::Other, "", 2)},
        {}},
       {"Unix User\\alice:C", "Unix Group\\wheel:N", "Everyone:W"}},
  };
  for (const Case& c : cases) EXPECT_EQ(caclsEntries(c.acl), c.entries) << c.what;
}

TEST(CaclsText, ListingLayoutAlignsEntriesUnderTheFirst) {
  // "Z:\W\X" has 6 characters and a space follows, so later entries are indented by 7. A blank
  // line ends the listing.
  EXPECT_EQ(formatListing("Z:\\W\\X", {"Unix User\\root:F", "Everyone:(OI)(CI)F"}),
            "Z:\\W\\X Unix User\\root:F\n"
            "       Everyone:(OI)(CI)F\n"
            "\n");
  // Execute alone has no letter and is spelled out on a line of its own. That line is indented by
  // 14: 5 for the path and its space, 9 for "Everyone:".
  ObjectAcl executeOnly{false, {item(AclTag::Other, "", 1)}, {}};
  EXPECT_EQ(formatListing("Z:\\f", caclsEntries(executeOnly)),
            "Z:\\f Everyone:(special access:)\n"
            "              FILE_EXECUTE\n"
            "\n");
}

}  // namespace
}  // namespace keldan::tools
