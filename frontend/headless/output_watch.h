// Which images a run made: the known ISO output names in the program's folder (found ignoring
// letter case), noted before the run and compared afterwards. A file that is new, or whose size
// or modification time changed, is an output. It does not look anywhere else.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "frontend/headless/terminal_text.h"

namespace keldan {

// The names an output of a run can have: the known ISO outputs and the two the UD follow-up
// renames.
const std::vector<std::string>& outputNames();

class OutputWatch {
 public:
  // folder: the program's folder, host form.
  explicit OutputWatch(std::string folder);
  // The outputs in the order of outputNames(), each with its host path and size.
  std::vector<RunOutput> changed() const;

 private:
  struct Seen {
    std::string path;
    uint64_t size = 0;
    std::filesystem::file_time_type time;
  };
  std::map<std::string, Seen> look() const;  // by upper-case name

  std::string folder_;
  std::map<std::string, Seen> before_;
};

}  // namespace keldan
