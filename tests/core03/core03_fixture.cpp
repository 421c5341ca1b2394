// Golden files, the small 2003 PE workspace and fake tools for the 2003 PE step tests.
#include "tests/core03/core03_fixture.h"

#include "core03/pe03_capture.h"
#include "core03/pe03_put_back.h"

#include <fstream>
#include <sstream>

namespace keldan::core03test {

// Supplies the 2003 PE step tests with golden bytes, shell scripts that play cacls and imagex, a
// filled workspace and a form opened on it. A test fills the workspace, builds FormOnWorkspace on
// it, runs steps against the form's state, then searches the events the front end recorded. The
// workspace must outlive the form wrapper, whose destructor still uses it. A golden file that
// can't be opened reads as an empty string, with no error.
std::string golden(const std::string& name) {
  std::ifstream in(std::string(KELDAN_CORE03_GOLDEN) + "/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

ScriptLines goldenLines(const std::string& name) { return splitLines(golden(name)); }

// printf, not echo: dash's echo reads backslash escapes, and a Windows-form path such as
// Z:\tmp\c... would lose its "\t" to a tab and end at "\c".
std::string fakeCacls() { return "#!/bin/sh\nprintf '%s\\n' \"$1 Everyone:(OI)(CI)F\"\n"; }

// The script takes the tree from its second argument and the image path from its third. host()
// drops the Z: and turns backslashes into slashes, so Z:\tmp\w\03PECORE becomes /tmp/w/03PECORE
// and CAPTURED.INI lands in /tmp/w.
std::string fakeImagex(const std::string& wimBytes) {
  std::string script =
      "#!/bin/sh\n"
      "host() { printf '%s' \"$1\" | sed -e 's/^[Zz]://' -e 's#\\\\#/#g'; }\n"
      "src=$(host \"$2\"); wim=$(host \"$3\")\n"
      "cp \"$src/WXPE/SYSTEM32/PECMD.INI\" \"$src/../CAPTURED.INI\"\n";
  if (!wimBytes.empty()) {
    std::string escaped;
    for (unsigned char c : wimBytes) {
      char octal[8];
      // Three octal digits for every byte (% becomes \045, 0xFF becomes \377) keep quotes, percent
      // signs and NUL away from the shell's quoting and printf's format.
      snprintf(octal, sizeof octal, "\\%03o", c);
      escaped += octal;
    }
    script += "printf '" + escaped + "' > \"$wim\"\n";
  }
  return script;
}

void write03peWorkspace(testkit::TempWorkspace& ws) {
  const std::string script = golden("pecmd_workspace.ini");
  ws.write("03PECORE/WXPE/SYSTEM32/PECMD.INI", script);
  // This extra last line is the only difference between the two scripts, so putting one back in
  // the other's place shows up in a snapshot.
  ws.write("03PECORE/SYSTEM32/PECMD.INI", script + "// second\r\n");
  ws.write("03PECORE/WXPE/TXTSETUP.SIF", golden("txtsetup_lower.sif"));
  ws.write("03PECORE/WXPE/SYSTEM32/BOOTPART.EXE", "bootpart exe");
  ws.write("03PECORE/WXPE/SYSTEM32/BOOTPART.SYS", "bootpart sys");
  ws.write("03PECORE/SYSTEM32/BOOTPART.EXE", "bootpart exe");
  ws.write("03PECORE/SYSTEM32/BOOTPART.SYS", "bootpart sys");
  ws.write("03PECORE/WXPE/SYSTEM32/DRIVERS/NULL.SYS", "driver");
  ws.write("03PECORE/WXPE/SYSTEM32/NTOSKRNL.EXE", std::string(4096, 'k'));
  ws.write("MYCD/AXPE/PXE_WIM.BIN", "pxe wim original");
  ws.write("MYCD/AXPE/SETUPLDR.BIN", "setupldr original");
  ws.write("MYCD/AXPE/BCD", "bcd original");
  for (const char* name : {"HALAPIC.DLL", "HALMACPI.DLL", "HALMPS.DLL", "NTKRNLMP.EXE",
                           "PROCESSR.SYS", "PXE_WIM.BIN", "SETUPLDR.BIN"})
    ws.write(std::string("03PEMUC/") + name, std::string("multi-core ") + name);
  ws.mkdir("QIMPETEMP");
}

void runCapture03pe(MainForm& form) {
  const BuildState& s = form.state();
  capture03pe(form.stepContext(), s.choices, s.bootPartCopies, s.CaptureSeconds);
}

FormOnWorkspace::FormOnWorkspace(testkit::TempWorkspace& ws, ToolStore tools,
                                 const std::string& answers)
    : frontEnd(answers), ws_(ws) {
  register03pePutBacks();  // the close puts the 2003 PE back, as in the program
  form = testkit::makeForm(frontEnd, ws, std::move(tools));
  root = form->workRoot();
  form->state().AxpeDir = root + "MYCD\\AXPE\\";
}

// Waiting here holds up the destruction of the caller's workspace, which was declared earlier and
// so goes later, until the removal has had its time.
FormOnWorkspace::~FormOnWorkspace() {
  if (wasClosed(frontEnd)) testkit::scratchGone(ws_);
}

bool hasMessage(const testkit::RecordingFrontEnd& fe, const std::string& text) {
  for (const auto& t : fe.texts(testkit::Recorded::Kind::Message))
    if (t == text) return true;
  return false;
}

bool wasClosed(const testkit::RecordingFrontEnd& fe) {
  for (const auto& e : fe.events)
    if (e.kind == testkit::Recorded::Kind::Closed) return true;
  return false;
}

}  // namespace keldan::core03test
