// cacls for Linux: lists and grants access rights on POSIX ACLs in the Windows tool's terms
// ("Everyone" is the POSIX "other" class; an account is a POSIX user, given only what it needs). Exit 0 on success; errors on standard error and
// exit 1 (2 for a command line it does not understand).
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "tools/cacls/cacls_args.h"
#include "tools/cacls/cacls_run_posix.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  keldan::tools::CaclsArgs parsed = keldan::tools::parseCaclsArgs(args);
  if (!parsed.ok) {
    std::fprintf(stderr, "cacls: %s\n", parsed.error.c_str());
    return 2;
  }
  return keldan::tools::runCacls(parsed.request, std::cout, std::cerr);
}
