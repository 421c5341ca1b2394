// cacls.exe's text for Windows access entries: flags in cacls's order, the right letters of
// access masks (generic rights included), and the masks the rights grant.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "tools/cacls/ace_text_win32.h"

namespace keldan::tools {
namespace {

TEST(WinAceText, InheritanceFlagsInCaclsOrder) {
  struct Case {
    unsigned flags;
    const char* text;
  } cases[] = {{0x0, ""},
               {0x3, "(OI)(CI)"},
               {0x13, "(OI)(CI)(ID)"},
               {0xB, "(OI)(CI)(IO)"},
               {0x1B, "(OI)(CI)(IO)(ID)"},
               {0x10, "(ID)"},
               {0x4, ""}};  // no-propagate has no cacls mark
  for (const Case& c : cases) EXPECT_EQ(aceFlagsText(c.flags), c.text) << c.flags;
}

TEST(WinAceText, RightLettersOfAccessMasks) {
  struct Case {
    uint32_t mask;
    bool allowed;
    const char* text;
  } cases[] = {
      {0x1F01FF, true, "F"},   {0x10000000, true, "F"},  // GENERIC_ALL
      {0x1301BF, true, "C"},   {0x1200A9, true, "R"},
      {0xA0000000, true, "R"},  // GENERIC_READ | GENERIC_EXECUTE
      {0x120116, true, "W"},   {0x100000, true, "(special access:)"},
      {0x1F01FF, false, "N"},  // a denying entry
  };
  for (const Case& c : cases) EXPECT_EQ(aceRightText(c.mask, c.allowed), c.text) << c.mask;
}

TEST(WinAceText, EntriesAndTheMasksOfTheRights) {
  EXPECT_EQ(aceEntry("Everyone", 0x3, 0x1F01FF, true), "Everyone:(OI)(CI)F");
  EXPECT_EQ(aceEntry("BUILTIN\\Users", 0x13, 0x1200A9, true), "BUILTIN\\Users:(OI)(CI)(ID)R");
  const std::pair<CaclsRight, const char*> rights[] = {{CaclsRight::Full, "F"},
                                                       {CaclsRight::Change, "C"},
                                                       {CaclsRight::Read, "R"},
                                                       {CaclsRight::Write, "W"}};
  for (const auto& r : rights) EXPECT_EQ(aceRightText(rightMask(r.first), true), r.second);
  EXPECT_EQ(rightMask(CaclsRight::None), 0u);
}

}  // namespace
}  // namespace keldan::tools
