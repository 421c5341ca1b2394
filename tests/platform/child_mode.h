// The test program doubles as the outside tool: started with KELDAN_TEST_CHILD set, it acts
// before any test runs and exits. Modes:
//   "echo"     - writes its arguments (argv[1] on), one per line, to standard output;
//   "record"   - the same into the file KELDAN_TEST_OUT;
//   "outlive"  - waits KELDAN_TEST_WAIT_MS, then writes "alive <parent pid>" into KELDAN_TEST_OUT;
//   "claim"    - claims the single instance of window class KELDAN_TEST_OUT: exit 10 when it got
//                it, 11 when another process holds it;
//   "ask-instance" - writes what the holder of window class KELDAN_TEST_OUT says to standard
//                output;
//   "report"   - writes "starting" to standard output, reports 1 MiB of 4 MiB to the file
//                KELDAN_REPORT, waits 600 ms, reports 4 of 4 MiB and "capture updated 3 1000",
//                then writes "a warning" to standard error;
//   "variable" - writes the value of the environment variable named KELDAN_TEST_OUT to standard
//                output, then a line to standard error.
// The exit code is KELDAN_TEST_EXIT (0 when unset).
#pragma once
#include <cstdlib>
#include <string>

namespace keldan::testing {

// Sets the variables for children started while the object lives, and clears them after.
class ChildMode {
 public:
  ChildMode(const std::string& mode, const std::string& out = "", int exitCode = 0) {
    ::setenv("KELDAN_TEST_CHILD", mode.c_str(), 1);
    ::setenv("KELDAN_TEST_OUT", out.c_str(), 1);
    ::setenv("KELDAN_TEST_EXIT", std::to_string(exitCode).c_str(), 1);
  }
  ~ChildMode() {
    ::unsetenv("KELDAN_TEST_CHILD");
    ::unsetenv("KELDAN_TEST_OUT");
    ::unsetenv("KELDAN_TEST_EXIT");
    ::unsetenv("KELDAN_TEST_WAIT_MS");
  }
  ChildMode(const ChildMode&) = delete;
  ChildMode& operator=(const ChildMode&) = delete;
};

}  // namespace keldan::testing
