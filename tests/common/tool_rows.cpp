// A tool store of raw rows for tests (kept apart so that only tests that use it need packBytes).
#include <algorithm>
#include <cctype>

#include "tests/common/form_kit.h"

namespace keldan::testkit {

ToolStore toolStoreOf(std::map<std::string, std::string> rawRows) {
  std::map<std::string, std::string> upper;
  for (auto& [name, bytes] : rawRows) {
    std::string key = name;
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    upper[key] = bytes;
  }
  return ToolStore(
      [rows = std::move(upper)](const std::string& name) -> std::optional<std::string> {
        auto it = rows.find(name);
        if (it == rows.end()) return std::nullopt;
        return packBytes(it->second);
      },
      "");
}

}  // namespace keldan::testkit
