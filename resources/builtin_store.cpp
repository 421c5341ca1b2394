// ToolStore::builtIn(): the program's linked tool catalogue (catalogue.h). With
// KELDAN_TOOLS_DIR_OVERRIDE (every Linux build, Windows test builds) the folder named by the
// environment variable KELDAN_TOOLS_DIR replaces rows with raw files; a Windows release build
// never reads that variable, so that a program run as administrator runs only its own tools.
// Alone in its file, so that a program can link its own copy built with the other setting.
#include <cstdlib>
#include <optional>
#include <string>

#include "resources/catalogue.h"
#include "support/toolstore.h"

#ifndef KELDAN_TOOLS_DIR_OVERRIDE
#error "KELDAN_TOOLS_DIR_OVERRIDE (0 or 1) comes from the build (resources/CMakeLists.txt)"
#endif

namespace keldan {

namespace {

std::string toolsOverrideDir() {
#if KELDAN_TOOLS_DIR_OVERRIDE
  const char* dir = std::getenv("KELDAN_TOOLS_DIR");
  return dir ? std::string(dir) : std::string();
#else
  return std::string();
#endif
}

}  // namespace

ToolStore ToolStore::builtIn() {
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
      toolsOverrideDir());
}

}  // namespace keldan
