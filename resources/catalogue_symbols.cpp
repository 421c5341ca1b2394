// The catalogue rows of the Linux build: each row points at the packed blob that the assembler
// linked in as a pair of symbols (catalogue_blobs.S); the packing happens at build time
// (keldan-pack).
#include "resources/catalogue.h"
#include "resources/catalogue_rows.h"

#define KELDAN_BLOB(id)                                      \
  extern "C" const unsigned char keldan_blob_##id##_begin[]; \
  extern "C" const unsigned char keldan_blob_##id##_end[];

KELDAN_BLOB(imagex)
KELDAN_BLOB(imagex_x64)
KELDAN_BLOB(oscdimg)
KELDAN_BLOB(oscdimg_x64)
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
