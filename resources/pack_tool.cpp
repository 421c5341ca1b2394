// keldan-pack: the build-time packer of the tool catalogue.
//
//   keldan-pack [--size N] INPUT OUTPUT       packs INPUT (optionally checking its size is N)
//   keldan-pack --unpack INPUT OUTPUT         unpacks INPUT (the checks of a built catalogue)
//
// It reuses the program's own packBytes and unpackBytes, so the catalogue and GRLDR.QIM share one
// packed form. Linking the blobs is the assembler's or the resource compiler's job.
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "platform/files.h"
#include "support/toolstore.h"

namespace {

int usage() {
  std::cerr << "usage: keldan-pack [--size N] INPUT OUTPUT\n"
               "       keldan-pack --unpack INPUT OUTPUT\n";
  return 2;
}

bool parseSize(const std::string& text, size_t& size) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  size = static_cast<size_t>(std::strtoull(text.c_str(), nullptr, 10));
  return true;
}

int writePacked(const std::string& raw, const std::string& output) {
  const std::string packed = keldan::packBytes(raw);
  if (packed.empty() || !keldan::platform::writeFileBytes(output, packed)) {
    std::cerr << "keldan-pack: cannot write " << output << "\n";
    return 1;
  }
  return 0;
}

int writeUnpacked(const std::string& packed, const std::string& input, const std::string& output) {
  const std::optional<std::string> raw = keldan::unpackBytes(packed);
  if (!raw) {
    std::cerr << "keldan-pack: " << input << " is not in the packed form\n";
    return 1;
  }
  if (!keldan::platform::writeFileBytes(output, *raw)) {
    std::cerr << "keldan-pack: cannot write " << output << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string first = argc > 1 ? argv[1] : "";
  const bool unpack = first == "--unpack";
  size_t size = 0;
  bool checkSize = false;
  int at = 1;
  if (first == "--size") {
    if (argc != 5 || !parseSize(argv[2], size)) return usage();
    checkSize = true;
    at = 3;
  } else if (unpack) {
    if (argc != 4) return usage();
    at = 2;
  } else if (argc != 3) {
    return usage();
  }
  std::string raw;
  if (!keldan::platform::readFileBytes(argv[at], raw)) {
    std::cerr << "keldan-pack: cannot read " << argv[at] << "\n";
    return 1;
  }
  if (checkSize && raw.size() != size) {
    std::cerr << "keldan-pack: " << argv[at] << " has " << raw.size() << " bytes, the row needs "
              << size << "\n";
    return 1;
  }
  if (unpack) return writeUnpacked(raw, argv[at], argv[at + 1]);
  return writePacked(raw, argv[at + 1]);
}
