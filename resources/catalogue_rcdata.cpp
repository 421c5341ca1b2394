// The catalogue rows of the Windows build: each row's packed payload is an RCDATA resource of
// the program (named by the upper-case payload id), found through the platform's resource
// lookup on first use. A row whose resource is missing has no bytes (begin and end null).
#include <string>
#include <vector>

#include "platform/resources.h"
#include "resources/catalogue.h"
#include "resources/catalogue_rows.h"
#include "support/ascii_text.h"

namespace keldan::resources {

namespace {

struct ResourceRow {
  const char* row;       // as the build steps name it ("MAGEX60")
  const char* resource;  // the RCDATA name of its payload ("IMAGEX")
};

#define KELDAN_RESOURCE_ROW(name, id) {name, #id},
const ResourceRow kResourceRows[] = {KELDAN_CATALOGUE_ROWS(KELDAN_RESOURCE_ROW)};

std::vector<CatalogueRow> findRows() {
  std::vector<CatalogueRow> rows;
  for (const ResourceRow& r : kResourceRows) {
    std::optional<std::string_view> bytes = platform::programResource(upperAsciiText(r.resource));
    const auto* begin = bytes ? reinterpret_cast<const unsigned char*>(bytes->data()) : nullptr;
    rows.push_back(CatalogueRow{r.row, begin, begin ? begin + bytes->size() : nullptr});
  }
  return rows;
}

}  // namespace

const CatalogueRow* catalogueRows(size_t& count) {
  static const std::vector<CatalogueRow> rows = findRows();
  count = rows.size();
  return rows.data();
}

}  // namespace keldan::resources
