// The catalogue linked into the executable: every row unpacks, rows share payloads as planned,
// the boot rows have their sizes, the program rows hold programs of the build's own system (ELF
// on Linux, PE on Windows), names ignore case and KELDAN_TOOLS_DIR replaces rows.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <set>

#include "resources/catalogue.h"
#include "support/toolstore.h"
#include "tests/common/workspace.h"

namespace keldan {
namespace {

#ifdef _WIN32
const std::string kProgramMagic = "MZ";
// On Windows an empty value removes the variable, so both versions treat "" as unset.
void setToolsDir(const std::string& value) { _putenv_s("KELDAN_TOOLS_DIR", value.c_str()); }
#else
// The literal is split because a hex escape takes every hex digit that follows: unsplit, the E of
// ELF would join \x7F.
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

// A program shorter than the magic gives a shorter string, so the comparison fails instead of
// throwing.
std::string magicOf(const std::string& program) { return program.substr(0, kProgramMagic.size()); }

// Each call reuses out.bin, so the content is returned as a string before the next row overwrites
// it. A failed unpack is reported but does not stop the test.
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
    // A zlib stream starts at offset 4, and the size check above keeps both reads inside the blob.
    // 0x78 0xDA is zlib's header for best compression: 0x78DA is 30938, or 31 * 998, a multiple of
    // 31 as the format demands.
    EXPECT_EQ(rows[i].begin[4], 0x78) << rows[i].name;
    EXPECT_EQ(rows[i].begin[5], 0xDA) << rows[i].name;
  }
  EXPECT_EQ(names, (std::set<std::string>{"BBIF", "NT6UJ", "MINIZ", "BCDUJ", "CACLS", "CDIMAGE",
                                          "CDIMAGEX64", "MAGEX60", "MAGEX60X64", "MAGEX62",
                                          "MAGEXX64", "MKISOFS", "CYGWIN1", "TQ8UDTOOL"}));
}

TEST(Catalogue, RowsUnpackWithTheirSizesAndSharedPayloads) {
  // A folder left in the environment could replace rows and change the sizes expected below.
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
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole programs.
  for (const char* row : {"magex60x64", "MAGEX62", "magexx64"})
    EXPECT_TRUE(unpacked(store, ws, row) == imagex) << row;
  const std::string oscdimg = unpacked(store, ws, "cdimage");
  EXPECT_EQ(magicOf(oscdimg), kProgramMagic);
  EXPECT_TRUE(unpacked(store, ws, "CDIMAGEX64") == oscdimg);
  EXPECT_FALSE(oscdimg == imagex);
  EXPECT_EQ(magicOf(unpacked(store, ws, "cacls")), kProgramMagic);
  const std::string mkisofs = unpacked(store, ws, "MKISOFS");
  EXPECT_EQ(magicOf(mkisofs), kProgramMagic);
  EXPECT_FALSE(mkisofs == oscdimg);
  EXPECT_FALSE(unpacked(store, ws, "CYGWIN1").empty());
  // MZ is spelled out here because this row holds a Windows program on Linux too.
  EXPECT_EQ(unpacked(store, ws, "TQ8UDTOOL").substr(0, 2), "MZ");
  EXPECT_FALSE(store.unpackResource("NOSUCHROW", ws.winPath("none.bin")));
}

TEST(Catalogue, ToolsDirFromTheEnvironmentReplacesRows) {
  testkit::TempWorkspace ws;
  ws.write("tools/Miniz", "raw miniz");
  setToolsDir(ws.hostPath("tools"));
  const ToolStore store = ToolStore::builtIn();
  // Clearing the variable before unpacking shows that builtIn() has already taken the folder, and
  // keeps it from reaching later tests.
  setToolsDir("");
  EXPECT_EQ(unpacked(store, ws, "MINIZ"), "raw miniz");
  // With no file for NT6UJ in the folder, the linked row still serves.
  EXPECT_EQ(unpacked(store, ws, "NT6UJ").size(), 4096u);
}

}  // namespace
}  // namespace keldan
