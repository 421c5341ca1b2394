// The names the UD launcher gets: the sibling program's image, renamed where needed, then the
// NT6X images that exist.
#pragma once
#include <string>

namespace keldan {

// Which of the names exist in the current folder.
struct OutputsFound {
  bool miniDirer = false;     // Mini_DIRER.ISO
  bool maxDirerDos = false;   // Max_DirER+DOS.ISO
  bool miniDirerDos = false;  // Mini_DirER+DOS.ISO
  bool qimNt6x = false;       // QIM_NT6X.ISO
  bool nt6xOut = false;       // NT6XOUT.ISO
};

struct LauncherPlan {
  std::string renameFrom, renameTo;  // both empty when nothing is renamed
  std::string list;                  // "Mini_DIRER.ISO QIM_NT6X.ISO NT6XOUT.ISO"
};

LauncherPlan planLauncher(const OutputsFound& found);

// "OVN_UD.exe " + list.
std::string launcherCommand(const std::string& list);

}  // namespace keldan
