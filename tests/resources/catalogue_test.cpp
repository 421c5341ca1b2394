// The catalogue linked into the executable: every row unpacks, rows share payloads as planned,
// the boot rows have their sizes, the program rows hold programs of the build's own system (ELF
// on Linux, PE on Windows; the X64 rows x86-64 programs), names ignore case and KELDAN_TOOLS_DIR
// replaces rows where the build honours it (never in a Windows release build).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <set>

#include "resources/catalogue.h"
#include "support/toolstore.h"
#include "tests/common/workspace.h"

namespace keldan {
namespace {

#ifdef _WIN32
const std::string kProgramMagic = "MZ";
void setToolsDir(const std::string& value) { _putenv_s("KELDAN_TOOLS_DIR", value.c_str()); }
#else
const std::string kProgramMagic =
    "\x7F"
    "ELF";
void setToolsDir(const std::string& value) {
  if (value.empty())
    unsetenv("KELDAN_TOOLS_DIR");
  else
    setenv("KELDAN_TOOLS_DIR", value.c_str(), 1);
}
#endif

std::string magicOf(const std::string& program) { return program.substr(0, kProgramMagic.size()); }

#ifdef _WIN32
// The machine field of a Windows program's PE header (0 when the bytes are no PE program).
unsigned peMachine(const std::string& program) {
  if (program.size() < 0x40 || program.compare(0, 2, "MZ") != 0) return 0;
  const auto byte = [&](size_t at) { return at < program.size() ? uint8_t(program[at]) : 0u; };
  const size_t pe = byte(0x3C) | byte(0x3D) << 8 | byte(0x3E) << 16 | size_t(byte(0x3F)) << 24;
  if (program.compare(pe, 4, std::string("PE\0\0", 4)) != 0) return 0;
  return byte(pe + 4) | byte(pe + 5) << 8;
}
constexpr unsigned kMachineI386 = 0x14C, kMachineAmd64 = 0x8664;
#endif

std::string unpacked(const ToolStore& store, testkit::TempWorkspace& ws, const std::string& row) {
  EXPECT_TRUE(store.unpackResource(row, ws.winPath("out.bin"))) << row;
  return ws.read("out.bin");
}

TEST(Catalogue, HoldsTheFourteenRows) {
  size_t count = 0;
  const resources::CatalogueRow* rows = resources::catalogueRows(count);
  std::set<std::string> names;
  for (size_t i = 0; i < count; ++i) {
    names.insert(rows[i].name);
    // Every blob is in packed form at the best level.
    ASSERT_GT(rows[i].end - rows[i].begin, 6) << rows[i].name;
    EXPECT_EQ(rows[i].begin[4], 0x78) << rows[i].name;
    EXPECT_EQ(rows[i].begin[5], 0xDA) << rows[i].name;
  }
  EXPECT_EQ(names, (std::set<std::string>{"BBIF", "NT6UJ", "MINIZ", "BCDUJ", "CACLS", "CDIMAGE",
                                          "CDIMAGEX64", "MAGEX60", "MAGEX60X64", "MAGEX62",
                                          "MAGEXX64", "MKISOFS", "CYGWIN1", "TQ8UDTOOL"}));
}

TEST(Catalogue, RowsUnpackWithTheirSizesAndSharedPayloads) {
  setToolsDir("");
  testkit::TempWorkspace ws;
  const ToolStore store = ToolStore::builtIn();
  struct Case {
    const char* row;
    size_t size;
  } cases[] = {{"bbif", 4096}, {"NT6UJ", 4096}, {"miniz", 2048}, {"BCDUJ", 28672}};
  for (const auto& c : cases) EXPECT_EQ(unpacked(store, ws, c.row).size(), c.size) << c.row;
  EXPECT_EQ(unpacked(store, ws, "bbif"), unpacked(store, ws, "BBIF"));

  const std::string imagex = unpacked(store, ws, "MAGEX60");
  EXPECT_EQ(magicOf(imagex), kProgramMagic);
  EXPECT_TRUE(unpacked(store, ws, "MAGEX62") == imagex);
  const std::string imagex64 = unpacked(store, ws, "magex60x64");
  EXPECT_TRUE(unpacked(store, ws, "magexx64") == imagex64);
  const std::string oscdimg = unpacked(store, ws, "cdimage");
  EXPECT_EQ(magicOf(oscdimg), kProgramMagic);
  const std::string oscdimg64 = unpacked(store, ws, "CDIMAGEX64");
  EXPECT_FALSE(oscdimg == imagex);
#ifdef _WIN32
  // The X64 rows hold x86-64 programs; the others are the build's own kind (a 64-bit test build's
  // are x86-64 as well).
  const unsigned own = sizeof(void*) == 8 ? kMachineAmd64 : kMachineI386;
  EXPECT_EQ(peMachine(imagex), own);
  EXPECT_EQ(peMachine(oscdimg), own);
  EXPECT_EQ(peMachine(imagex64), kMachineAmd64);
  EXPECT_EQ(peMachine(oscdimg64), kMachineAmd64);
  EXPECT_FALSE(oscdimg64 == imagex64);
#else
  // Linux has one build of each: the X64 rows share it.
  EXPECT_TRUE(imagex64 == imagex);
  EXPECT_TRUE(oscdimg64 == oscdimg);
#endif
  EXPECT_EQ(magicOf(unpacked(store, ws, "cacls")), kProgramMagic);
  const std::string mkisofs = unpacked(store, ws, "MKISOFS");
  EXPECT_EQ(magicOf(mkisofs), kProgramMagic);
  EXPECT_FALSE(mkisofs == oscdimg);
  EXPECT_FALSE(unpacked(store, ws, "CYGWIN1").empty());
  EXPECT_EQ(unpacked(store, ws, "TQ8UDTOOL").substr(0, 2), "MZ");
  EXPECT_FALSE(store.unpackResource("NOSUCHROW", ws.winPath("none.bin")));
}

// KELDAN_TOOLS_DIR replaces rows in the builds that honour it (Linux, Windows test builds); a
// Windows release build takes its own rows whatever the variable says.
TEST(Catalogue, ToolsDirFromTheEnvironmentReplacesRowsWhereTheBuildHonoursIt) {
  testkit::TempWorkspace ws;
  ws.write("tools/Miniz", "raw miniz");
  setToolsDir(ws.hostPath("tools"));
  const ToolStore store = ToolStore::builtIn();
  setToolsDir("");
  if (KELDAN_TOOLS_DIR_OVERRIDE)
    EXPECT_EQ(unpacked(store, ws, "MINIZ"), "raw miniz");
  else
    EXPECT_EQ(unpacked(store, ws, "MINIZ").size(), 2048u);
  EXPECT_EQ(unpacked(store, ws, "NT6UJ").size(), 4096u);
}

}  // namespace
}  // namespace keldan
