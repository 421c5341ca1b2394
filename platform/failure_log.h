// Where the platform layer writes the failures it could not overcome: a move, delete or rename that
// still fails after its retries (a file another program holds), a program that cannot be started.
// Each call still returns its failure to its caller; the line makes sure that a caller which goes
// on without a word (the restore's moves, for one) never skips it silently.
//
// A line reads "keldan: cannot move A to B: REASON", with the path and the system's reason. By
// default the lines go to the program's standard error, which a headless run sends to its log
// file; a front end may send them elsewhere.
#pragma once
#include <functional>
#include <string>

namespace keldan::platform {

using FailureLog = std::function<void(const std::string& line)>;

// Replaces where the lines go; nullptr restores the default. Thread-safe.
void setFailureLog(FailureLog log);

// Writes one line (given without its line end) to the failure log. Thread-safe.
void logFailure(const std::string& line);

}  // namespace keldan::platform
