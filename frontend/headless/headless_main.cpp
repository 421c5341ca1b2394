// runHeadless: wires the headless front end, the transcript file, the terminal, the run's log, the
// embedded tools and the real build steps around one session on the settled workspace.
#include "frontend/headless/headless_main.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#include "app/main_form.h"
#include "app/startup_checks.h"
#include "frontend/headless/console.h"
#include "frontend/headless/headless_front_end.h"
#include "frontend/headless/output_watch.h"
#include "frontend/run_log.h"
#include "frontend/headless/session.h"
#include "frontend/headless/terminal_question.h"
#include "platform/instance.h"
#include "platform/paths.h"
#include "platform/stop_request.h"

namespace keldan {

namespace {

// One headless run is set up in order of dependence: transcript and view first, then the front end
// that writes to them, then the form that drives the front end. Failures before the form exists
// return early, 2 for an unwritable transcript and 3 when another instance holds the claim. After
// that the exit code is whatever runSession gives. The view mode and the asker are settled from
// the options and the terminals, so a piped run gets plain lines and default answers without
// waiting for input.
TerminalView::Mode viewMode(const Options& options) {
  if (options.quiet) return TerminalView::Mode::Quiet;
  return stderrIsTerminal() && enableConsoleEscapes() ? TerminalView::Mode::Live
                                                      : TerminalView::Mode::Plain;
}

HeadlessFrontEnd::Asker terminalAsker(const Options& options, TerminalView& view) {
  // A null asker makes HeadlessFrontEnd fall back to the default button, so redirected input is
  // not read for replies.
  if (options.defaults || !stdinIsTerminal()) return nullptr;
  return [&view](const std::string& caption, const std::string& text, bool defaultYes) {
    // The view is held while the question is open, so that its own drawing does not run into the
    // prompt or the typed reply.
    view.hold();
    const std::optional<bool> answer =
        askOnTerminal(caption, text, defaultYes, readConsoleLine, writeConsole);
    view.resume();
    return answer;
  };
}

}  // namespace

std::string secondInstanceLine(const std::string& runningWorkspace) {
  if (runningWorkspace.empty()) return "";
  return "keldan: the running instance works on " + runningWorkspace;
}

int runHeadless(const Options& options) {
  const auto start = std::chrono::steady_clock::now();
  const auto seconds = [start] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  // The name is UTF-8 on both systems; on Windows a narrow name would go through the ANSI code
  // page.
  std::unique_ptr<std::ofstream> file;
  if (!options.transcriptFile.empty()) {
    // A failed stream open need not set errno, so it is cleared first; a value still 0 gives
    // "cannot open" instead of a stale reason.
    errno = 0;
    file = std::make_unique<std::ofstream>(std::filesystem::u8path(options.transcriptFile),
                                           std::ios::binary | std::ios::trunc);
    if (!*file) {
      const int err = errno;
      writeConsole("keldan: cannot write the transcript " + options.transcriptFile + ": " +
                   (err ? std::generic_category().message(err) : "cannot open") + "\n");
      return 2;
    }
  }
  // The order of these locals matters: each later one refers to earlier ones, and destruction runs
  // in reverse, so the form goes first and the file last.
  Transcript transcript(file.get(), seconds);
  TerminalView view(viewMode(options), writeConsole, seconds, terminalColumns);
  const std::string shownWorkspace = platform::hostPath(options.workspace);
  const OutputWatch watch(shownWorkspace);
  HeadlessFrontEnd frontEnd(
      transcript, options.answers, &view, terminalAsker(options, view),
      [&watch] { return watch.changed(); }, &programLog());
  // Claimed before the form is built, so a second instance leaves without starting a session on
  // the workspace.
  if (!platform::claimSingleInstance(WindowModel::kClassName, shownWorkspace)) {
    frontEnd.message(kSecondInstanceCaption, kSecondInstanceMessage);
    const std::string running =
        secondInstanceLine(platform::runningInstance(WindowModel::kClassName));
    if (!running.empty()) {
      view.line(running, true);
      programLog().write(running);
    }
    return 3;
  }
  // A signal from here on takes the close path (the restore) and its own exit code.
  platform::watchStopRequests();
  MainForm form(frontEnd, ToolStore::builtIn(), options.workspace);
  form.setForeignJournalAnswer(options.undoForeignJournal);
  form.setFullCaptureAsked(options.fullCapture);
  frontEnd.attach(form.window());
  view.startTicker();
  const int code = runSession(form, options.target, defaultBuildSteps());
  view.finish("");
  return code;
}

}  // namespace keldan
