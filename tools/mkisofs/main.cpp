// mkisofs: makes an ISO 9660 image (Joliet and El Torito on request) with our ISO writer from
// the options a boot-media kit passes. Progress and the extent count go to standard error
// unless -quiet; a problem is reported there and ends the run with exit 1 and no image.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/isowriter/host_files.h"
#include "tools/isowriter/write_image.h"
#include "tools/mkisofs/mkisofs_args.h"
#include "tools/mkisofs/mkisofs_input.h"

namespace {

// "NN.NN% done" at every tenth of the image, as mkisofs shows it.
class ProgressLines {
 public:
  explicit ProgressLines(bool quiet) : quiet_(quiet) {}
  void operator()(uint64_t done, uint64_t total) {
    if (quiet_ || total == 0) return;
    int tenth = static_cast<int>(done * 10 / total);
    for (; shown_ < tenth && shown_ < 9; ++shown_)
      std::fprintf(stderr, "%6.2f%% done\n", (shown_ + 1) * 10.0);
  }

 private:
  bool quiet_;
  int shown_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  using namespace keldan;
  tools::MkisofsArgs parsed = tools::parseMkisofsArgs(iso::commandArguments(argc, argv));
  if (!parsed.ok) {
    std::fputs(parsed.error.c_str(), stderr);
    return 1;
  }
  const tools::MkisofsRequest& request = parsed.request;
  iso::ImageInput input;
  std::string error;
  if (!tools::mkisofsInput(request, input, error)) {
    std::fputs(error.c_str(), stderr);
    return 1;
  }
  if (!request.quiet)
    for (const std::string& line : tools::bootReport(input))
      std::fprintf(stderr, "%s\n", line.c_str());
  std::string target = iso::resolvePath(request.output);
  ProgressLines progress(request.quiet);
  uint64_t bytes = 0;
  auto report = [&](uint64_t done, uint64_t total) {
    bytes = total;
    progress(done, total);
  };
  if (target.empty() || !iso::writeIsoFile(input, target, report, error)) {
    std::fprintf(stderr, "mkisofs: %s\n",
                 target.empty() ? ("cannot write " + request.output).c_str() : error.c_str());
    return 1;
  }
  if (!request.quiet)
    std::fprintf(stderr, "%llu extents written (%llu MB)\n",
                 static_cast<unsigned long long>(bytes / 2048),
                 static_cast<unsigned long long>(bytes >> 20));
  return 0;
}
