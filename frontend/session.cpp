// runSession: FormCreate, then the target, with every way out ending in an exit code. An
// unexpected exception is reported and still closes through the restore, so that the workspace
// is never left with parked files.
#include "frontend/session.h"

#include <exception>

#include "frontend/options.h"

namespace keldan {

namespace {

[[noreturn]] void runTarget(MainForm& form, const std::string& target, const BuildSteps& steps) {
  form.FormCreate();
  const std::string item = target.empty() ? form.window().checkedItem() : itemOfTarget(target);
  if (item == "RadioButton4") form.RadioButton4Click();
  if (item.empty() || !form.window().control(item).enabled) {
    form.note("the target " + target + " is not available in this workspace");
    form.setCloseExitCode(2);
    form.close();
  }
  form.window().setChecked(item, true);
  Button1Click(form, steps);
  throw EndOfRun{0};  // the build ended and left the message loop
}

int closeAfterError(MainForm& form, const std::string& what) {
  try {
    form.fail(what);
  } catch (const EndOfRun& end) {
    return end.exitCode;
  } catch (...) {
  }
  return 1;
}

}  // namespace

int runSession(MainForm& form, const std::string& target, const BuildSteps& steps) {
  std::string what;
  try {
    runTarget(form, target, steps);
  } catch (const EndOfRun& end) {
    return end.exitCode;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
    what = "unknown error";
  }
  return closeAfterError(form, what);
}

}  // namespace keldan
