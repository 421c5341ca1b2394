// Program entry of KELDAN.EXE (a window program) and of KELDANC.EXE (the same program as a console
// program, for headless runs from cmd and PowerShell, which wait for a console program and take
// its exit code): the wide command line as UTF-8, the parent's console for a window program's
// output when it was started from one, std::cout and std::cerr on the wide console path, then
// runProgram with the Win32 window front end.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frontend/program.h"
#include "frontend/win32/console_streams.h"
#include "frontend/win32/window_session.h"
#include "platform/win32/utf16.h"

namespace {

bool validHandle(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }

// A window program has no console of its own. Started from a console without redirection it
// writes to the parent's console; redirected output is kept. A console program has its console
// already, and nothing happens here.
void useParentConsole() {
  const bool haveOut = validHandle(GetStdHandle(STD_OUTPUT_HANDLE));
  const bool haveErr = validHandle(GetStdHandle(STD_ERROR_HANDLE));
  if ((haveOut && haveErr) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (!haveOut) std::freopen("CONOUT$", "w", stdout);
  if (!haveErr) std::freopen("CONOUT$", "w", stderr);
}

}  // namespace

int wmain(int argc, wchar_t** wargv) {
  useParentConsole();
  keldan::ConsoleStreams streams;
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.push_back(keldan::platform::fromWide(wargv[i]));
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  const keldan::WindowFrontEnd window{keldan::displayAvailable, keldan::runWindowFrontEnd};
  return keldan::runProgram(argc, argv.data(), &window);
}
