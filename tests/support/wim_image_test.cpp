// The validity test of a captured image, on bytes and on files.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/kept_image.h"
#include "support/wim_image.h"
#include "tests/common/workspace.h"

namespace keldan {
namespace {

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

// A whole header (its size field 208) must say the image was finished: a capture that crashed
// while writing under the image's own name leaves it marked as being written, without its tables.
TEST(WimImage, AWholeHeaderMustSayTheImageIsFinished) {
  const auto header = [](uint32_t flags, uint64_t blobTableSize, uint64_t xmlSize) {
    std::string h(208, '\0');
    h.replace(0, 8, std::string("MSWIM\0\0\0", 8));
    const auto put = [&h](size_t at, uint64_t value, size_t count) {
      for (size_t i = 0; i < count; ++i) h[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
    };
    put(8, 208, 4);
    put(16, flags, 4);
    put(48, blobTableSize, 7);
    put(72, xmlSize, 7);
    return h;
  };
  const struct {
    const char* what;
    std::string head;
    bool ok;
  } cases[] = {
      {"finished", header(0x20002, 1234, 5678), true},
      {"finished, sizes above 4 GiB", header(0, 0x100000000, 0x200000000), true},
      {"being written", header(0x20042, 1234, 5678), false},
      {"no data table", header(0x20002, 0, 5678), false},
      {"no XML description", header(0x20002, 1234, 0), false},
      {"no header size: judged by the magic", std::string("MSWIM\0\0\0", 8) + std::string(300, 'x'),
       true},
      {"not a WIM", std::string(208, '\0'), false},
  };
  for (const auto& c : cases) EXPECT_EQ(isFinishedWimHead(c.head), c.ok) << c.what;
}

TEST(WimImage, FilesAreJudgedByTheirHead) {
  testkit::TempWorkspace ws;
  ws.write("good.wim", std::string("MSWIM\0\0\0", 8) + std::string(100000, 'x'));
  ws.write("short.wim", "MSWIM");
  ws.write("empty.wim", "");
  std::string cut(208, '\0');
  cut.replace(0, 12, std::string("MSWIM\0\0\0\xD0\0\0\0", 12));
  cut[16] = 0x40;  // being written
  ws.write("cut.wim", cut + std::string(5000, 'y'));
  ws.mkdir("folder.wim");
  EXPECT_TRUE(isWimImage(ws.winPath("good.wim")));
  EXPECT_FALSE(isWimImage(ws.winPath("short.wim")));
  EXPECT_FALSE(isWimImage(ws.winPath("empty.wim")));
  EXPECT_FALSE(isWimImage(ws.winPath("cut.wim")));
  EXPECT_FALSE(isWimImage(ws.winPath("folder.wim")));
  EXPECT_FALSE(isWimImage(ws.winPath("missing.wim")));
}

// A capture tool that kept the earlier image put the set-aside file back under the name: the two
// headers are the same finished WIM header.
TEST(KeptImage, OnlyTheSetAsideImageItselfCounts) {
  testkit::TempWorkspace ws;
  std::string header(208, '\0');
  header.replace(0, 12, std::string("MSWIM\0\0\0\xD0\0\0\0", 12));
  header[48] = 1;  // a data table
  header[72] = 1;  // an XML description
  std::string otherGuid = header;
  otherGuid[24] = 0x55;
  std::string beingWritten = header;
  beingWritten[16] = 0x40;
  ws.write("saved", header + "the earlier image");
  ws.write("same.wim", header + "the earlier image");
  ws.write("other.wim", otherGuid + "another image");
  ws.write("unfinished", beingWritten + "x");
  ws.write("unfinished.wim", beingWritten + "x");
  ws.write("short.wim", header.substr(0, 100));
  const struct {
    const char* path;
    const char* saved;
    bool kept;
  } cases[] = {
      {"same.wim", "saved", true},        {"other.wim", "saved", false},
      {"missing.wim", "saved", false},    {"same.wim", "missing", false},
      {"short.wim", "saved", false},      {"unfinished.wim", "unfinished", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(isKeptEarlierImage(ws.winPath(c.path), ws.winPath(c.saved)), c.kept) << c.path;
  EXPECT_FALSE(isKeptEarlierImage(ws.winPath("same.wim"), ""));
}

}  // namespace
}  // namespace keldan
