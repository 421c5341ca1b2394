// runHeadless: wires the headless front end, the transcript file, the terminal, the log file, the
// embedded tools and the real build steps around one session.
#include "frontend/headless_main.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#include "app/main_form.h"
#include "app/startup_checks.h"
#include "frontend/console.h"
#include "frontend/headless_front_end.h"
#include "frontend/log_file.h"
#include "frontend/output_watch.h"
#include "frontend/session.h"
#include "frontend/terminal_question.h"
#include "platform/files.h"
#include "platform/instance.h"
#include "platform/paths.h"
#include "platform/stop_request.h"

namespace keldan {

namespace {

std::string folderOf(const std::string& path) {
  const size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

TerminalView::Mode viewMode(const Options& options) {
  if (options.quiet) return TerminalView::Mode::Quiet;
  return stderrIsTerminal() && enableConsoleEscapes() ? TerminalView::Mode::Live
                                                      : TerminalView::Mode::Plain;
}

HeadlessFrontEnd::Asker terminalAsker(const Options& options, TerminalView& view) {
  if (options.defaults || !stdinIsTerminal()) return nullptr;
  return [&view](const std::string& caption, const std::string& text, bool defaultYes) {
    view.hold();
    const std::optional<bool> answer =
        askOnTerminal(caption, text, defaultYes, readConsoleLine, writeConsole);
    view.resume();
    return answer;
  };
}

// The tools' output goes to the log file. A chosen file that cannot be written is bad usage; when
// the default place cannot be written the output is dropped, never shown.
bool openLog(const Options& options, TerminalView& view) {
  const std::string file = options.logFile.empty()
                               ? defaultLogFile([](const char* name) { return std::getenv(name); })
                               : options.logFile;
  std::string error;
  if (!file.empty() && sendToolOutputTo(file, error)) return true;
  if (!options.logFile.empty()) {
    view.line("keldan: " + error, true);
    return false;
  }
  view.line("keldan: " + (error.empty() ? std::string("no place for the log file") : error) +
                "; the output of the tools is dropped",
            true);
  dropToolOutput();
  return true;
}

void hintWhenNoWorkspace(const std::string& programFolder, TerminalView& view) {
  if (platform::folderExists(programFolder + "MYCD\\AXPE")) return;
  view.line("keldan: " + platform::hostPath(programFolder) +
                " is not a workspace (it has no MYCD\\AXPE folder): keldan works on the folder "
                "that holds it, so copy it into the workspace's root folder and start it there",
            true);
}

}  // namespace

int runHeadless(const Options& options) {
  const auto start = std::chrono::steady_clock::now();
  const auto seconds = [start] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  // The name is UTF-8 on both systems; on Windows a narrow name would go through the ANSI code
  // page.
  std::unique_ptr<std::ofstream> file;
  if (!options.transcriptFile.empty()) {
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
  Transcript transcript(file.get(), seconds);
  TerminalView view(viewMode(options), writeConsole, seconds);
  const std::string programPath = platform::executablePath();
  const std::string programFolder = folderOf(programPath);
  const OutputWatch watch(platform::hostPath(programFolder));
  HeadlessFrontEnd frontEnd(transcript, options.answers, &view, terminalAsker(options, view),
                            [&watch] { return watch.changed(); });
  if (!platform::claimSingleInstance(WindowModel::kClassName)) {
    frontEnd.message(kSecondInstanceCaption, kSecondInstanceMessage);
    return 3;
  }
  // A signal from here on takes the close path (the restore) and its own exit code.
  platform::watchStopRequests();
  if (!openLog(options, view)) return 2;
  hintWhenNoWorkspace(programFolder, view);
  MainForm form(frontEnd, ToolStore::builtIn(), programPath);
  form.setForeignJournalAnswer(options.undoForeignJournal);
  frontEnd.attach(form.window());
  view.startTicker();
  const int code = runSession(form, options.target, defaultBuildSteps());
  view.finish("");
  return code;
}

}  // namespace keldan
