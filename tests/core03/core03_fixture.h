// Shared pieces of the 2003 PE step tests: golden files, a small 2003 PE workspace and a form on
// it, fake tools written as shell scripts.
#pragma once
#include <memory>
#include <string>

#include "support/script_text.h"
#include "tests/common/form_kit.h"

namespace keldan::core03test {

// Bytes of a file in the golden folder.
std::string golden(const std::string& name);
ScriptLines goldenLines(const std::string& name);

// A fake cacls that reports Everyone with inherited full control.
std::string fakeCacls();
// A fake imagex that copies the core's WXPE\SYSTEM32\PECMD.INI to the workspace root as
// CAPTURED.INI and writes `wimBytes` as the image (nothing when empty).
std::string fakeImagex(const std::string& wimBytes);

// The workspace a 2003 PE build finds: both start-up scripts, TXTSETUP.SIF, the boot files of
// MYCD\AXPE, BootPart files in both system folders, the multi-core files in 03PEMUC.
void write03peWorkspace(testkit::TempWorkspace& ws);

// A form on the workspace with the recording front end; AxpeDir set as start-up sets it. When the
// form closed, it waits (bounded) for the close's removal of the scratch folder before it goes.
struct FormOnWorkspace {
  testkit::RecordingFrontEnd frontEnd;
  std::unique_ptr<MainForm> form;
  std::string root;  // WorkRoot
  FormOnWorkspace(testkit::TempWorkspace& ws, ToolStore tools, const std::string& answers = "");
  ~FormOnWorkspace();
  FormOnWorkspace(const FormOnWorkspace&) = delete;
  FormOnWorkspace& operator=(const FormOnWorkspace&) = delete;

 private:
  testkit::TempWorkspace& ws_;
};

// capture03pe on the form's context with the form's choices, driver copies and estimate, as the
// pipeline calls it.
void runCapture03pe(MainForm& form);

// Whether the recording holds a message with exactly this text.
bool hasMessage(const testkit::RecordingFrontEnd& fe, const std::string& text);
bool wasClosed(const testkit::RecordingFrontEnd& fe);

}  // namespace keldan::core03test
