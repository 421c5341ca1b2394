// MainForm: the window's services for the build steps, the start-up checks (FormCreate), the
// exit item and the close (FormClose). The build itself is Button1Click in pipeline/.
#include "app/main_form.h"

#include "app/restore.h"
#include "app/restore_report.h"
#include "app/startup_checks.h"
#include "app/startup_plan.h"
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

MainForm::MainForm(FrontEnd& frontEnd, ToolStore tools, std::string workspaceFolder)
    : frontEnd_(frontEnd),
      tools_(std::move(tools)),
      workspaceFolder_(std::move(workspaceFolder)),
      report_(window_, [this] { pumpMessages(); }) {
  runner_.setObserver([this](const ProcessRecord& record) { frontEnd_.processStarted(record); });
  runner_.setLog([this](const std::string& line) { frontEnd_.log(line); });
  runner_.setProgressSink([this](const ToolProgress& p) { frontEnd_.toolProgress(p); });
}

MainForm::~MainForm() { guardWorkspace(""); }

std::string MainForm::workRoot() const { return platform::shortPathName(workspaceFolder_); }

StepContext MainForm::stepContext() {
  return StepContext{
      *this,  report_, workRoot(),    state_.AxpeDir, longProgramFolder(),
      tools_, runner_, state_.worker,
  };
}

std::string MainForm::longProgramFolder() const {
  std::string folder = platform::longPathName(workspaceFolder_);
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  return folder;
}

void MainForm::FormCreate() {
  // The thread locale 2052 (a Windows matter; the POSIX build has none to set).
  platform::useThreadLocale(platform::kLocaleChinesePrc);
  // From here on no file change of this run leaves the workspace, the close's included.
  guardWorkspace(workRoot());
  state_.AxpeDir = axpeDirOf(workRoot());
  // The checks decide on what the workspace holds now; what they change is carried out here.
  const StartupPlan plan = planStartup(workRoot());
  if (plan.failure == StartupPlan::Failure::Path || plan.failure == StartupPlan::Failure::Volume)
    abort(plan.message);
  checkRealFolders();
  checkJournals();
  if (plan.failure == StartupPlan::Failure::Nt6Core) abort(plan.message);
  setBootFileAttributes();
  window_.setStartupHints(plan.efiFolder);
  if (plan.items.keyFilesMissing) abort(kKeyFilesMissingMessage);
  window_.enableStartupItems(plan.items);
}

void MainForm::checkRealFolders() {
  for (const std::string& folder : kRealFolders) {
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
  size_t changed = 0;
  const auto set = [&axpe, &changed](const char* name, uint32_t attributes) {
    const bool differs = platform::pathExists(axpe + name) &&
                         (platform::getAttributes(axpe + name) & 0x7) != (attributes & 0x7);
    const bool done = setAttrIfExists(axpe + name, attributes);
    if (done && differs) ++changed;
    return done;
  };
  if (!set("NTD.COM", kBootFileAttributes)) abort(kCoreFilesMessage);
  for (const BootFileAttribute& entry : kBootFileAttributeList) set(entry.name, entry.attributes);
  if (changed > 0)
    tell(StoryPart::Lasting, "the attributes of " + std::to_string(changed) +
                                 (changed == 1 ? " boot file" : " boot files") +
                                 " in MYCD\\AXPE were set");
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
  if (!closing_) lastCause_ = CloseCause{CloseCause::Kind::CheckFailed, text};
  // A run that is being stopped shows no box (a log-off does not wait for OK): the record has it.
  if (closing_ && platform::stopRequested()) {
    note(text);
    return;
  }
  frontEnd_.message(WindowModel::kApplicationTitle, text);
}

bool MainForm::ask(const std::string& caption, const std::string& text, unsigned style) {
  closeIfStopRequested();
  const bool yes = frontEnd_.question(caption, text, style);
  // A question is named by its caption when that is the question itself, else by its text.
  const bool captionAsks = caption.size() >= 3 && caption.compare(caption.size() - 3, 3, "？") == 0;
  lastCause_ =
      yes ? CloseCause{} : CloseCause{CloseCause::Kind::Declined, captionAsks ? caption : text};
  return yes;
}

void MainForm::closeIfStopRequested() {
  if (!closing_ && platform::stopRequested() != 0) close();
}

void MainForm::note(const std::string& text) { frontEnd_.note(text); }

void MainForm::tell(StoryPart part, const std::string& text) {
  story_.add(part, text);
  frontEnd_.log("story: " + text);
}

CloseCause MainForm::causeOfClose() const {
  if (const int stopCode = platform::stopRequested())
    return CloseCause{CloseCause::Kind::Signal, stopSignalName(stopCode)};
  if (closeCause_.kind != CloseCause::Kind::Unknown) return closeCause_;
  if (closeExitCode_ == 0) return CloseCause{CloseCause::Kind::ExitItem, ""};
  return lastCause_;
}

void MainForm::close() {
  story_.closeReason = closeReasonText(causeOfClose());
  closing_ = true;
  if (const int stopCode = platform::stopRequested()) {
    closeExitCode_ = stopCode;
    note("stopped from outside; exit code " + std::to_string(stopCode));
    constexpr unsigned kWorkerLimitMs = 60000;
    if (!waitForWorkers(kWorkerLimitMs)) note("a worker still runs; the restore goes ahead");
  }
  const RestoreResult result =
      restoreAndClean(workRoot(), runner_, putBackPlanOf(state_.choices, state_.bootPartCopies),
                      state_.journalTrust);
  for (const std::string& line : restoreNotes(workRoot(), result)) note(line);
  if (result.anythingKept()) reportKept(result);
  frontEnd_.story(story_);
  frontEnd_.closed();
  throw EndOfRun{closeExitCode_};
}

void MainForm::reportKept(const RestoreResult& result) {
  const std::string summary = restoreSummary(workRoot(), result);
  story_.add(StoryPart::Kept, summary);
  note("not put back: " + summary);
  message(keptItemsMessage(workRoot(), result));
}

void MainForm::fail(const std::string& text) {
  if (!closing_) lastCause_ = CloseCause{CloseCause::Kind::Error, text};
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
  frontEnd_.story(story_);
  frontEnd_.endLoop();
}

}  // namespace keldan
