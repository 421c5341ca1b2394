// oscdimg for Linux: masters an ISO 9660 image with libisofs from the options of the Windows
// premastering tool. Exit 0 on success; otherwise one line on standard error and exit 1
// (2 for a command line it does not understand), and no file at the target.
#include "tools/oscdimg/libisofs_api.h"

#include <cstdio>
#include <string>
#include <vector>

#include "tools/oscdimg/master.h"
#include "tools/oscdimg/oscdimg_args.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  keldan::tools::MasterArgs parsed = keldan::tools::parseMasterArgs(args);
  if (!parsed.ok) {
    std::fprintf(stderr, "oscdimg: %s\n", parsed.error.c_str());
    return 2;
  }
  std::string error;
  bool ok = keldan::tools::masterImage(parsed.request, error);
  iso_finish();
  if (!ok) {
    std::fprintf(stderr, "oscdimg: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
