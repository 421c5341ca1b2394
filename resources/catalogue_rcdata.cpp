// The catalogue rows of the Windows build: each row is an RCDATA resource of the program under the
// row's own name (language 2052), found through the platform's resource lookup on first use. A
// row whose resource is missing has no bytes (begin and end null).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resources.h"
#include "resources/catalogue.h"
#include "resources/catalogue_rows.h"

namespace keldan::resources {

namespace {

#define KELDAN_ROW_NAME(name, id) name,
const char* const kRowNames[] = {KELDAN_CATALOGUE_ROWS(KELDAN_ROW_NAME)};

std::vector<CatalogueRow> findRows() {
  std::vector<CatalogueRow> rows;
  for (const char* name : kRowNames) {
    std::optional<std::string_view> bytes = platform::programResource(name);
    const auto* begin = bytes ? reinterpret_cast<const unsigned char*>(bytes->data()) : nullptr;
    rows.push_back(CatalogueRow{name, begin, begin ? begin + bytes->size() : nullptr});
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
