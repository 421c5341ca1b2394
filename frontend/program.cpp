// runProgram: options (--help, --version and bad usage answered here), the workspace the run works
// on, the run's log, then the check, the headless or the window front end (see program.h).
// Without a display and without --headless or --check nothing is built.
#include "frontend/program.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "frontend/headless/check_main.h"
#include "frontend/headless/console.h"
#include "frontend/headless/headless_main.h"
#include "frontend/log_file.h"
#include "frontend/run_log.h"
#include "frontend/workspace_choice.h"
#include "pipeline/build_steps.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/process.h"

namespace keldan {

namespace {

int badUsage(const std::string& what) {
  std::cerr << "keldan: " << what << "\n"
            << usageLine() << "\n"
            << "Try 'keldan --help' for more information.\n";
  return 2;
}

// A file or folder name as the user typed it, made absolute against the folder keldan was
// started in (the run may change its current folder to the workspace).
std::string absoluteName(const std::string& name) {
  if (name.empty()) return name;
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(std::filesystem::u8path(name), ec);
  return ec ? name : full.lexically_normal().u8string();
}

// A folder as the program keeps it: Windows form with a trailing backslash.
std::string keptFolder(const std::string& hostFolder) {
  std::string folder = platform::windowsPath(absoluteName(hostFolder));
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  return folder;
}

std::string folderOf(const std::string& path) {
  const size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// A Windows-form folder as the user knows it.
std::string shownFolder(const std::string& folder) {
  std::string host = platform::hostPath(folder);
  return host.empty() ? folder : host;
}

WorkspaceChoice settleWorkspace(const Options& options) {
  const ExistsLookup exists = [](const std::string& path, bool folder) {
    return folder ? platform::folderExists(path) : platform::fileExists(path);
  };
#ifdef _WIN32
  const bool fallback = false;  // KELDAN.EXE keeps its described rule unless -C is given
#else
  const bool fallback = true;
#endif
  std::string current = platform::currentFolder();
  if (!current.empty() && current.back() != '\\') current += '\\';
  return chooseWorkspace(options.workspace.empty() ? "" : keptFolder(options.workspace),
                         folderOf(platform::executablePath()), current, fallback, exists,
                         shownFolder);
}

// The run's log at --log (whose folder must exist) or at the default place (made as needed); for a
// run that starts programs, the output of those that outlive their start (the folder removals,
// the sibling programs) and any other stray output go there too. False for a --log that cannot be
// written.
bool openLog(const Options& options, bool toTerminal) {
  const bool startsPrograms = !options.check;
  const bool chosen = !options.logFile.empty();
  const std::string file =
      chosen ? options.logFile : defaultLogFile([](const char* name) { return std::getenv(name); });
  std::string error;
  if (!file.empty() && programLog().open(file, !chosen, error)) {
    std::string ignored;
    if (startsPrograms && !sendToolOutputTo(file, ignored)) dropToolOutput();
    return true;
  }
  if (chosen) {
    writeConsole("keldan: " + error + "\n");
    return false;
  }
  if (toTerminal)
    writeConsole("keldan: " + (error.empty() ? std::string("no place for the log file") : error) +
                 "; the run is not logged\n");
  if (startsPrograms) dropToolOutput();
  return true;
}

std::string startLine(const std::vector<std::string>& args, const WorkspaceChoice& place) {
  std::string line = "keldan " + versionNumber() + " started:";
  for (const std::string& a : args) line += " " + a;
  const char* how = place.how == WorkspaceChoice::How::Named           ? "named by -C"
                    : place.how == WorkspaceChoice::How::CurrentFolder ? "the current folder"
                                                                       : "the program's folder";
  return line + "; workspace " + shownFolder(place.folder) + " (" + how + ")";
}

}  // namespace

int runProgram(int argc, char** argv, const WindowFrontEnd* window) {
  registerCorePutBacks();
  const std::vector<std::string> args = platform::programArguments(argc, argv);
  Options options = parseOptions(args);
  switch (options.action) {
    case Options::Action::Help:
      std::cout << helpText(defaultLogFile([](const char* name) { return std::getenv(name); }));
      return std::cout.flush() ? 0 : 1;
    case Options::Action::Version:
      std::cout << versionText();
      return std::cout.flush() ? 0 : 1;
    case Options::Action::BadUsage:
      return badUsage(options.error);
    case Options::Action::Run:
      break;
  }
  const bool windowRun = !options.headless && !options.check;
  if (windowRun && !window) return badUsage("this build has no window; use --headless");
  if (windowRun && !window->available())
    return badUsage(
        "no display was found (DISPLAY and WAYLAND_DISPLAY are unset); use --headless to build "
        "without a window");
  options.transcriptFile = absoluteName(options.transcriptFile);
  options.logFile = absoluteName(options.logFile);

  const WorkspaceChoice place = settleWorkspace(options);
  // The window offers a folder chooser where no folder is a workspace and none was named.
  const bool chooserLater = windowRun && place.how == WorkspaceChoice::How::ProgramFolder;
  if (!place.refusal.empty() && !chooserLater) {
    writeConsole("keldan: " + place.refusal + "\n");
    return 2;
  }
  if (!openLog(options, !windowRun)) return 2;
  programLog().write(startLine(args, place));
  if (!place.firstLine.empty()) {
    if (!windowRun) writeConsole(place.firstLine + "\n");
    programLog().write(place.firstLine);
  }
  if (place.how == WorkspaceChoice::How::Named && !platform::setCurrentFolder(place.folder)) {
    writeConsole("keldan: cannot work in " + shownFolder(place.folder) + "\n");
    return 2;
  }
  options.workspace = place.refusal.empty() ? place.folder : "";
  if (options.check) return runCheck(options);
  if (options.headless) return runHeadless(options);
  return window->run(options, argc, argv);
}

}  // namespace keldan
