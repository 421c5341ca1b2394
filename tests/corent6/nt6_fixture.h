// Small NT6 workspaces for the step tests, the golden scripts, and fake outside tools.
#pragma once
#include <map>
#include <string>

#include "corent6/nt6_capture.h"
#include "tests/common/workspace.h"

namespace keldan {
class MainForm;
}

namespace keldan::testkit {

// The NT6 steps on a form as the pipeline calls them: each gets the form's step context and
// choices, and what it decides is kept in the form's state.
void runNeizhint6wim(MainForm& form);
void runInjectNt6xScript(MainForm& form);
void runCaptureNt6x(MainForm& form, const ProcessorGatherer& gather = {});

// A golden file (UTF-8, LF) as the bytes of a PE script (CP936, CR LF).
std::string goldenBytes(const std::string& name);
// The workspace's own NT6 start-up script (golden/workspace_script.ini).
std::string nt6WorkspaceScript();

struct Nt6TreeOptions {
  bool sysWow64 = false;       // a 64-bit NT6 PE
  bool configDrivers = false;  // a Windows 8 PE
  bool instNet = false;        // INST_NET.INI: the network packages go inside too
  std::string settingIni;      // SETTING.INI contents; none when empty
};

// NT6XCORE with its script and config\system, MYCD\AXPE\NT6X with the boot files and the
// program list, MYCD\AXPE\PE_NVS with every package the all-built-in layout takes, and the
// scratch folder QIMPETEMP.
void writeNt6Workspace(TempWorkspace& ws, const Nt6TreeOptions& options = {});

// Raw tool rows: a cacls that reports full control, a fake imagex that writes "MSWIM\0\0\0", the
// captured script and the captured file list, and a UD tool.
extern const char* const kFakeUdTool;
std::map<std::string, std::string> fakeToolRows();

// What the fake imagex captured, split out of its image.
struct FakeImage {
  bool valid = false;
  std::string script;  // the PECMD.INI inside
  std::string files;   // "./path" lines of every file of the tree, sorted
};
FakeImage readFakeImage(const std::string& bytes);

}  // namespace keldan::testkit
