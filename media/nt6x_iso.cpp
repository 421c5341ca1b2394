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

const char* const kSwimFiles[] = {"MYCD\\AXPE\\PE_NVS\\SWIM\\256MB+\\EXTEND.WIM",
                                  "MYCD\\AXPE\\PE_NVS\\SWIM\\256MB+\\ACRONIS.WIM",
                                  "MYCD\\AXPE\\PE_NVS\\SWIM\\256MB+\\BC.WIM",
                                  "MYCD\\AXPE\\PE_NVS\\SWIM\\256MB+\\AIDA64.WIM",
                                  "MYCD\\AXPE\\PE_NVS\\SWIM\\256MB+\\PARTASSIST.WIM",
                                  "MYCD\\AXPE\\PE_NVS\\SWIM\\380MB+\\OFFICE2003.WIM",
                                  "MYCD\\AXPE\\PE_NVS\\SWIM\\380MB+\\ACRONIS.WIM",
                                  "MYCD\\AXPE\\PE_NVS\\SWIM\\380MB+\\MINIOFFICE.WIM",
                                  "MYCD\\AXPE\\PE_NVS\\SWIM\\380MB+\\UNISPIM5.WIM"};

void noteError(std::string& error, const std::string& text) {
  if (error.empty()) error = text;
}

// Two images: the NT6X folder and the packages go to the second tree, the boot items to the first.
void layOutTwoImages(const std::string& w) {
  const size_t n = (w + "MYCD").size();
  const std::string cd1 = w + "direrNT6Xcd1";
  const std::string cd2 = w + "direrNT6Xcd2";
  if (platform::folderExists(cd2 + "\\AXPE"))
    shellMoveRebased(w + "MYCD\\AXPE\\NT6X", cd2, n);
  else
    shellMove(w + "MYCD\\AXPE\\NT6X", cd2 + "\\AXPE\\NT6X\\");
  for (const char* rel : {"MYCD\\AXPE\\PE_NVS\\NWIM", "MYCD\\AXPE\\PE_NVS\\PIC"})
    shellMoveRebased(w + rel, cd2, n);
  if (platform::fileExists(w + "NT6XCORE\\WINDOWS\\SYSTEM32\\INST_NET.INI"))
    for (const char* rel : {"MYCD\\AXPE\\PE_NVS\\MSI.7Z", "MYCD\\AXPE\\PE_NVS\\OPERA.7Z",
                            "MYCD\\AXPE\\PE_NVS\\THUNDER.7Z"})
      shellMoveRebased(w + rel, cd2, n);
  for (const char* rel : kSwimFiles) shellMoveRebased(w + rel, cd2, n);
  shellMoveRebased(w + "MYCD\\AXPE\\N6X", cd1, n);
  const size_t m = cd2.size();
  for (const char* name : {"BOOT.SDI", "PELOAD", "NT6X.WIM"})
    shellMoveRebased(cd2 + "\\AXPE\\NT6X\\" + name, cd1, m);
}

// One image: the boot items go to the first tree, the rest of NT6X is parked.
void layOutOneImage(const std::string& w, const std::string& t) {
  const size_t n = (w + "MYCD").size();
  for (const char* rel : {"MYCD\\AXPE\\NT6X\\BOOT.SDI", "MYCD\\AXPE\\NT6X\\PELOAD",
                          "MYCD\\AXPE\\NT6X\\NT6X.WIM", "MYCD\\AXPE\\N6X"})
    shellMoveRebased(w + rel, w + "direrNT6Xcd1", n);
  if (platform::folderExists(t + "MYCD\\AXPE"))
    shellMove(w + "MYCD\\AXPE\\NT6X", t + "MYCD\\AXPE");
  else
    shellMove(w + "MYCD\\AXPE\\NT6X", t + "MYCD\\AXPE\\NT6X\\");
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
  if (changeStaysInWorkspace(t + "..\\direrNT6Xcd2\\AXPE\\ZZZZZZZZ_QIMPEUD", AtLink::ActOnLink))
    job.runner->runAndWait(nt6xMarkerRemovalCommand(t), platform::kShowHidden);
  shellMove(t + "..\\direrNT6Xcd2\\AXPE\\PE_NVS", t + "..\\MYCD\\AXPE");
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
  const bool twoImages = job.packaging == Nt6Packaging::External;
  if (twoImages)
    layOutTwoImages(w);
  else
    layOutOneImage(w, t);

  const std::string stamp = isoStamp(platform::utcNow());
  makeImage(job, nt6xFirstImageCommand(t, stamp), "QIM_NT6X.ISO", error);
  shellMove(t + "..\\direrNT6Xcd1\\AXPE\\N6X", t + "..\\MYCD\\AXPE\\N6X");
  if (twoImages) makeSecondImage(job, t, stamp, error);
  shellMove(t + "MYCD", t + "..\\");
}

void returnNt6xWorkTrees(const std::string& w, const ProcessRunner& runner) {
  // A work tree is removed only once its AXPE folder has gone back: never with data still in it.
  const auto removeWhenEmptied = [&](const std::string& tree) {
    if (platform::folderExists(tree) && !platform::folderExists(tree + "\\AXPE") &&
        changeStaysInWorkspace(tree, AtLink::ActOnLink))
      runner.startWithoutWaiting("cmd /c RD /S /Q \"" + tree + "\"", platform::kShowHidden);
  };
  shellMove(w + "direrNT6Xcd1\\AXPE", w + "MYCD");
  if (platform::folderExists(w + "direrNT6Xcd2")) {
    shellMove(w + "direrNT6Xcd2\\AXPE", w + "MYCD");
    removeWhenEmptied(w + "direrNT6Xcd2");
  }
  removeWhenEmptied(w + "direrNT6Xcd1");
}

}  // namespace keldan
