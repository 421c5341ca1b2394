// ToolStore::builtIn() for the Windows build: each catalogue row is found among the program's
// RCDATA resources (named by the upper-case payload id) through the platform's resource lookup.
// KELDAN_TOOLS_DIR, when set, names a folder of raw replacements.
#include <cstdlib>
#include <string>

#include "platform/resources.h"
#include "resources/catalogue_rows.h"
#include "support/ascii_text.h"
#include "support/toolstore.h"

namespace keldan {

namespace {

struct ResourceRow {
  const char* row;       // as the build steps name it ("MAGEX60")
  const char* resource;  // the RCDATA name of its payload ("IMAGEX")
};

#define KELDAN_RESOURCE_ROW(name, id) {name, #id},
const ResourceRow kRows[] = {KELDAN_CATALOGUE_ROWS(KELDAN_RESOURCE_ROW)};

}  // namespace

ToolStore ToolStore::builtIn() {
  const char* overrideDir = std::getenv("KELDAN_TOOLS_DIR");
  return ToolStore(
      [](const std::string& upperName) -> std::optional<std::string> {
        for (const ResourceRow& r : kRows) {
          if (upperName != r.row) continue;
          std::optional<std::string_view> bytes =
              platform::programResource(upperAsciiText(r.resource));
          if (!bytes) return std::nullopt;
          return std::string(*bytes);
        }
        return std::nullopt;
      },
      overrideDir ? std::string(overrideDir) : std::string());
}

}  // namespace keldan
