// planLauncher: the rename of the sibling program's image and the launcher's list of names.
#include "media/output_names.h"

namespace keldan {

LauncherPlan planLauncher(const OutputsFound& f) {
  LauncherPlan plan;
  plan.list = "Mini_DIRER.ISO";
  if (!f.miniDirer) {
    if (f.maxDirerDos) {
      plan.renameFrom = "Max_DirER+DOS.ISO";
      plan.renameTo = plan.list = "Max_DirER.ISO";
    } else if (f.miniDirerDos) {
      plan.renameFrom = "Mini_DirER+DOS.ISO";
      plan.renameTo = plan.list = "Power_DirER.ISO";
    }
  }
  if (f.qimNt6x) {
    plan.list += " QIM_NT6X.ISO";
    if (f.nt6xOut) plan.list += " NT6XOUT.ISO";
  }
  return plan;
}

std::string launcherCommand(const std::string& list) { return "OVN_UD.exe " + list; }

}  // namespace keldan
