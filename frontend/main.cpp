// Program entry of keldan: reads the command line and hands over to a front end: the headless
// front end, or a window front end that plugs in through KELDAN_WINDOW_FRONT_END and
// runWindowFrontEnd (its own folder), chosen when the command line does not ask for --headless
// and a display is available.
#include <iostream>
#include <string>
#include <vector>

#include "frontend/headless_main.h"
#include "frontend/options.h"
#include "platform/process.h"

#ifdef KELDAN_WINDOW_FRONT_END
namespace keldan {
int runWindowFrontEnd(const Options& options, int argc, char** argv);
bool displayAvailable();
}  // namespace keldan
#endif

int main(int argc, char** argv) {
  const std::vector<std::string> args = keldan::platform::programArguments(argc, argv);
  const keldan::Options options = keldan::parseOptions(args);
  if (!options.error.empty()) {
    std::cerr << "keldan: " << options.error << "\n" << keldan::kUsage << "\n";
    return 2;
  }
  if (options.headless) return keldan::runHeadless(options);
#ifdef KELDAN_WINDOW_FRONT_END
  if (!keldan::displayAvailable()) return keldan::runHeadless(options);
  return keldan::runWindowFrontEnd(options, argc, argv);
#else
  std::cerr << "keldan: this build has no window front end\n" << keldan::kUsage << "\n";
  return 2;
#endif
}
