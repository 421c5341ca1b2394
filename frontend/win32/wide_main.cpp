// Program entry of KELDAN.EXE (a window program): the wide command line as UTF-8, the parent's
// console for the headless front end's output when the program was started from one, then
// runProgram with the Win32 window front end.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frontend/program.h"
#include "tools/common/win_text.h"
#include "frontend/win32/window_session.h"

namespace {

bool validHandle(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }

// A window program has no console of its own. Started from a console without redirection it
// writes to the parent's console (UTF-8 for the length of the run); redirected output is kept.
class ParentConsole {
 public:
  ParentConsole() {
    const bool haveOut = validHandle(GetStdHandle(STD_OUTPUT_HANDLE));
    const bool haveErr = validHandle(GetStdHandle(STD_ERROR_HANDLE));
    if ((haveOut && haveErr) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (!haveOut) std::freopen("CONOUT$", "w", stdout);
    if (!haveErr) std::freopen("CONOUT$", "w", stderr);
    oldCodePage_ = GetConsoleOutputCP();
    SetConsoleOutputCP(CP_UTF8);
  }
  ~ParentConsole() {
    std::fflush(stdout);
    std::fflush(stderr);
    if (oldCodePage_) SetConsoleOutputCP(oldCodePage_);
  }
  ParentConsole(const ParentConsole&) = delete;
  ParentConsole& operator=(const ParentConsole&) = delete;

 private:
  UINT oldCodePage_ = 0;
};

}  // namespace

int wmain(int argc, wchar_t** wargv) {
  ParentConsole console;
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.push_back(keldan::tools::utf8Text(wargv[i]));
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  const keldan::WindowFrontEnd window{keldan::displayAvailable, keldan::runWindowFrontEnd};
  return keldan::runProgram(argc, argv.data(), &window);
}
