// The media-output test fixture: workspaces, fake tools and a form in the current folder.
#include "tests/media/media_fixture.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/paths.h"

namespace keldan::testkit {

// The stage's result is stored only when it returns; if it leaves by an exception, this assignment
// does not happen. After a UD run AxpeDir may hold the launcher's list instead of a folder, so
// another run needs a new form from setTools.
void MediaFixture::runMediaOutput(const MediaOutputTimings& timings) {
  BuildState& s = form_->state();
  s.AxpeDir = mediaOutput(form_->stepContext(), s.choices, {s.UdReady, s.bootPartCopies}, timings);
}

// The script is put together in order: log the arguments, perhaps fail, write the image, perhaps
// fail. Failed runs are therefore logged too. logPath and failFor land inside single quotes in the
// shell text and must not contain one.
std::string fakeOscdimg(const std::string& logPath, int exitCode, bool imageAnyway,
                        const std::string& failFor) {
  std::string script = "#!/bin/sh\nlog='" + logPath + "'\n";
  // host turns Z:\ws\MYCD into /ws/MYCD. The evals pick arguments by position: with five
  // arguments, src is the fourth and out the fifth.
  script += R"(host() { printf '%s' "$1" | sed -e 's/^[A-Za-z]://' -e 's/\\/\//g'; }
for a; do printf '[%s]' "$a" >> "$log"; done; echo >> "$log"
eval "src=\${$(($# - 1))}"; eval "out=\${$#}"
)";
  const std::string fail = "exit " + std::to_string(exitCode) + "\n";
  // The comparison uses the output argument exactly as it was passed, so failFor must be spelled
  // the same way.
  const std::string failHere =
      failFor.empty() ? fail : "if [ \"$out\" = '" + failFor + "' ]; then " + fail + "fi\n";
  if (exitCode != 0 && !imageAnyway) script += failHere;
  // The cd happens in a subshell whose output is redirected outside it, so a relative output name
  // still refers to the folder the tool was started in. LC_ALL=C keeps the order independent of
  // the machine's locale.
  script += R"SH(src=$(host "$src")
# The program relies on names that ignore case: find the last component as the layer would.
dir=$(dirname "$src"); name=$(ls -a "$dir" | grep -ix -- "$(basename "$src")" | head -n 1)
(cd "$dir/$name" && find . -type f | LC_ALL=C sort) > "$out"
)SH";
  if (exitCode != 0 && imageAnyway) script += failHere;
  return script;
}

std::string siblingStandIn(const std::string& name, const std::string& logPath,
                           const std::string& root, const std::string& extra) {
  // With no arguments the log line still ends in the space after the name. The final exit 0 hides
  // a failing last command in extra.
  return "#!/bin/sh\nroot='" + root + "'\necho \"" + name + " $*\" >> '" + logPath + "'\n" + extra +
         "\nexit 0\n";
}

void writeSetupldrTree(TempWorkspace& ws) {
  for (const char* f : {"grldr", "BOOTMGR", "BCD", "SETUPLDR.BIN", "NTD.COM", "03PE.WIM"})
    ws.write(std::string("MYCD/AXPE/") + f, std::string("bytes of ") + f);
  ws.write("MYCD/EFI/BOOT/BOOTIA32.EFI", "efi");
  ws.mkdir("QIMPETEMP");
}

void writeUdTree(TempWorkspace& ws, bool instNet) {
  // Each of these files holds its own name, so a test can tell that the right file came back after
  // a move.
  for (const char* f : {"BOOT.SDI", "PELOAD", "NT6X.WIM", "OUTPART.INI"})
    ws.write(std::string("MYCD/AXPE/NT6X/") + f, f);
  ws.write("MYCD/AXPE/N6X", "n6x");
  ws.write("MYCD/AXPE/NTD.COM", "ntd");
  ws.write("MYCD/AXPE/PE_NVS/OUTPART.WIM", "outpart");
  ws.write("MYCD/AXPE/PE_NVS/NWIM/NET.WIM", "nwim");
  ws.write("MYCD/AXPE/PE_NVS/PIC/A.JPG", "pic");
  for (const char* f : {"MSI.7Z", "OPERA.7Z", "THUNDER.7Z"})
    ws.write(std::string("MYCD/AXPE/PE_NVS/") + f, f);
  for (const char* f :
       {"256MB+/EXTEND.WIM", "256MB+/BC.WIM", "380MB+/ACRONIS.WIM", "380MB+/OTHER.WIM"})
    ws.write(std::string("MYCD/AXPE/PE_NVS/SWIM/") + f, f);
  ws.write("NT6XCORE/WINDOWS/SYSTEM32/PECMD.INI", "script");
  if (instNet) ws.write("NT6XCORE/WINDOWS/SYSTEM32/INST_NET.INI", "net");
  ws.mkdir("QIMPETEMP");
}

// The old current folder has to be saved before it is changed. The log sits beside the workspace,
// as root plus ".log", so tree snapshots do not see it.
MediaFixture::MediaFixture() {
  savedFolder_ = platform::currentFolder();
  platform::setCurrentFolder(ws.winPath());
  log = ws.root() + ".log";
  setTools({});
}

// Choices and flags set on the previous form are lost, so set them after this call. AxpeDir needs
// its trailing backslash because program names are appended to it directly.
void MediaFixture::setTools(std::map<std::string, std::string> rows) {
  form_ = testkit::makeForm(front, ws, toolStoreOf(std::move(rows)));
  form_->state().AxpeDir = form_->workRoot() + "MYCD\\AXPE\\";
}

// The body runs before the members are destroyed, so the process has left the workspace by the
// time ws goes.
MediaFixture::~MediaFixture() {
  platform::setCurrentFolder(savedFolder_);
  std::remove(log.c_str());
}

bool MediaFixture::waitGone(const std::string& rel) const {
  for (int i = 0; i < 100; ++i) {
    if (!ws.exists(rel)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// A log that does not exist yet reads as an empty string, which lets callers poll for it.
std::string MediaFixture::readLog() const {
  std::ifstream in(log);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace keldan::testkit
