// MainForm factory for tests, with an empty tool store by default.
#include "tests/common/form_kit.h"

#include <chrono>
#include <thread>

#include <optional>

namespace keldan::testkit {

// Wires a MainForm to a workspace and a tool store, sets its choice, and waits for its scratch
// folder to go.
ToolStore emptyToolStore() {
  return ToolStore([](const std::string&) { return std::optional<std::string>(); }, "");
}

std::unique_ptr<MainForm> makeForm(FrontEnd& frontEnd, const TempWorkspace& ws, ToolStore tools,
                                   const std::string& exeName) {
  const std::string program = ws.winPath(exeName);
  // Keeps the folder with its last separator: "Z:\w\keldan" becomes "Z:\w\".
  return std::make_unique<MainForm>(frontEnd, std::move(tools),
                                    program.substr(0, program.find_last_of("\\/") + 1));
}

void checkTarget(MainForm& form, BuildTarget target) {
  form.window().setChecked(form.window().itemOf(target).name, true);
  form.state().choices.target = target;
}

bool scratchGone(const TempWorkspace& ws) {
  if (ws.isFile("QIMPETEMP")) return false;
  // 200 tries with pauses of 50 ms make the ten seconds.
  for (int i = 0; i < 200; ++i) {
    if (!ws.exists("QIMPETEMP")) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace keldan::testkit
