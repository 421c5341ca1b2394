// The process runner: starts outside tools through the platform layer and hands the observer a
// record of every start (the transcript's "run" events). It decides nothing about the results.
#include "support/process_runner.h"

#include "platform/process.h"

namespace keldan {

int ProcessRunner::runAndWait(const std::string& commandLine, int show,
                              platform::ChildRole role) const {
  platform::RunOptions options;
  options.role = role;
  int exitCode = platform::runAndWait(commandLine, show, options);
  if (observer_) observer_(ProcessRecord{commandLine, show, true, exitCode});
  return exitCode;
}

void ProcessRunner::startWithoutWaiting(const std::string& commandLine, int show) const {
  platform::startDetached(commandLine, show);
  if (observer_) observer_(ProcessRecord{commandLine, show, false, std::nullopt});
}

}  // namespace keldan
