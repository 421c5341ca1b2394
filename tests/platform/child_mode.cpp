// Runs the test program as a fake outside tool when KELDAN_TEST_CHILD is set (see child_mode.h).
#include "tests/platform/child_mode.h"

#include "platform/instance.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace keldan::testing {
namespace {

// The arguments are read from /proc because this code runs before main and has no argv. They are
// separated by NUL there, so blanks inside an argument survive.
std::vector<std::string> ownArguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::vector<std::string> args;
  std::string arg;
  while (std::getline(in, arg, '\0')) args.push_back(arg);
  return args;
}

std::string argumentLines() {
  std::vector<std::string> args = ownArguments();
  std::string text;
  // Starts at 1 to leave out the program's own name.
  for (size_t i = 1; i < args.size(); ++i) text += args[i] + "\n";
  return text;
}

// Unset and empty look alike to the callers, and the result is never null, so it can go straight
// into std::string or atoi.
const char* variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Returns -1 when no child mode is set, otherwise the exit code to use. KELDAN_TEST_OUT changes
// meaning with the mode: an output file, an instance name or the name of a variable.
int actAsChild() {
  std::string mode = variable("KELDAN_TEST_CHILD");
  if (mode.empty()) return -1;
  std::string out = variable("KELDAN_TEST_OUT");
  if (mode == "echo") {
    std::fputs(argumentLines().c_str(), stdout);
  } else if (mode == "record") {
    std::ofstream(out, std::ios::binary) << argumentLines();
  } else if (mode == "claim") {
    // These codes bypass KELDAN_TEST_EXIT, so the parent can read the outcome of the claim from
    // the exit code alone.
    return keldan::platform::claimSingleInstance(out) ? 10 : 11;
  } else if (mode == "ask-instance") {
    std::fputs(keldan::platform::runningInstance(out).c_str(), stdout);
  } else if (mode == "report") {
    // Reports as our tools do, with a pause between the lines, and writes on both streams.
    std::FILE* report = std::fopen(variable("KELDAN_REPORT"), "ab");
    std::fputs("starting\n", stdout);
    std::fflush(stdout);
    if (report) std::fputs("progress 1048576 4194304\n", report), std::fflush(report);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    if (report)
      std::fputs("unknown line\nprogress 4194304 4194304\ncapture updated 3 1000\n", report);
    if (report) std::fclose(report);
    std::fputs("a warning\r\n", stderr);
  } else if (mode == "variable") {
    std::fputs(variable(out.c_str()), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
    std::fputs("on standard error\n", stderr);
  } else if (mode == "outlive") {
    std::this_thread::sleep_for(
        std::chrono::milliseconds(std::atoi(variable("KELDAN_TEST_WAIT_MS"))));
    // The parent's id is read after the sleep, so it shows who the parent is by then.
    std::ofstream(out) << "alive " << ::getppid() << "\n";
  }
  // _Exit does not flush stdio buffers, so unflushed output would be lost.
  std::fflush(stdout);
  return std::atoi(variable("KELDAN_TEST_EXIT"));
}

// Initialising this constant runs the child before main, so no test starts in a child process.
const int kChildExit = [] {
  int code = actAsChild();
  if (code >= 0) std::_Exit(code);
  return 0;
}();

}  // namespace
}  // namespace keldan::testing
