// runSession: FormCreate, then the target, with every way out ending in an exit code. An
// unexpected exception is reported and still closes through the restore, so that the workspace
// is never left with parked files.
#include "frontend/headless/session.h"

#include "app/startup_plan.h"
#include "frontend/headless/check_report.h"
#include "frontend/guarded_run.h"
#include "support/build_target.h"

namespace keldan {

namespace {

[[noreturn]] void runTarget(MainForm& form, const std::string& target, const BuildSteps& steps) {
  form.FormCreate();
  WindowModel& window = form.window();
  const BuildTarget chosen = target.empty() ? window.checkedTarget() : targetOfWord(target);
  if (chosen == BuildTarget::Exit) form.RadioButton4Click();
  if (chosen == BuildTarget::None || !window.itemOf(chosen).enabled) {
    // The same rulings as the items' enabling rules: what rules the target out, what is offered.
    const StartupFacts facts = gatherStartupFacts(form.workRoot());
    std::vector<BuildTarget> offered;
    for (const auto& t : kBuildTargets)
      if (window.itemOf(t.target).enabled) offered.push_back(t.target);
    const std::string refusal = refusedTargetText(chosen, ruleTarget(facts, chosen), offered);
    form.note(refusal);
    form.setCloseCause(CloseCause{CloseCause::Kind::Refused, refusal});
    form.setCloseExitCode(2);
    form.close();
  }
  window.setChecked(window.itemOf(chosen).name, true);
  Button1Click(form, steps);
  throw EndOfRun{0};  // the build ended and left the message loop
}

}  // namespace

int runSession(MainForm& form, const std::string& target, const BuildSteps& steps) {
  // runTarget never returns normally: every way out carries an exit code.
  return runGuarded(form.frontEnd(), &form, [&] { runTarget(form, target, steps); }).value_or(0);
}

}  // namespace keldan
