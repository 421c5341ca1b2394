// Build-time host program: writes the BCDUJ store to the file named on the command line.
#include <cstdio>

#include "boot/bcd_store.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: keldan-make-bcd OUTPUT\n");
    return 2;
  }
  std::vector<uint8_t> hive =
      keldan::boot::writeHive(keldan::boot::bcdujStore(), keldan::boot::kBcdujSize);
  if (hive.empty()) {
    std::fprintf(stderr, "keldan-make-bcd: the store does not fit in %u bytes\n",
                 keldan::boot::kBcdujSize);
    return 1;
  }
  std::FILE* f = std::fopen(argv[1], "wb");
  if (!f || std::fwrite(hive.data(), 1, hive.size(), f) != hive.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "keldan-make-bcd: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
