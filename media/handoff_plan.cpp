// planHandoff: which words, tools and marker folders a hand-off gets, in the order it gets them.
#include "media/handoff_plan.h"

#include "media/tool_names.h"
#include "support/workspace_paths.h"

namespace keldan {

// Turns the target and the run's flags into a plan without touching the disk. A plain disk install
// returns early with runSibling set and no words, while other targets without udReady start
// nothing. Otherwise the words grow from left to right, and the tools are listed in the order the
// caller places them.
HandoffPlan planHandoff(const HandoffInputs& in) {
  HandoffPlan plan;
  const bool bootmgr = in.target == BuildTarget::BootmgrIso;
  const bool grub4dos = in.target == BuildTarget::Grub4dosIso;
  const bool withWords = bootmgr || grub4dos || in.udReady;
  plan.runSibling = withWords || in.target == BuildTarget::DiskInstall;
  if (!withWords) return plan;

  plan.words = " extocdqimpe";
  if (!in.oscdimgPresent)
    plan.tools.push_back({oscdimgResourceFor(in.is64BitWindows), "oscdimg.exe"});
  if (bootmgr) {
    plan.tools.push_back({in.uplusHidden ? "nt6uj" : "bbif", "b.bif"});
  } else {
    plan.tools.push_back({"mkisofs", "mkisofs.exe"});
    plan.tools.push_back({"cygwin1", "cygwin1.dll"});
    // No leading blank here: the text joins the first word, giving " extocdqimpegrub".
    if (grub4dos) plan.words += "grub";
  }
  // The first match wins, so with either U+ flag set a ready UD disk gets neither "fbtoolud" nor
  // the UD marker.
  if (in.uplusPlain) {
    plan.words += " ultraisoudunhide";
  } else if (in.uplusHidden) {
    plan.words += " ultraisoud";
    plan.ujMarker = true;
    plan.words += in.modeNt6x == Nt6Packaging::External ? " nt6xwz" : " nt6xnz";
  } else if (in.udReady) {
    plan.words += " fbtoolud";
    plan.udMarker = true;
  }
  return plan;
}

std::string ujMarkerFolder(const std::string& w) {
  return axpePath(w, "ZZZZZZZZ_DIRER\\我只占4KB空间\\安装为UJ时必备\\不要删除\\Z\\Z\\Z\\");
}

std::string udMarkerFolder(const std::string& w) {
  return axpePath(w, "ZZZZZZZZ_DIRER\\我只占4KB空间\\安装为UD时必备\\不要删除\\Z\\Z\\Z\\");
}

}  // namespace keldan
