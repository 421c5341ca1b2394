// The rows of the linked tool catalogue: upper-case row name and the packed blob it uses.
//
// Several rows may share one blob. The blobs are linked as symbols (catalogue_blobs.S, Linux)
// or as one RCDATA resource per row, under the row's name (Windows).
#pragma once
#include <cstddef>

namespace keldan::resources {

struct CatalogueRow {
  const char* name;            // upper case, as the build steps name it ("MAGEX60")
  const unsigned char* begin;  // packed bytes
  const unsigned char* end;
};

// The 14 rows, in catalogue order.
const CatalogueRow* catalogueRows(size_t& count);

}  // namespace keldan::resources
