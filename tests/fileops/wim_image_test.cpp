// The WIM magic test of a captured image, on bytes and on files.
#include <gtest/gtest.h>

#include <string>

#include "support/wim_image.h"
#include "tests/common/workspace.h"

namespace keldan {
namespace {

// All eight bytes count: "MSWIM" in capitals and three zeros. Seven bytes are too few, and a last
// byte of 1 fails. The lengths are written out because a plain literal would end at its first
// zero.
TEST(WimImage, MagicOnBytes) {
  const struct {
    std::string head;
    bool ok;
  } cases[] = {
      {std::string("MSWIM\0\0\0\xD0\0\0\0", 12), true},
      {std::string("MSWIM\0\0\0", 8), true},
      {std::string("MSWIM\0\0", 7), false},
      {"", false},
      {std::string("MSWIM\0\0\1", 8), false},
      {std::string("mswim\0\0\0", 8), false},
      {"not an image at all", false},
  };
  for (const auto& c : cases) EXPECT_EQ(hasWimMagic(c.head), c.ok) << c.head.size();
}

// The body after the magic is plain filler and still passes. A folder or a missing file gives
// false, not an exception.
TEST(WimImage, FilesAreJudgedByTheirHead) {
  testkit::TempWorkspace ws;
  ws.write("good.wim", std::string("MSWIM\0\0\0", 8) + std::string(100000, 'x'));
  ws.write("short.wim", "MSWIM");
  ws.write("empty.wim", "");
  ws.mkdir("folder.wim");
  EXPECT_TRUE(isWimImage(ws.winPath("good.wim")));
  EXPECT_FALSE(isWimImage(ws.winPath("short.wim")));
  EXPECT_FALSE(isWimImage(ws.winPath("empty.wim")));
  EXPECT_FALSE(isWimImage(ws.winPath("folder.wim")));
  EXPECT_FALSE(isWimImage(ws.winPath("missing.wim")));
}

}  // namespace
}  // namespace keldan
