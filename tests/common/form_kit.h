// Building a MainForm for tests: the program path lies in a TempWorkspace, the front end records,
// and the tool store holds only the rows a test gives it.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "app/main_form.h"
#include "tests/common/recording_front_end.h"
#include "tests/common/workspace.h"

namespace keldan::testkit {

// A tool store with no rows: every unpack fails.
ToolStore emptyToolStore();
// A tool store whose rows are the given raw bytes, keyed by name (case ignored); packed on lookup.
ToolStore toolStoreOf(std::map<std::string, std::string> rawRows);

// A MainForm whose executable is ws.winPath(exeName); nothing runs until the test calls it.
std::unique_ptr<MainForm> makeForm(FrontEnd& frontEnd, const TempWorkspace& ws,
                                   ToolStore tools = emptyToolStore(),
                                   const std::string& exeName = "keldan");

// Checks the radio item that stands for the target, as the user would, and keeps it as the run's
// choice, as the click does (a step called alone reads the choice, not the window).
void checkTarget(MainForm& form, BuildTarget target);

// Runs an action that is expected to close the window; the exit code of the EndOfRun it threw,
// or -1 when it returned normally.
template <typename Action>
int exitCodeOfClose(Action&& action) {
  try {
    action();
  } catch (const EndOfRun& end) {
    return end.exitCode;
  }
  return -1;
}

// The close removes the scratch folder in a child process (cmd /c RD): waits, at most ten seconds,
// until it is gone, so that a test's workspace is not removed while that child still works in it
// (under Wine that race hung the test). False when it stays; a file in its place is kept by the
// close and answers false at once.
bool scratchGone(const TempWorkspace& ws);

}  // namespace keldan::testkit
