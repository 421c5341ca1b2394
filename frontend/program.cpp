// runProgram: options, then the headless or the window front end (see program.h).
#include "frontend/program.h"

#include <iostream>

#include "frontend/headless_main.h"
#include "platform/process.h"

namespace keldan {

int runProgram(int argc, char** argv, const WindowFrontEnd* window) {
  const std::vector<std::string> args = platform::programArguments(argc, argv);
  const Options options = parseOptions(args);
  if (!options.error.empty()) {
    std::cerr << "keldan: " << options.error << "\n" << kUsage << "\n";
    return 2;
  }
  if (options.headless) return runHeadless(options);
  if (!window) {
    std::cerr << "keldan: this build has no window front end\n" << kUsage << "\n";
    return 2;
  }
  if (!window->available()) return runHeadless(options);
  return window->run(options, argc, argv);
}

}  // namespace keldan
