// Small NT6 workspaces, golden scripts and fake outside tools for the corent6 tests.
#include "tests/corent6/nt6_fixture.h"

#include <fstream>
#include <sstream>

#include "app/main_form.h"
#include "corent6/nt6_choice.h"
#include "corent6/nt6_inject.h"
#include "platform/codepage.h"

namespace keldan::testkit {

// Gives the corent6 tests their steps, workspace, golden texts and tools. The step wrappers pass
// data through the form's state: the choice stores its mode there, the script step and the capture
// read it, and the capture stores its estimate. The fake imagex and readFakeImage share one
// layout, an eight-byte head, the script, a separator line and the sorted file list, so a change
// to one needs the same change in the other.
void runNeizhint6wim(MainForm& form) {
  form.state().choices.ModeNt6x = neizhint6wim(form.stepContext());
}

void runInjectNt6xScript(MainForm& form) {
  injectNt6xScript(form.stepContext(), form.state().choices);
}

void runCaptureNt6x(MainForm& form, const ProcessorGatherer& gather) {
  BuildState& s = form.state();
  s.CaptureSeconds = captureNt6x(form.stepContext(), s.choices, s.processor, gather);
}

// Line ends are widened while the text is still UTF-8, where the LF byte is never part of a longer
// character: "A\nB" becomes "A\r\nB", then the whole is converted. Golden files must have plain
// LF, since a CR already present would be doubled. A file that cannot be opened gives an empty
// string.
std::string goldenBytes(const std::string& name) {
  std::ifstream in(std::string(KELDAN_CORENT6_GOLDEN) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::string crlf;
  for (char c : text.str()) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return platform::utf8ToCp936(crlf);
}

std::string nt6WorkspaceScript() { return goldenBytes("workspace_script.ini"); }

void writeNt6Workspace(TempWorkspace& ws, const Nt6TreeOptions& o) {
  ws.write(R"(NT6XCORE\WINDOWS\SYSTEM32\PECMD.INI)", nt6WorkspaceScript());
  ws.write(R"(NT6XCORE\WINDOWS\SYSTEM32\config\system)", "hive");
  ws.write(R"(NT6XCORE\WINDOWS\explorer.exe)", "shell");
  if (o.sysWow64) ws.write(R"(NT6XCORE\WINDOWS\SYSWOW64\kernel32.dll)", "k32");
  if (o.configDrivers) ws.write(R"(NT6XCORE\WINDOWS\SYSTEM32\config\drivers)", "hive");
  if (o.instNet) ws.write(R"(NT6XCORE\WINDOWS\SYSTEM32\INST_NET.INI)", "[net]");
  if (!o.settingIni.empty()) ws.write("SETTING.INI", o.settingIni);

  ws.write(R"(MYCD\AXPE\NT6X\BOOT.SDI)", "sdi");
  ws.write(R"(MYCD\AXPE\NT6X\PELOAD)", "peload");
  ws.write(R"(MYCD\AXPE\NT6X\OUTPART.INI)", "list");
  ws.write(R"(MYCD\AXPE\NT6X\PROGS\TOOLS.7Z)", "tools");
  // Each package contains its own relative path, so the two ACRONIS.WIM files differ in content.
  for (const char* rel :
       {"OUTPART.WIM", R"(NWIM\A.WIM)", R"(PIC\BACK.JPG)", "MSI.7Z", "OPERA.7Z", "THUNDER.7Z",
        R"(SWIM\256MB+\EXTEND.WIM)", R"(SWIM\256MB+\ACRONIS.WIM)", R"(SWIM\380MB+\ACRONIS.WIM)",
        R"(SWIM\256MB+\AIDA64.WIM)", R"(SWIM\256MB+\BC.WIM)", R"(SWIM\256MB+\PARTASSIST.WIM)",
        R"(SWIM\380MB+\OFFICE2003.WIM)", R"(SWIM\380MB+\MINIOFFICE.WIM)",
        R"(SWIM\380MB+\UNISPIM5.WIM)", R"(SWIM\256MB+\OTHER.WIM)"})
    ws.write(std::string(R"(MYCD\AXPE\PE_NVS\)") + rel, rel);
  // The tests later find the unpacked imagex and the journal in this folder.
  ws.mkdir("QIMPETEMP");
}

const char* const kFakeUdTool = "fake UD tool\n";

namespace {

const char* const kFakeCacls = "#!/bin/sh\nprintf '%s\\n' 'Z:\\w Everyone:(OI)(CI)F'\n";

// Takes the Windows-form arguments of "/capture SRC WIM NAME ..." and writes a fake image.
const char* const kFakeImagex = R"(#!/bin/sh
[ "$1" = /capture ] || exit 2
host() { printf '%s' "$1" | sed -e 's/^[A-Za-z]://' -e 's/\\/\//g'; }
src=$(host "$2"); dst=$(host "$3")
printf 'MSWIM\000\000\000' > "$dst"
cat "$src/WINDOWS/SYSTEM32/PECMD.INI" >> "$dst"
printf '\n--files--\n' >> "$dst"
(cd "$src" && find . -type f | LC_ALL=C sort) >> "$dst"
)";

}  // namespace

std::map<std::string, std::string> fakeToolRows() {
  return {{"CACLS", kFakeCacls},
          {"MAGEXX64", kFakeImagex},
          {"MAGEX62", kFakeImagex},
          {"TQ8UDTOOL", kFakeUdTool}};
}

FakeImage readFakeImage(const std::string& bytes) {
  FakeImage image;
  // The length is given because the literal contains NUL bytes; without it the string would end
  // after MSWIM.
  const std::string magic("MSWIM\0\0\0", 8);
  // Input shorter than the head, including an empty string, compares as different and comes back
  // invalid.
  if (bytes.compare(0, magic.size(), magic) != 0) return image;
  const std::string separator = "\n--files--\n";
  // The newline that opens the separator is written by the fake imagex and is not part of the
  // script, so the script comes back byte for byte.
  const size_t cut = bytes.find(separator);
  if (cut == std::string::npos) return image;
  image.valid = true;
  image.script = bytes.substr(magic.size(), cut - magic.size());
  image.files = bytes.substr(cut + separator.size());
  return image;
}

}  // namespace keldan::testkit
