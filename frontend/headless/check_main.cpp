// runCheck: the workspace check, printed as text or JSON, and the run's log told of it.
#include "frontend/headless/check_main.h"

#include <iostream>

#include "frontend/headless/check_report.h"
#include "frontend/headless/console.h"
#include "frontend/run_log.h"
#include "pipeline/workspace_check.h"
#include "platform/paths.h"

namespace keldan {

// The check runs once and its report reaches standard output before the target is judged, so a
// refusal does not cost the caller the report. The refusal itself goes to standard error through
// writeConsole, which keeps JSON on standard output parseable.
int runCheck(const Options& options) {
  const std::string shown = platform::hostPath(options.workspace);
  const BuildTarget requested = targetOfWord(options.target);
  const WorkspaceCheck check = checkWorkspace(options.workspace, requested);
  std::cout << (options.json ? checkJson(check, shown) : checkText(check, shown));
  std::cout.flush();
  int code = 0;
  for (const TargetReport& t : check.targets) {
    // A requested target with no row in the report is not refused here, and the code stays 0.
    if (t.target != requested || t.ruling.offered) continue;
    std::vector<BuildTarget> offered;
    for (const TargetReport& o : check.targets)
      if (o.ruling.offered) offered.push_back(o.target);
    writeConsole("keldan: " + refusedTargetText(t.target, t.ruling, offered) + "\n");
    code = 2;
  }
  programLog().write("check of " + shown + " done; nothing was changed");
  return code;
}

}  // namespace keldan
