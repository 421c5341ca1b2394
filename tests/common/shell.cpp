// Shell commands for tests, over std::system and popen.
#include "tests/common/shell.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

namespace keldan::testkit {

// Builds and runs command lines for the tests, giving back either the exit code or the captured
// output.
std::string shellQuoted(const std::string& s) { return "'" + s + "'"; }

int shell(const std::string& command) {
  const int status = std::system(command.c_str());
  // system() returns a wait status, not the exit code: "exit 3" arrives encoded and is unpacked to
  // 3 here.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string shellOutput(const std::string& command) {
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return text;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  pclose(pipe);
  return text;
}

}  // namespace keldan::testkit
