// Shared pieces of the pipeline tests: fake build steps that record their calls (and may act),
// a form on a temporary workspace with a target checked, a full workspace, and the wait for the
// scratch folder that a close removes in a child process.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pipeline/build_steps.h"
#include "tests/common/form_kit.h"

namespace keldan::pipelinetest {

using Strings = std::vector<std::string>;

// Fake steps: each records its name in `calls`; an action given for a name runs after that.
// The fake media output ends the run, as the real one does.
struct FakeSteps {
  Strings calls;
  std::map<std::string, std::function<void(MainForm&)>> actions;
  // All eight steps filled; names in `leaveEmpty` stay empty (passed over).
  BuildSteps steps(const Strings& leaveEmpty = {});
};

// A form on the workspace with the item of `target` checked and AxpeDir set as start-up sets it.
struct PipelineRun {
  testkit::RecordingFrontEnd frontEnd;
  std::unique_ptr<MainForm> form;
  std::string root;  // WorkRoot
  PipelineRun(testkit::TempWorkspace& ws, BuildTarget target, const std::string& answers = "");
  // After a close, waits (bounded) for the scratch folder that the close removes in a child
  // process, so that the workspace's own removal never races with that child (under Wine the two
  // at once have hung the test).
  ~PipelineRun();
  PipelineRun(const PipelineRun&) = delete;
  PipelineRun& operator=(const PipelineRun&) = delete;
  // Runs Button1Click: the EndOfRun exit code of a close, or -1 when the run ended normally.
  int click(const BuildSteps& steps);
  size_t endings() const;  // how often the message loop was asked to end
  bool closed() const;     // the close-time restore ran
  Strings questionCaptions() const;
  Strings messages() const;
  Strings notes() const;

 private:
  testkit::TempWorkspace& ws_;
};

// Both PE trees with their start-up scripts, 03PEMUC, the boot files of MYCD\AXPE (BOOTFIX.BIN,
// BOOTMGR), the NT6 boot-partition driver and BOOT folders, a 64-bit NT6 PE, the 8PE_EFI inbox.
void writeFullWorkspace(testkit::TempWorkspace& ws);

// Snapshot comparison after the scratch folder is gone: the differences, empty when equal.
Strings differencesAfterClose(const testkit::TempWorkspace& ws, const testkit::Snapshot& before);

}  // namespace keldan::pipelinetest
