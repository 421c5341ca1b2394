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
  for (size_t i = 1; i < args.size(); ++i) text += args[i] + "\n";
  return text;
}

const char* variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

int actAsChild() {
  std::string mode = variable("KELDAN_TEST_CHILD");
  if (mode.empty()) return -1;
  std::string out = variable("KELDAN_TEST_OUT");
  if (mode == "echo") {
    std::fputs(argumentLines().c_str(), stdout);
  } else if (mode == "record") {
    std::ofstream(out, std::ios::binary) << argumentLines();
  } else if (mode == "claim") {
    return keldan::platform::claimSingleInstance(out) ? 10 : 11;
  } else if (mode == "outlive") {
    std::this_thread::sleep_for(
        std::chrono::milliseconds(std::atoi(variable("KELDAN_TEST_WAIT_MS"))));
    std::ofstream(out) << "alive " << ::getppid() << "\n";
  }
  std::fflush(stdout);
  return std::atoi(variable("KELDAN_TEST_EXIT"));
}

const int kChildExit = [] {
  int code = actAsChild();
  if (code >= 0) std::_Exit(code);
  return 0;
}();

}  // namespace
}  // namespace keldan::testing
