// Fake steps, the form on a workspace and the full workspace of the pipeline tests.
#include "tests/pipeline/pipeline_fixture.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace keldan::pipelinetest {

using testkit::Recorded;

BuildSteps FakeSteps::steps(const Strings& leaveEmpty) {
  auto empty = [&](const char* name) {
    return std::find(leaveEmpty.begin(), leaveEmpty.end(), name) != leaveEmpty.end();
  };
  auto step = [this, &empty](const char* name) -> BuildSteps::Step {
    if (empty(name)) return {};
    std::string n = name;
    return [this, n](MainForm& form) {
      calls.push_back(n);
      auto it = actions.find(n);
      if (it != actions.end()) it->second(form);
    };
  };
  BuildSteps s;
  if (!empty("neizhint6wim")) {
    s.neizhint6wim = [this](MainForm& form, const std::string& root) {
      calls.push_back("neizhint6wim");
      if (root != form.workRoot()) calls.push_back("neizhint6wim: wrong root " + root);
      auto it = actions.find("neizhint6wim");
      if (it != actions.end()) it->second(form);
    };
  }
  s.addMultiCoreSupport = step("addMultiCoreSupport");
  s.checkCoreSizes = step("checkCoreSizes");
  s.machineReport = step("machineReport");
  s.capture03pe = step("capture03pe");
  s.injectNt6xScript = step("injectNt6xScript");
  s.captureNt6x = step("captureNt6x");
  s.mediaOutput = step("mediaOutput");
  if (s.mediaOutput) {
    // As the real stage does, the media output ends the run.
    s.mediaOutput = [inner = s.mediaOutput](MainForm& form) {
      inner(form);
      form.endRun();
    };
  }
  return s;
}

PipelineRun::PipelineRun(testkit::TempWorkspace& ws, BuildTarget target, const std::string& answers)
    : frontEnd(answers), form(testkit::makeForm(frontEnd, ws)) {
  root = form->workRoot();
  form->state().AxpeDir = root + "MYCD\\AXPE\\";
  if (target != BuildTarget::None) testkit::checkTarget(*form, target);
}

int PipelineRun::click(const BuildSteps& steps) {
  return testkit::exitCodeOfClose([&] { Button1Click(*form, steps); });
}

size_t PipelineRun::endings() const { return frontEnd.texts(Recorded::Kind::End).size(); }
bool PipelineRun::closed() const { return !frontEnd.texts(Recorded::Kind::Closed).empty(); }

Strings PipelineRun::questionCaptions() const {
  Strings out;
  for (const Recorded& r : frontEnd.events)
    if (r.kind == Recorded::Kind::Question) out.push_back(r.caption);
  return out;
}
Strings PipelineRun::messages() const { return frontEnd.texts(Recorded::Kind::Message); }
Strings PipelineRun::notes() const { return frontEnd.texts(Recorded::Kind::Note); }

void writeFullWorkspace(testkit::TempWorkspace& ws) {
  ws.write("03PECORE/WXPE/SYSTEM32/PECMD.INI", "03 script");
  ws.write("03PECORE/WXPE/TXTSETUP.SIF", "txtsetup");
  ws.write("03PEMUC/HALAPIC.DLL", "hal");
  ws.write("NT6XCORE/WINDOWS/SYSTEM32/PECMD.INI", "nt6 script");
  ws.write("NT6XCORE/WINDOWS/SYSTEM32/BOOTPART.SYS", "nt6 bootpart sys");
  ws.write("NT6XCORE/WINDOWS/SYSTEM32/BOOTPART.EXE", "nt6 bootpart exe");
  ws.write("NT6XCORE/WINDOWS/SYSTEM32/BOOTPT64.SYS", "nt6 bootpt64");
  ws.write("NT6XCORE/WINDOWS/SYSTEM32/BOOT/ZH-CN/bootmgr.efi.mui", "mui");
  ws.mkdir("NT6XCORE/WINDOWS/SYSWOW64");
  ws.write("MYCD/AXPE/BOOTFIX.BIN", "bootfix");
  ws.write("MYCD/AXPE/BOOTMGR", "bootmgr");
  ws.write("MYCD/AXPE/NTD.COM", "ntd");
  ws.write("8PE_EFI/WINLOAD.EFI", "winload");
  ws.write("8PE_EFI/WINLOAD.EFI.MUI", "winload mui");
  ws.write("8PE_EFI/BOOTMGR.EFI", "bootmgr efi");
  ws.write("8PE_EFI/EFI/BOOT/BOOTX64.EFI", "bootx64");
  ws.write("8PE_EFI/EFIB", "efi boot image");
}

bool scratchGone(const testkit::TempWorkspace& ws) {
  for (int i = 0; i < 200; ++i) {
    if (!ws.exists("QIMPETEMP")) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

Strings differencesAfterClose(const testkit::TempWorkspace& ws, const testkit::Snapshot& before) {
  if (!scratchGone(ws)) return {"QIMPETEMP still there"};
  return testkit::compareSnapshots(before, testkit::snapshotTree(ws.root()));
}

}  // namespace keldan::pipelinetest
