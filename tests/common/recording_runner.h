// A process runner for tests that keeps the command line of every process it starts (the
// close-time restore's detached folder removal among them).
#pragma once
#include <string>
#include <vector>

#include "support/process_runner.h"

namespace keldan::testkit {

struct RecordingRunner {
  ProcessRunner runner;
  std::vector<std::string> started;
  RecordingRunner() {
    runner.setObserver([this](const ProcessRecord& r) { started.push_back(r.command); });
  }
};

}  // namespace keldan::testkit
