// The main window TQIMPE_center: its model, the start-up checks (FormCreate), the exit item,
// the close (FormClose), and the step context it builds for each build step (stepContext); the
// steps themselves never see it.
//
// Closing runs the close-time restore and then ends the run by throwing EndOfRun, which only the
// top of the front end catches; nothing after a close runs. It does not run a build: that is
// Button1Click in pipeline/.
//
// Names that meet the window keep the window's spelling (FormCreate, Button1Click,
// RadioButton4Click, neizhint6wim, runCacls and the control names); everything else follows the
// code's own scheme.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/build_state.h"
#include "app/front_end.h"
#include "app/report_view.h"
#include "app/restore.h"
#include "app/step_context.h"
#include "app/window_model.h"
#include "support/process_runner.h"
#include "support/run_story.h"
#include "support/step_ui.h"
#include "support/toolstore.h"

namespace keldan {

// Thrown by close(); caught only at the top of the front end.
struct EndOfRun {
  int exitCode;  // 1 for an abort path or error, 0 for the exit item
};

class MainForm : public StepUi {
 public:
  // workspaceFolder: the workspace root, Windows form, trailing backslash (the folder that holds
  // the program, or the one the command line names).
  MainForm(FrontEnd& frontEnd, ToolStore tools, std::string workspaceFolder);
  // The workspace is guarded (support/workspace_guard.h) from FormCreate to here.
  ~MainForm() override;

  WindowModel& window() { return window_; }
  const WindowModel& window() const { return window_; }
  FrontEnd& frontEnd() { return frontEnd_; }
  const ToolStore& tools() const { return tools_; }
  const ProcessRunner& runner() const { return runner_; }
  ProcessRunner& runner() { return runner_; }
  BuildState& state() { return state_; }
  ReportView& report() { return report_; }

  // The context of one build step on this window: its dialogs, report, workspace paths (computed
  // afresh), tools, runner and worker. The build state stays here; the step gets its parts.
  StepContext stepContext();

  // WorkRoot: the short form of the workspace folder with a trailing backslash; "" when the
  // short form cannot be had. Computed afresh on each call.
  std::string workRoot() const;
  std::string longProgramFolder() const;  // the workspace folder's long form, trailing backslash

  void FormCreate();         // the start-up checks; closes on a failed check
  void RadioButton4Click();  // the exit item: close

  // StepUi
  void setLabel(const std::string& text) override;
  void showProgressBar(bool visible) override;
  void pumpMessages() override;
  void message(const std::string& text) override;
  bool ask(const std::string& caption, const std::string& text, unsigned style) override;
  void note(const std::string& text) override;
  void tell(StoryPart part, const std::string& text) override;
  void minimise() override;
  void endRun() override;              // leaves the message loop at the end of a build (no restore)
  [[noreturn]] void close() override;  // FormClose: restoreAndClean, then EndOfRun
  [[noreturn]] void fail(const std::string& text) override;

  // A stop request from outside (a signal, a console close, the end of the session) ends the run
  // through the close: the restore runs here, on the main thread, after any running worker has
  // ended, and the exit code says how the run ended (platform/stop_request.h). Called wherever
  // the window handles messages or is about to show a dialog; does nothing without a request or
  // while the close already runs.
  void closeIfStopRequested();

  // The exit code the close will report: 0 for the exit item, 1 otherwise.
  void setCloseExitCode(int code) { closeExitCode_ = code; }
  // Why the next close happens, when the close itself cannot tell (a refused target). Otherwise
  // the close names the signal, the exit item, the error, the failed check or the declined
  // question that came last.
  void setCloseCause(CloseCause cause) { closeCause_ = std::move(cause); }
  const RunStory& story() const { return story_; }

  // The answer, given beforehand, to the start-up question whether a journal this program did not
  // write for this folder is to be undone here (a headless run's option); without it the question
  // is asked. A run that does not confirm it builds nothing.
  void setForeignJournalAnswer(bool undo) { foreignJournalAnswer_ = undo; }

  // Full captures asked for on the command line (--full-capture); a build also asks for them when
  // the workspace's SETTING.INI does.
  void setFullCaptureAsked(bool asked) { fullCaptureAsked_ = asked; }
  bool fullCaptureAsked() const { return fullCaptureAsked_; }

 private:
  void checkRealFolders();
  void setBootFileAttributes();
  void checkJournals();
  bool confirmForeignJournal(const JournalPlace& place);
  CloseCause causeOfClose() const;
  void reportKept(const RestoreResult& result);

  FrontEnd& frontEnd_;
  ToolStore tools_;
  ProcessRunner runner_;
  std::string workspaceFolder_;
  WindowModel window_;
  ReportView report_;
  BuildState state_;
  int closeExitCode_ = 1;
  bool closing_ = false;
  std::optional<bool> foreignJournalAnswer_;
  RunStory story_;
  CloseCause closeCause_;  // set by setCloseCause
  CloseCause lastCause_;   // the dialog or error that came last
  bool fullCaptureAsked_ = false;
};

}  // namespace keldan
