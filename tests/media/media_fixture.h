// Small workspaces for the media-output tests, a fake oscdimg that writes the sorted file list of
// its source tree as the "image", and stand-ins for the sibling programs.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "media/media_output.h"
#include "tests/common/form_kit.h"
#include "tests/common/recording_front_end.h"
#include "tests/common/workspace.h"

namespace keldan::testkit {

// A fake oscdimg: appends its arguments ("[a][b]...") as one line to logPath, then writes the
// sorted "./path" list of the files below its source folder (the second-to-last argument) to its
// output (the last argument) and exits with exitCode; with exitCode != 0 it writes nothing, unless
// imageAnyway, when it writes the image and still exits with exitCode. A failFor output name
// limits the failure to the run for that output; the other runs succeed.
std::string fakeOscdimg(const std::string& logPath, int exitCode = 0, bool imageAnyway = false,
                        const std::string& failFor = "");

// A sibling stand-in: appends "NAME args" to logPath; `extra` is more shell script run afterwards
// with $root set to the workspace's host path.
std::string siblingStandIn(const std::string& name, const std::string& logPath,
                           const std::string& root, const std::string& extra = "");

// Writes the CD tree of a SETUPLDR workspace: MYCD\AXPE with grldr, BOOTMGR, BCD, SETUPLDR.BIN,
// NTD.COM and a data file, MYCD\EFI, and the scratch folder.
void writeSetupldrTree(TempWorkspace& ws);

// Writes the NT6X parts of a UD workspace: MYCD\AXPE\NT6X (BOOT.SDI, PELOAD, NT6X.WIM,
// OUTPART.INI), N6X, PE_NVS with NWIM, PIC, the SWIM files and the three network packages,
// NT6XCORE\WINDOWS, and the scratch folder.
void writeUdTree(TempWorkspace& ws, bool instNet);

// A test case's MainForm in a workspace that is also the current folder while it lives.
class MediaFixture {
 public:
  MediaFixture();  // a form whose tool store is empty
  ~MediaFixture();

  // A new form whose tool store holds these raw rows (the recorded events stay).
  void setTools(std::map<std::string, std::string> rows);

  MainForm& form() { return *form_; }
  // The media-output stage as the pipeline calls it: the form's context, choices and flags; the
  // AxpeDir it leaves is kept in the form's state.
  void runMediaOutput(const MediaOutputTimings& timings = {});
  std::string t() const { return ws.winPath() + "QIMPETEMP\\"; }
  // Waits (up to 5 s) until a detached removal has taken the folder away.
  bool waitGone(const std::string& rel) const;
  std::vector<std::string> commands() const { return front.texts(Recorded::Kind::Process); }
  std::string readLog() const;

  TempWorkspace ws;
  RecordingFrontEnd front;
  std::string log;  // host path of the tools' log, outside the workspace

 private:
  std::string savedFolder_;
  std::unique_ptr<MainForm> form_;
};

}  // namespace keldan::testkit
