// oscdimg: masters an ISO 9660 image with our ISO writer from the options of the Windows
// premastering tool. Exit 0 on success; otherwise one line on standard error and exit 1
// (2 for a command line it does not understand), and no file at the target. Progress goes to the
// report keldan names (tools/common/tool_report.h).
#include <cstdio>
#include <string>
#include <vector>

#include "tools/common/tool_report.h"
#include "tools/isowriter/host_files.h"
#include "tools/oscdimg/master.h"
#include "tools/oscdimg/oscdimg_args.h"

int main(int argc, char** argv) {
  std::vector<std::string> args = keldan::iso::commandArguments(argc, argv);
  keldan::tools::MasterArgs parsed = keldan::tools::parseMasterArgs(args);
  if (!parsed.ok) {
    std::fprintf(stderr, "oscdimg: %s\n", parsed.error.c_str());
    return 2;
  }
  std::string error;
  keldan::tools::ToolReport report;  // KELDAN_REPORT, when keldan asked for one
  const auto progress = [&report](uint64_t done, uint64_t total) { report.progress(done, total); };
  if (!keldan::tools::masterImage(parsed.request, error, nullptr, progress)) {
    std::fprintf(stderr, "oscdimg: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
