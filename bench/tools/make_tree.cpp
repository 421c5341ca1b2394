// Writes a deterministic tree for the tool benchmarks: folders of files of mixed sizes whose
// content is semi-compressible (word runs mixed with noise and zero runs), about the total size
// asked for, with some files repeated byte for byte as PE trees have. With SIZES, every file has
// one of that many sizes (between 4 KiB and 1 MiB), as the many equal-size small files of a PE
// tree. Same seed, same tree.
//
// usage: keldan_bench_tree FOLDER [MEGABYTES [SIZES]]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Random {
  uint64_t state;
  uint32_t next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(state >> 33);
  }
};

// One file's bytes: 4 KiB blocks of text-like runs, noise or zeros.
std::string contents(size_t size, Random& random) {
  static const char kWords[] =
      "kernel32 ntdll setupapi drivers system32 winload bootmgr registry hive PE ";
  std::string bytes;
  bytes.reserve(size);
  while (bytes.size() < size) {
    uint32_t kind = random.next() % 10;
    size_t block = std::min<size_t>(4096, size - bytes.size());
    for (size_t i = 0; i < block; ++i) {
      if (kind < 5) {
        bytes.push_back(kWords[(random.next() >> 4) % (sizeof(kWords) - 1)]);
      } else if (kind < 9) {
        bytes.push_back(static_cast<char>(random.next() >> 8));
      } else {
        bytes.push_back('\0');
      }
    }
  }
  return bytes;
}

// One of `count` sizes spread from 4 KiB to 1 MiB (fixed for a count).
size_t oneOfSizes(unsigned count, Random& random) {
  const unsigned pick = random.next() % count;
  return 4096 + static_cast<size_t>(pick) * (1024 * 1024 - 4096) / (count > 1 ? count - 1 : 1) + 17 * pick;
}

size_t fileSize(Random& random) {
  uint32_t pick = random.next() % 100;
  if (pick < 60) return 1024 + random.next() % (64 * 1024);
  if (pick < 95) return 64 * 1024 + random.next() % (1024 * 1024);
  return 4 * 1024 * 1024 + random.next() % (16 * 1024 * 1024);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: keldan_bench_tree FOLDER [MEGABYTES [SIZES]]\n");
    return 2;
  }
  std::filesystem::path root = argv[1];
  uint64_t target = (argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 300) * 1024 * 1024;
  const unsigned sizes = argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : 0;
  Random random{20260307};
  uint64_t written = 0;
  std::vector<std::string> earlier;  // a few contents to repeat
  for (int n = 0; written < target; ++n) {
    std::filesystem::path folder =
        root / ("DIR" + std::to_string(n % 40)) / ("sub" + std::to_string(n % 7));
    std::filesystem::create_directories(folder);
    std::string bytes;
    if (!earlier.empty() && random.next() % 10 == 0) {
      bytes = earlier[random.next() % earlier.size()];
    } else {
      bytes = contents(sizes ? oneOfSizes(sizes, random) : fileSize(random), random);
      if (bytes.size() < 2 * 1024 * 1024 && earlier.size() < 64) earlier.push_back(bytes);
    }
    std::ofstream(folder / ("file" + std::to_string(n) + ".bin"), std::ios::binary) << bytes;
    written += bytes.size();
  }
  std::printf("%s: %llu bytes\n", root.c_str(), static_cast<unsigned long long>(written));
  return 0;
}
