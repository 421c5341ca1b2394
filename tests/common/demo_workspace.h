// The small demo workspace the end-to-end tests run the real keldan binary in, and the transcript
// such a run writes. Linux builds only: the demo script runs under bash.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace keldan::testkit {

// Makes the small demo workspace in `folder` with the demo script (its --small form); true when
// the script succeeded.
bool makeSmallDemo(const std::string& demoScript, const std::string& folder);

// A KELDAN_INSTANCE name of one run's own (prefix and a random number), so that runs side by side
// do not take each other for a second instance.
std::string uniqueInstance(const std::string& prefix);

// The events of a JSON Lines transcript file, in their order; none when the file is missing.
std::vector<nlohmann::json> transcriptEvents(const std::string& path);

}  // namespace keldan::testkit
