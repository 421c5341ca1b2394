// buildNt6xIsoWorker: the layouts of the one- and two-image forms, the oscdimg runs, and the moves
// back; returnNt6xWorkTrees: the work trees back into MYCD.
#include "media/nt6x_iso.h"

#include "media/iso_stamp.h"
#include "media/nt6x_text.h"
#include "media/tool_names.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/process.h"
#include "support/fileops.h"
#include "support/workspace_paths.h"
#include "support/process_runner.h"
#include "support/toolstore.h"
#include "support/workspace_guard.h"

namespace keldan {

namespace {

void noteError(std::string& error, const std::string& text) {
  if (error.empty()) error = text;
}

// Two images: the NT6X folder and the packages go to the second tree, the boot items to the first.
void layOutTwoImages(const std::string& w) {
  const size_t n = (w + kCdTreeName).size();
  const std::string cd1 = w + kNt6xTree1Name;
  const std::string cd2 = w + kNt6xTree2Name;
  if (platform::folderExists(cd2 + "\\AXPE"))
    shellMoveRebased(axpePath(w, kNt6xFolderName), cd2, n);
  else
    shellMove(axpePath(w, kNt6xFolderName), cd2 + "\\AXPE\\NT6X\\");
  for (const char* name : {kNwimName, kNvsPicName}) shellMoveRebased(axpePath(w, name), cd2, n);
  if (platform::fileExists(w + "NT6XCORE\\WINDOWS\\SYSTEM32\\INST_NET.INI"))
    for (const char* name : kNetworkPackages) shellMoveRebased(axpePath(w, name), cd2, n);
  for (int i : kSwimImageOrderOfTwoImages) shellMoveRebased(axpePath(w, kSwimImages[i]), cd2, n);
  shellMoveRebased(axpePath(w, kN6xName), cd1, n);
  const size_t m = cd2.size();
  for (const char* name : {"BOOT.SDI", "PELOAD", "NT6X.WIM"})
    shellMoveRebased(cd2 + "\\AXPE\\NT6X\\" + name, cd1, m);
}

// One image: the boot items go to the first tree, the rest of NT6X is parked.
void layOutOneImage(const std::string& w) {
  const size_t n = (w + kCdTreeName).size();
  for (const char* name : {kNt6xBootSdiName, kNt6xPeloadName, kNt6xWimName, kN6xName})
    shellMoveRebased(axpePath(w, name), w + kNt6xTree1Name, n);
  const std::string parkedAxpe = scratchPath(w, kAxpeFolder);
  if (platform::folderExists(parkedAxpe))
    shellMove(axpePath(w, kNt6xFolderName), parkedAxpe);
  else
    shellMove(axpePath(w, kNt6xFolderName), scratchPath(w, axpeEntry(kNt6xFolderName)) + "\\");
}

// Runs one oscdimg line hidden; a run that failed or left no image is the worker's error.
void makeImage(const Nt6xIsoJob& job, const std::string& command, const std::string& image,
               std::string& error) {
  const int exitCode = job.runner->runAndWait(command, platform::kShowHidden);
  const std::string failure = nt6xFailureText(image, exitCode, platform::fileExists(image));
  if (!failure.empty()) noteError(error, failure);
}

// The second image with its UD marker folder, which leaves the tree again right after.
void makeSecondImage(const Nt6xIsoJob& job, const std::string& t, const std::string& stamp,
                     std::string& error) {
  const std::string marker = nt6xMarkerFolder(t);
  makeFolders(marker);
  if (job.tools->unpackResource("nt6uj", marker + "ZZZZZZZZ.ZZZ"))
    makeImage(job, nt6xSecondImageCommand(t, stamp), "NT6XOUT.ISO", error);
  else
    noteError(error, unpackFailureText("nt6uj", marker + "ZZZZZZZZ.ZZZ"));
  // The folder removal goes through no link (a link there would be removed itself).
  const std::string cd2Axpe = job.workRoot + kNt6xTree2Name + "\\AXPE";
  if (changeStaysInWorkspace(cd2Axpe + "\\ZZZZZZZZ_QIMPEUD", AtLink::ActOnLink))
    job.runner->runAndWait(nt6xMarkerRemovalCommand(t), platform::kShowHidden);
  shellMove(cd2Axpe + "\\" + kPeNvsName, job.workRoot + kAxpeFolder);
}

}  // namespace

void buildNt6xIsoWorker(const Nt6xIsoJob& job, std::string& error) {
  const std::string& w = job.workRoot;
  const std::string t = scratchPrefix(w);
  if (!platform::fileExists(t + "oscdimg.exe") &&
      !job.tools->unpackResource(job.oscdimgResource, t + "oscdimg.exe")) {
    noteError(error, unpackFailureText(job.oscdimgResource, t + "oscdimg.exe"));
    return;
  }
  const bool twoImages = job.modeNt6x == Nt6Packaging::External;
  if (twoImages)
    layOutTwoImages(w);
  else
    layOutOneImage(w);

  const std::string stamp = isoStamp(platform::utcNow());
  makeImage(job, nt6xFirstImageCommand(t, stamp), "QIM_NT6X.ISO", error);
  shellMove(w + kNt6xTree1Name + "\\AXPE\\" + kN6xName, axpePath(w, kN6xName));
  if (twoImages) makeSecondImage(job, t, stamp, error);
  // The parked rest of NT6X goes back with the parked CD tree.
  shellMove(scratchPath(w, kCdTreeName), w);
}

void returnNt6xWorkTrees(const std::string& w, const ProcessRunner& runner) {
  // A work tree is removed only once its AXPE folder has gone back: never with data still in it.
  const auto removeWhenEmptied = [&](const std::string& tree) {
    if (platform::folderExists(tree) && !platform::folderExists(tree + "\\AXPE") &&
        changeStaysInWorkspace(tree, AtLink::ActOnLink))
      runner.startWithoutWaiting("cmd /c RD /S /Q \"" + tree + "\"", platform::kShowHidden);
  };
  const std::string cd1 = w + kNt6xTree1Name;
  const std::string cd2 = w + kNt6xTree2Name;
  shellMove(cd1 + "\\AXPE", w + kCdTreeName);
  if (platform::folderExists(cd2)) {
    shellMove(cd2 + "\\AXPE", w + kCdTreeName);
    removeWhenEmptied(cd2);
  }
  removeWhenEmptied(cd1);
}

}  // namespace keldan
