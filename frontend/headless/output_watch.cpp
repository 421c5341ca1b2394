// OutputWatch: one listing of the program's folder before the run and one after.
#include "frontend/headless/output_watch.h"

#include <system_error>

#include "support/fileops.h"
#include "support/ascii_text.h"

namespace keldan {

// Lists the folder once at construction and again in changed(), then reports the known image names
// whose entry is new or differs in size or modification time. Both listings are maps keyed by
// upper-cased name, so the spelling on disk does not matter. The object must be built before the
// run starts, or images already written would count as old.
const std::vector<std::string>& outputNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n(std::begin(kKnownIsoOutputs), std::end(kKnownIsoOutputs));
    n.push_back("Mini_DirER+DOS.ISO");
    n.push_back("Max_DirER+DOS.ISO");
    return n;
  }();
  return names;
}

// look() reads folder_, so folder_ must stay declared ahead of before_ in the class: members are
// initialised in declaration order.
OutputWatch::OutputWatch(std::string folder) : folder_(std::move(folder)), before_(look()) {}

std::map<std::string, OutputWatch::Seen> OutputWatch::look() const {
  std::map<std::string, Seen> wanted;
  for (const std::string& name : outputNames()) wanted[upperAsciiText(name)];
  std::map<std::string, Seen> found;
  std::error_code ec;
  // With ec, a folder that cannot be opened gives an empty listing instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
    const std::string key = upperAsciiText(entry.path().filename().u8string());
    if (!wanted.count(key) || !entry.is_regular_file(ec)) continue;
    Seen seen;
    seen.path = entry.path().u8string();
    seen.size = entry.file_size(ec);
    seen.time = entry.last_write_time(ec);
    found[key] = seen;
  }
  return found;
}

std::vector<RunOutput> OutputWatch::changed() const {
  const std::map<std::string, Seen> after = look();
  std::vector<RunOutput> outputs;
  for (const std::string& name : outputNames()) {
    const auto now = after.find(upperAsciiText(name));
    if (now == after.end()) continue;
    const auto was = before_.find(now->first);
    if (was != before_.end() && was->second.size == now->second.size &&
        was->second.time == now->second.time)
      continue;
    outputs.push_back({now->second.path, now->second.size});
  }
  return outputs;
}

}  // namespace keldan
