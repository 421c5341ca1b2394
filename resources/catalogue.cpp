// The linked tool catalogue and ToolStore::builtIn().
//
// Maps each row name to the packed blob that the assembler linked in; the packing happens at
// build time (keldan-pack). KELDAN_TOOLS_DIR, when set, names a folder of raw replacements.
#include "resources/catalogue.h"

#include <cstdlib>
#include <string>

#include "resources/catalogue_rows.h"
#include "support/toolstore.h"

#define KELDAN_BLOB(id)                                      \
  extern "C" const unsigned char keldan_blob_##id##_begin[]; \
  extern "C" const unsigned char keldan_blob_##id##_end[];

KELDAN_BLOB(imagex)
KELDAN_BLOB(oscdimg)
KELDAN_BLOB(cacls)
KELDAN_BLOB(mkisofs)
KELDAN_BLOB(cygwin1)
KELDAN_BLOB(bbif)
KELDAN_BLOB(nt6uj)
KELDAN_BLOB(miniz)
KELDAN_BLOB(bcduj)
KELDAN_BLOB(tq8udtool)

namespace keldan::resources {

namespace {

#define KELDAN_ROW(name, id) {name, keldan_blob_##id##_begin, keldan_blob_##id##_end},

const CatalogueRow kRows[] = {KELDAN_CATALOGUE_ROWS(KELDAN_ROW)};

}  // namespace

const CatalogueRow* catalogueRows(size_t& count) {
  count = sizeof(kRows) / sizeof(kRows[0]);
  return kRows;
}

}  // namespace keldan::resources

namespace keldan {

ToolStore ToolStore::builtIn() {
  const char* overrideDir = std::getenv("KELDAN_TOOLS_DIR");
  return ToolStore(
      [](const std::string& upperName) -> std::optional<std::string> {
        size_t count = 0;
        const resources::CatalogueRow* rows = resources::catalogueRows(count);
        for (size_t i = 0; i < count; ++i) {
          if (upperName == rows[i].name)
            return std::string(reinterpret_cast<const char*>(rows[i].begin),
                               static_cast<size_t>(rows[i].end - rows[i].begin));
        }
        return std::nullopt;
      },
      overrideDir ? std::string(overrideDir) : std::string());
}

}  // namespace keldan
