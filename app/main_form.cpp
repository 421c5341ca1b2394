// MainForm: the window's services for the build steps, the start-up checks (FormCreate), the
// exit item and the close (FormClose). The build itself is Button1Click in pipeline/.
#include "app/main_form.h"

#include "app/restore.h"
#include "app/restore_report.h"
#include "app/startup_checks.h"
#include "platform/files.h"
#include "platform/inside_root.h"
#include "platform/locale.h"
#include "platform/paths.h"
#include "platform/stop_request.h"
#include "platform/thread.h"
#include "platform/volume.h"
#include "support/fileops.h"
#include "support/journal.h"
#include "support/workspace_guard.h"
#include "support/workspace_paths.h"

namespace keldan {

namespace {

std::string folderOf(const std::string& path) {
  const size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

constexpr uint32_t kBootFileAttributes =
    platform::kAttrReadOnly | platform::kAttrHidden | platform::kAttrSystem;

// Boot files of MYCD\AXPE set after NTD.COM, in this order, with their attributes.
struct BootFileAttribute {
  const char* name;
  uint32_t attributes;
};
const BootFileAttribute kBootFileAttributeList[] = {
    {"N6X", kBootFileAttributes},           {"BCD", kBootFileAttributes},
    {"VBE\\MENU.LST", kBootFileAttributes}, {"NTVPE", kBootFileAttributes},
    {"PXEWIM.0", kBootFileAttributes},      {"PXE_WIM.BIN", kBootFileAttributes},
    {"SETUPLDR.BIN", kBootFileAttributes},  {"SETUPLDR.NTV", kBootFileAttributes},
    {"WM03", kBootFileAttributes},          {"BOOTMGR", kBootFileAttributes},
    {"BOOTFIX.BIN", platform::kAttrNormal}, {"FILE\\DIRER.BIN", kBootFileAttributes},
};

StartupFacts gatherStartupFacts(const std::string& axpe) {
  using platform::fileExists;
  using platform::folderExists;
  StartupFacts f;
  f.morvantExe = fileExists(axpe + "MORVANT.EXE");
  f.ntdCom = fileExists(axpe + "NTD.COM");
  f.bootmgr = fileExists(axpe + "BOOTMGR");
  f.bcd = fileExists(axpe + "BCD");
  f.imgsFolder = folderExists(axpe + "IMGS");
  f.vbeFolder = folderExists(axpe + "VBE");
  f.setupldrBin = fileExists(axpe + "SETUPLDR.BIN");
  f.ovnUdInCurrentFolder = fileExists("OVN_UD.exe");
  f.menuLst = fileExists(axpe + "VBE\\MENU.LST");
  f.digselectLst = fileExists(axpe + "VBE\\DIGSELECT.LST4UD");
  f.nt6Script = fileExists(axpe + "..\\..\\NT6XCORE\\WINDOWS\\SYSTEM32\\PECMD.INI");
  f.nt6Peload = fileExists(axpe + "NT6X\\PELOAD");
  f.nt6Folder = folderExists(axpe + "..\\..\\NT6XCORE");
  return f;
}

}  // namespace

MainForm::MainForm(FrontEnd& frontEnd, ToolStore tools, std::string programPath)
    : frontEnd_(frontEnd),
      tools_(std::move(tools)),
      programPath_(std::move(programPath)),
      report_(window_, [this] { pumpMessages(); }) {
  runner_.setObserver([this](const ProcessRecord& record) { frontEnd_.processStarted(record); });
}

MainForm::~MainForm() { guardWorkspace(""); }

std::string MainForm::workRoot() const { return platform::shortPathName(folderOf(programPath_)); }

StepContext MainForm::stepContext() {
  return StepContext{
      *this,  report_, workRoot(),    state_.AxpeDir, longProgramFolder(),
      tools_, runner_, state_.worker,
  };
}

std::string MainForm::longProgramFolder() const {
  std::string folder = platform::longPathName(folderOf(programPath_));
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  return folder;
}

void MainForm::FormCreate() {
  // The thread locale 2052 (a Windows matter; the POSIX build has none to set).
  platform::useThreadLocale(platform::kLocaleChinesePrc);
  // From here on no file change of this run leaves the workspace, the close's included.
  guardWorkspace(workRoot());
  state_.AxpeDir = workRoot() + "MYCD\\AXPE\\";
  const std::string& axpe = state_.AxpeDir;

  const std::string pathMessage = pathCheckMessage(axpe);
  if (!pathMessage.empty()) abort(pathMessage);

  const std::string root = axpe.substr(0, 3);
  std::string fsName;
  const bool queryOk = platform::volumeFsName(root, fsName);
  const std::string volumeMessage = volumeCheckMessage(root, queryOk, fsName);
  if (!volumeMessage.empty()) abort(volumeMessage);
  checkRealFolders();

  checkJournals();

  if (nt6CoreFilesLost(
          platform::fileExists(axpe + "NT6X\\PELOAD"),
          platform::fileExists(axpe + "..\\..\\NT6XCORE\\WINDOWS\\SYSTEM32\\pecmd.ini")))
    abort(kCoreFilesMessage);

  setBootFileAttributes();
  window_.setStartupHints(platform::folderExists(axpe + "..\\..\\8PE_EFI"));
  applyEnablingRules();
}

void MainForm::checkRealFolders() {
  for (const char* folder : kRealFolders) {
    const platform::RootedPath found = platform::resolveInsideRoot(workRoot(), folder);
    if (!found.inside() || found.kind == platform::EntryKind::Link)
      abort(notRealFolderMessage(longProgramFolder() + folder));
  }
}

// A journal left by an earlier run that is not this workspace's own (another folder's or
// machine's, as one from an archive), an unreadable one, or a scratch folder or QIMPEJNL that is
// not a real folder: nothing is built until the user removes it, or confirms a readable journal as
// this workspace's (then the reset and the close undo it here, each entry still checked). The
// close keeps and names what was not confirmed.
void MainForm::checkJournals() {
  const std::string root = workRoot();
  for (JournalPlaceName name : {JournalPlaceName::Scratch, JournalPlaceName::Handed}) {
    const JournalPlace place = inspectJournalPlace(root, name, state_.journalTrust);
    if (place.state == JournalPlace::State::Foreign && confirmForeignJournal(place))
      state_.journalTrust.confirmedRuns.insert(place.contents.header.run);
    else if (place.leftAsItIs())
      close();
  }
}

bool MainForm::confirmForeignJournal(const JournalPlace& place) {
  const ForeignJournalQuestion q = foreignJournalQuestion(workRoot(), place);
  if (!foreignJournalAnswer_) return ask(q.caption, q.text, kStyleDefaultNo);
  note(q.noteWhenAnswered + (*foreignJournalAnswer_ ? ": undone here, as confirmed beforehand"
                                                    : ": not confirmed, nothing is built"));
  return *foreignJournalAnswer_;
}

void MainForm::setBootFileAttributes() {
  const std::string& axpe = state_.AxpeDir;
  if (!setAttrIfExists(axpe + "NTD.COM", kBootFileAttributes)) abort(kCoreFilesMessage);
  for (const BootFileAttribute& entry : kBootFileAttributeList)
    setAttrIfExists(axpe + entry.name, entry.attributes);
}

void MainForm::applyEnablingRules() {
  const StartupItems items = decideStartupItems(gatherStartupFacts(state_.AxpeDir));
  if (items.keyFilesMissing) abort(kKeyFilesMissingMessage);
  window_.enableStartupItems(items);
}

void MainForm::RadioButton4Click() {
  setCloseExitCode(0);
  close();
}

void MainForm::setLabel(const std::string& text) { window_.setCaption("Label1", text); }
void MainForm::showProgressBar(bool visible) { window_.setVisible("ProgressBar1", visible); }
void MainForm::pumpMessages() {
  frontEnd_.pumpMessages();
  closeIfStopRequested();
}

void MainForm::message(const std::string& text) {
  closeIfStopRequested();
  // A run that is being stopped shows no box (a log-off does not wait for OK): the record has it.
  if (closing_ && platform::stopRequested()) {
    note(text);
    return;
  }
  frontEnd_.message(WindowModel::kApplicationTitle, text);
}

bool MainForm::ask(const std::string& caption, const std::string& text, unsigned style) {
  closeIfStopRequested();
  return frontEnd_.question(caption, text, style);
}

void MainForm::closeIfStopRequested() {
  if (!closing_ && platform::stopRequested() != 0) close();
}

void MainForm::note(const std::string& text) { frontEnd_.note(text); }

void MainForm::close() {
  closing_ = true;
  if (const int stopCode = platform::stopRequested()) {
    closeExitCode_ = stopCode;
    note("stopped from outside; exit code " + std::to_string(stopCode));
    constexpr unsigned kWorkerLimitMs = 60000;
    if (!waitForWorkers(kWorkerLimitMs)) note("a worker still runs; the restore goes ahead");
  }
  const RestoreResult result =
      restoreAndClean(workRoot(), runner_, putBackPlanOf(state_.choices, state_.BootPartCopies),
                      state_.journalTrust);
  for (const std::string& line : restoreNotes(workRoot(), result)) note(line);
  if (result.anythingKept()) reportKept(result);
  frontEnd_.closed(restoreSummary(workRoot(), result));
  throw EndOfRun{closeExitCode_};
}

void MainForm::reportKept(const RestoreResult& result) {
  note("not put back: " + restoreSummary(workRoot(), result));
  message(keptItemsMessage(workRoot(), result));
}

void MainForm::fail(const std::string& text) {
  // After a stop request a failing step only reports what the stop did to its tool.
  if (platform::stopRequested())
    note(text);
  else
    frontEnd_.error(text);
  MainForm::close();
}

void MainForm::minimise() { frontEnd_.minimise(); }

void MainForm::endRun() {
  stopJournal();  // what the build leaves now is its result (or the sibling program's)
  frontEnd_.endLoop();
}

}  // namespace keldan
