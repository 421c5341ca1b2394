// runProgram: options (--help, --version and bad usage answered here), then the headless or the
// window front end (see program.h). Without a display and without --headless nothing is built.
#include "frontend/program.h"

#include <cstdlib>
#include <iostream>

#include "frontend/headless_main.h"
#include "frontend/log_file.h"
#include "platform/process.h"

namespace keldan {

namespace {

int badUsage(const std::string& what) {
  std::cerr << "keldan: " << what << "\n"
            << usageLine() << "\n"
            << "Try 'keldan --help' for more information.\n";
  return 2;
}

}  // namespace

int runProgram(int argc, char** argv, const WindowFrontEnd* window) {
  const Options options = parseOptions(platform::programArguments(argc, argv));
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
  if (options.headless) return runHeadless(options);
  if (!window) return badUsage("this build has no window; use --headless");
  if (!window->available())
    return badUsage(
        "no display was found (DISPLAY and WAYLAND_DISPLAY are unset); use --headless to build "
        "without a window");
  return window->run(options, argc, argv);
}

}  // namespace keldan
