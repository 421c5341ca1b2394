// makeSmallDemo, uniqueInstance and transcriptEvents for the end-to-end tests.
#include "tests/common/demo_workspace.h"

#include <fstream>
#include <random>

#include "tests/common/shell.h"

namespace keldan::testkit {

// Prepares and reads back end-to-end runs by way of the shell, a random number and a line-by-line
// JSON parse.
bool makeSmallDemo(const std::string& demoScript, const std::string& folder) {
  // Only standard output is dropped; the script's error messages still reach the test log.
  return shell("bash " + shellQuoted(demoScript) + " --small " + shellQuoted(folder) +
               " >/dev/null") == 0;
}

std::string uniqueInstance(const std::string& prefix) {
  return prefix + std::to_string(std::random_device()());
}

std::vector<nlohmann::json> transcriptEvents(const std::string& path) {
  std::vector<nlohmann::json> events;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) events.push_back(nlohmann::json::parse(line));
  return events;
}

}  // namespace keldan::testkit
