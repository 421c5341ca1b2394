// The packed form against the system zlib, and the tool store's lookup, override and failures.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <map>
#include <random>

#include "support/toolstore.h"
#include "tests/common/workspace.h"

namespace keldan {
namespace {

// The fixed seed gives the same bytes on every run. Such data hardly compresses, so its packed
// form stays about as long as the input.
std::string randomBytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string out(n, '\0');
  for (auto& c : out) c = static_cast<char>(gen() & 0xFF);
  return out;
}

// Reads the first four bytes, lowest first: 07 00 30 00 is 0x300007, the size of the 3 MB case.
// Each char goes through unsigned char because a signed one of 0x80 or more would set all the
// higher bits. The caller must pass at least four bytes.
uint32_t sizeField(const std::string& packed) {
  return static_cast<uint32_t>(static_cast<unsigned char>(packed[0])) |
         static_cast<uint32_t>(static_cast<unsigned char>(packed[1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(packed[2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(packed[3])) << 24;
}

// Inflates the stream after the size field with the system zlib, independently of our code.
std::string systemInflate(const std::string& packed) {
  std::string out(sizeField(packed), '\0');
  // Goes in as the room available and comes back as the number of bytes written.
  uLongf n = out.size();
  const Bytef dummy = 0;
  int rc = uncompress(out.empty() ? const_cast<Bytef*>(&dummy) : reinterpret_cast<Bytef*>(&out[0]),
                      &n, reinterpret_cast<const Bytef*>(packed.data() + 4), packed.size() - 4);
  // A non-fatal check, since ASSERT_EQ cannot be used in a function that returns a value.
  EXPECT_EQ(rc, Z_OK);
  out.resize(n);
  return out;
}

// The rows move into the lambda, so the store keeps its own catalogue. This lookup is exact about
// letter case; ignoring case is left to the store, and the tests key their rows in upper case.
ToolStore storeOf(std::map<std::string, std::string> packedRows, std::string overrideDir = "") {
  return ToolStore(
      [rows = std::move(packedRows)](const std::string& name) -> std::optional<std::string> {
        auto it = rows.find(name);
        if (it == rows.end()) return std::nullopt;
        return it->second;
      },
      std::move(overrideDir));
}

TEST(PackedForm, RoundTripsAgainstSystemZlib) {
  struct Case {
    const char* name;
    std::string raw;
  } cases[] = {
      {"empty", ""},
      {"one byte", "\x42"},
      {"text", std::string(100000, 'q') + "end"},
      {"3 MB random", randomBytes(3 * 1024 * 1024 + 7, 1)},
  };
  for (const auto& c : cases) {
    const std::string packed = packBytes(c.raw);
    // Four size bytes and the two-byte zlib header must exist before they are indexed below.
    ASSERT_GE(packed.size(), 6u) << c.name;
    EXPECT_EQ(sizeField(packed), c.raw.size()) << c.name;
    EXPECT_EQ(static_cast<unsigned char>(packed[4]), 0x78) << c.name;
    EXPECT_EQ(static_cast<unsigned char>(packed[5]), 0xDA) << c.name;
    // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes of binary data.
    EXPECT_TRUE(systemInflate(packed) == c.raw) << c.name;
    const auto unpacked = unpackBytes(packed);
    ASSERT_TRUE(unpacked.has_value()) << c.name;
    EXPECT_TRUE(*unpacked == c.raw) << c.name;
  }
}

TEST(PackedForm, DamagedPayloadIsRefused) {
  const std::string raw = randomBytes(5000, 2) + std::string(5000, 'a');
  const std::string packed = packBytes(raw);
  // Replaces only the size field and leaves the stream intact, so a refusal can come only from the
  // size. For these 10000 raw bytes, one too many is 10001, stored as 11 27 00 00.
  auto withSize = [&](uint32_t size) {
    std::string p = packed;
    for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    return p;
  };
  std::string flipped = packed;
  // XOR with a non-zero value is certain to change the byte.
  flipped[packed.size() / 2] = static_cast<char>(flipped[packed.size() / 2] ^ 0x55);
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"under four bytes", "\x01\x00"},
      {"size only", withSize(0).substr(0, 4)},
      {"truncated stream", packed.substr(0, packed.size() - 10)},
      {"flipped byte", flipped},
      {"size too large", withSize(static_cast<uint32_t>(raw.size() + 1))},
      {"size too small", withSize(static_cast<uint32_t>(raw.size() - 1))},
      {"absurd size", withSize(0xFFFFFFF0u)},
      {"not zlib", std::string("\x04\0\0\0abcd", 8)},
  };
  // The declared size must match exactly in both directions, and a size of zero still needs a
  // stream behind it. The absurd size, almost 4 GB, must end in an empty result and not in an
  // exception.
  for (const auto& c : cases) EXPECT_FALSE(unpackBytes(c.bytes).has_value()) << c.name;
}

TEST(PackedForm, PackFileWritesSizeAndStream) {
  testkit::TempWorkspace ws;
  const std::string raw = randomBytes(70000, 3);
  ws.write("grldr", raw);
  ASSERT_TRUE(packFile(ws.winPath("grldr"), ws.winPath("GRLDR.QIM")));
  const std::string packed = ws.read("GRLDR.QIM");
  EXPECT_EQ(sizeField(packed), raw.size());
  EXPECT_TRUE(systemInflate(packed) == raw);

  ws.write("empty", "");
  ASSERT_TRUE(packFile(ws.winPath("empty"), ws.winPath("EMPTY.QIM")));
  // An empty file still packs to a zero size and a real zlib stream. The length 6 is given because
  // the literal would otherwise end at its first NUL.
  EXPECT_EQ(ws.read("EMPTY.QIM").substr(0, 6), std::string("\0\0\0\0\x78\xDA", 6));

  EXPECT_FALSE(packFile(ws.winPath("missing"), ws.winPath("MISSING.QIM")));
  EXPECT_FALSE(ws.exists("MISSING.QIM"));
}

TEST(ToolStoreRows, NamesIgnoreCase) {
  testkit::TempWorkspace ws;
  const std::string image = randomBytes(4096, 4);
  const ToolStore store = storeOf({{"BBIF", packBytes(image)}});
  for (const char* name : {"bbif", "BBIF", "BbIf"}) {
    ASSERT_TRUE(store.unpackResource(name, ws.winPath("b.bif"))) << name;
    EXPECT_TRUE(ws.read("b.bif") == image) << name;
  }
}

TEST(ToolStoreRows, ReplacesAnExistingTarget) {
  testkit::TempWorkspace ws;
  // The old file is longer than the new content, so a write that did not truncate would leave 6952
  // bytes of 'o' at the end.
  ws.write("QIMPETEMP/b.bif", std::string(9000, 'o'));
  const ToolStore store = storeOf({{"MINIZ", packBytes(std::string(2048, 'm'))}});
  ASSERT_TRUE(store.unpackResource("miniz", ws.winPath("QIMPETEMP\\b.bif")));
  EXPECT_EQ(ws.read("QIMPETEMP/b.bif"), std::string(2048, 'm'));
}

TEST(ToolStoreRows, ProgramRowsAreExecutableAndImagesAreNot) {
  testkit::TempWorkspace ws;
  const ToolStore store =
      storeOf({{"CDIMAGE", packBytes("#!/bin/sh\n")}, {"NT6UJ", packBytes("z")}});
  ASSERT_TRUE(store.unpackResource("cdimage", ws.winPath("oscdimg.exe")));
  ASSERT_TRUE(store.unpackResource("nt6uj", ws.winPath("ZZZZZZZZ.ZZZ")));
  struct stat st {};
  ASSERT_EQ(stat(ws.hostPath("oscdimg.exe").c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IXUSR, 0u);
  // The result is asserted because st is reused: after a failed call it would still hold the mode
  // of oscdimg.exe.
  ASSERT_EQ(stat(ws.hostPath("ZZZZZZZZ.ZZZ").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & S_IXUSR, 0u);
}

TEST(ToolStoreRows, OverrideFolderReplacesRowsIgnoringCase) {
  testkit::TempWorkspace ws;
  // The override is stored raw, not packed, and comes out unchanged. Its lower-case file name must
  // still win over the CACLS row.
  ws.write("tools/cacls", "raw fake cacls");
  const ToolStore store =
      storeOf({{"CACLS", packBytes("catalogue cacls")}, {"MINIZ", packBytes("catalogue miniz")}},
              ws.hostPath("tools"));
  ASSERT_TRUE(store.unpackResource("CACLS", ws.winPath("CACLS.EXE")));
  EXPECT_EQ(ws.read("CACLS.EXE"), "raw fake cacls");
  ASSERT_TRUE(store.unpackResource("Miniz", ws.winPath("b.bif")));  // not overridden
  EXPECT_EQ(ws.read("b.bif"), "catalogue miniz");
}

TEST(ToolStoreRows, FailuresAreReportedAndWriteNothing) {
  testkit::TempWorkspace ws;
  std::string damaged = packBytes(std::string(3000, 'd'));
  // Cuts into the four-byte checksum that ends a zlib stream. All 3000 data bytes can still be
  // inflated, so writing the target before the stream is verified would leave a BCD file behind.
  damaged.resize(damaged.size() - 3);
  const ToolStore store = storeOf({{"BCDUJ", damaged}, {"BBIF", packBytes("ok")}});
  EXPECT_FALSE(store.unpackResource("MAGEX62", ws.winPath("imagex.exe")));
  EXPECT_FALSE(ws.exists("imagex.exe"));
  EXPECT_FALSE(store.unpackResource("BCDUJ", ws.winPath("BCD")));
  EXPECT_FALSE(ws.exists("BCD"));
  // This row is intact, so the failure comes from the target folder, which is not created.
  EXPECT_FALSE(store.unpackResource("BBIF", ws.winPath("NO\\FOLDER\\b.bif")));
}

}  // namespace
}  // namespace keldan
