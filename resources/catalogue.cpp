// ToolStore::builtIn(): the program's linked tool catalogue (catalogue.h; symbols on Linux,
// RCDATA resources on Windows). KELDAN_TOOLS_DIR, when set, names a folder of raw replacements.
#include "resources/catalogue.h"

#include <cstdlib>
#include <string>

#include "support/toolstore.h"

namespace keldan {

ToolStore ToolStore::builtIn() {
  const char* overrideDir = std::getenv("KELDAN_TOOLS_DIR");
  return ToolStore(
      [](const std::string& upperName) -> std::optional<std::string> {
        size_t count = 0;
        const resources::CatalogueRow* rows = resources::catalogueRows(count);
        for (size_t i = 0; i < count; ++i) {
          if (upperName != rows[i].name) continue;
          if (!rows[i].begin) return std::nullopt;
          return std::string(reinterpret_cast<const char*>(rows[i].begin),
                             static_cast<size_t>(rows[i].end - rows[i].begin));
        }
        return std::nullopt;
      },
      overrideDir ? std::string(overrideDir) : std::string());
}

}  // namespace keldan
