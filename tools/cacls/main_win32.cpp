// cacls.exe for Windows: lists an object's access list and sets Everyone's right on it with the
// Win32 security calls, for systems whose own cacls is missing. Output in the system's ANSI code
// page, as the Windows tool writes it to a file. Exit 0 on success; errors on standard error and
// exit 1 (2 for a command line it does not understand).
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/cacls/cacls_args.h"
#include "tools/cacls/cacls_run_win32.h"
#include "platform/win32/utf16.h"

namespace {

void write(FILE* stream, const std::string& utf8) {
  const std::string text = keldan::platform::textInCodePage(keldan::platform::toWide(utf8), CP_ACP);
  std::fwrite(text.data(), 1, text.size(), stream);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(keldan::platform::fromWide(argv[i]));
  const keldan::tools::CaclsArgs parsed = keldan::tools::parseCaclsArgs(args);
  if (!parsed.ok) {
    write(stderr, "cacls: " + parsed.error + "\n");
    return 2;
  }
  return keldan::tools::runCaclsWindows(
      parsed.request, [](const std::string& text) { write(stdout, text); },
      [](const std::string& text) { write(stderr, text + "\n"); });
}
