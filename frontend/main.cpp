// Program entry of keldan on Linux: hands the command line to runProgram (program.h) with the Qt
// window front end when this build has one (KELDAN_WINDOW_FRONT_END). The Windows entry is
// win32/wide_main.cpp.
#include "frontend/program.h"

#ifdef KELDAN_WINDOW_FRONT_END
namespace keldan {
int runWindowFrontEnd(const Options& options, int argc, char** argv);
bool displayAvailable();
}  // namespace keldan
#endif

int main(int argc, char** argv) {
#ifdef KELDAN_WINDOW_FRONT_END
  const keldan::WindowFrontEnd window{keldan::displayAvailable, keldan::runWindowFrontEnd};
  return keldan::runProgram(argc, argv, &window);
#else
  return keldan::runProgram(argc, argv, nullptr);
#endif
}
