// The process runner: starts outside tools through the platform layer, follows their report
// files, writes their command lines, output and exit codes to the log and hands the observer a
// record of every start (the transcript's "run" events). It decides nothing about the results.
#include "support/process_runner.h"

#include <cstdio>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/process.h"

namespace keldan {

namespace {

// Runs or merely starts a command and passes what came of it to the log, the progress sink and the
// observer. For a waited process, run gives platform::runAndWait two callbacks: one feeds output
// through OutputLines into the log, the other polls the report file. Once the process has ended,
// the rest of the output and the last report are taken before the exit line is logged and the
// observer called. The mutex covers the report folder and the current progress, so currentProgress
// may be called during a run; the callback setters take no lock and belong before it.
std::string programName(const std::string& commandLine) {
  const std::vector<std::string> args = platform::splitCommandLine(commandLine);
  if (args.empty()) return commandLine;
  const size_t cut = args[0].find_last_of("\\/");
  return cut == std::string::npos ? args[0] : args[0].substr(cut + 1);
}

double secondsSince(int64_t start) {
  const int64_t frequency = platform::performanceFrequency();
  return frequency > 0 ? static_cast<double>(platform::performanceCounter() - start) / frequency
                       : 0.0;
}

// How often the report file is read while its tool runs.
constexpr unsigned kReportPollMs = 250;

}  // namespace

std::string runLogLine(const std::string& commandLine) { return "run: " + commandLine; }

std::string detachedLogLine(const std::string& commandLine) {
  return "start, not waited for: " + commandLine;
}

std::string outputLogLine(const std::string& line) { return "| " + line; }

std::string exitLogLine(int exitCode, const std::string& commandLine, double seconds) {
  // -1 is taken as a failed start, so no duration is given.
  if (exitCode == -1) return "exit -1: " + programName(commandLine) + " could not be started";
  char after[32];
  std::snprintf(after, sizeof after, " after %.1f s", seconds < 0 ? 0.0 : seconds);
  return "exit " + std::to_string(exitCode) + after + ": " + programName(commandLine);
}

void OutputLines::feed(const std::string& bytes) {
  for (char c : bytes) {
    // In "\r\n" the "\r" hands the line over and the "\n" then finds pending_ empty, so no second
    // line appears. Pieces "ab" and "c\n" give the single line "abc".
    if (c == '\n' || c == '\r') {
      if (!pending_.empty()) line_(pending_);
      pending_.clear();
    } else {
      pending_ += c;
    }
  }
}

void OutputLines::finish() {
  if (!pending_.empty()) line_(pending_);
  pending_.clear();
}

void ProcessRunner::setReportFolder(std::string folder) {
  std::lock_guard<std::mutex> lock(mutex_);
  reportFolder_ = std::move(folder);
}

std::string ProcessRunner::nextReportFile() const {
  std::string folder;
  {
    // The lock covers only the copy of the folder name, so the disk check below does not hold up
    // currentProgress.
    std::lock_guard<std::mutex> lock(mutex_);
    folder = reportFolder_;
  }
  if (folder.empty() || !platform::folderExists(folder)) return std::string();
  // The atomic counter gives overlapping runs of this runner different names: KELDAN1.RPT, then
  // KELDAN2.RPT.
  return folder + "KELDAN" + std::to_string(++reports_) + ".RPT";
}

void ProcessRunner::log(const std::string& line) const {
  if (log_) log_(line);
}

void ProcessRunner::setCurrent(const std::optional<ToolProgress>& progress) const {
  std::lock_guard<std::mutex> lock(mutex_);
  current_ = progress;
}

std::optional<ToolProgress> ProcessRunner::currentProgress() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return current_;
}

int ProcessRunner::runAndWait(const std::string& commandLine, int show, ToolReport* report,
                              const ToolEnvironment& environment) const {
  return run(commandLine, show, report, environment, platform::ChildRole::Tool);
}

int ProcessRunner::runSibling(const std::string& commandLine, int show) const {
  return run(commandLine, show, nullptr, {}, platform::ChildRole::Sibling);
}

int ProcessRunner::run(const std::string& commandLine, int show, ToolReport* report,
                       const ToolEnvironment& environment, platform::ChildRole role) const {
  log(runLogLine(commandLine));
  const int64_t start = platform::performanceCounter();
  const bool tool = role == platform::ChildRole::Tool;
  // A sibling gets an empty path, which switches off the deletions, the polling and the
  // environment entry below.
  ToolReportFile file(tool ? nextReportFile() : std::string());
  // The counter restarts with each runner, so a leftover file of the same name could otherwise be
  // read as this tool's report.
  if (!file.path().empty()) platform::deleteFile(file.path());
  const auto follow = [this, &file] {
    if (file.path().empty() || !file.poll() || !file.report().progress) return;
    setCurrent(file.report().progress);
    // setCurrent has released the mutex by now, so the sink may itself call currentProgress
    // without a deadlock.
    if (progressSink_) progressSink_(*file.report().progress);
  };
  OutputLines lines([this](const std::string& line) { log(outputLogLine(line)); });
  platform::RunOptions io;
  io.role = role;
  io.environment = environment;
  if (!file.path().empty())
    io.environment.emplace_back(kReportVariable, platform::hostPath(file.path()));
  // Without a log the tool writes to this process's own output, as before.
  if (log_) io.output = [&lines](const std::string& bytes) { lines.feed(bytes); };
  unsigned sincePoll = 0;
  io.tick = [&] {
    // Ticks are added up until 250 ms are reached; with ticks of 100 ms, say, the file would be
    // read on every third one.
    sincePoll += platform::kChildTickMs;
    if (sincePoll < kReportPollMs) return;
    sincePoll = 0;
    follow();
  };
  const int exitCode = platform::runAndWait(commandLine, show, io);
  lines.finish();
  // Picks up what the tool wrote after the last poll, or in a run too short for one; it must come
  // before the file is deleted.
  follow();
  // Cleared after the last follow, which may set it again; otherwise a finished tool's progress
  // would still show as current.
  setCurrent(std::nullopt);
  if (!file.path().empty()) platform::deleteFile(file.path());
  log(exitLogLine(exitCode, commandLine, secondsSince(start)));
  // The report is taken from the ToolReportFile object, so deleting the file on disk does not lose
  // it.
  if (report) *report = file.report();
  if (observer_) observer_(ProcessRecord{commandLine, show, true, exitCode, file.report().capture});
  return exitCode;
}

void ProcessRunner::startWithoutWaiting(const std::string& commandLine, int show) const {
  log(detachedLogLine(commandLine));
  platform::startDetached(commandLine, show);
  if (observer_) observer_(ProcessRecord{commandLine, show, false, std::nullopt, std::nullopt});
}

}  // namespace keldan
