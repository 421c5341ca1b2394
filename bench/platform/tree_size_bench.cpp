// Measures platform::folderTreeSize (the size measure of the core checks) on a tree of 100 000
// files and `du -sb` on the same tree, and prints both times and their ratio.
//
// Usage: keldan_bench_tree_size [folder] [files]   (default: a new folder under /tmp, 100000)
// The tree is made once (files of 0..4095 bytes in 100 folders of 10 levels), both measures run
// once to warm the cache, then nine alternating rounds; the medians are
// compared.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "platform/files.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

namespace {

uint64_t makeTree(const fs::path& root, int files) {
  uint64_t total = 0;
  std::string payload(4096, 'x');
  for (int i = 0; i < files; ++i) {
    fs::path dir = root / ("d" + std::to_string(i % 100));
    for (int level = 0; level < (i / 100) % 10; ++level) dir /= "s" + std::to_string(level);
    fs::create_directories(dir);
    size_t size = (static_cast<size_t>(i) * 7919) % 4096;
    std::ofstream(dir / ("f" + std::to_string(i) + ".dat"), std::ios::binary)
        .write(payload.data(), static_cast<std::streamsize>(size));
    total += size;
  }
  return total;
}

template <typename F>
double timeMs(F&& run) {
  auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// CPU time (user + system) of this process or of its waited-for children, in ms: less
// disturbed than wall time when other work shares the machine.
double cpuMs(int who) {
  rusage usage{};
  getrusage(who, &usage);
  auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double median(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

uint64_t duBytes(const fs::path& root) {
  std::string command = "du -sb '" + root.string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return 0;
  unsigned long long bytes = 0;
  if (fscanf(pipe, "%llu", &bytes) != 1) bytes = 0;
  pclose(pipe);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path root = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "keldan-bench-tree";
  int files = argc > 2 ? std::stoi(argv[2]) : 100000;
  bool made = !fs::exists(root);
  uint64_t expected = 0;
  if (made) {
    expected = makeTree(root, files);
  } else {
    for (const auto& e : fs::recursive_directory_iterator(root))
      if (e.is_regular_file()) expected += e.file_size();
  }
  const std::string winRoot = keldan::platform::windowsPath(fs::absolute(root).string());

  uint64_t measured = 0, du = 0;
  measured = keldan::platform::folderTreeSize(winRoot);  // warm-up
  du = duBytes(root);
  // Rounds alternate between the two measures, so that load on the machine hits both alike.
  std::vector<double> treeRounds, duRounds, treeCpu, duCpu;
  for (int round = 0; round < 9; ++round) {
    double cpu = cpuMs(RUSAGE_SELF);
    treeRounds.push_back(timeMs([&] { measured = keldan::platform::folderTreeSize(winRoot); }));
    treeCpu.push_back(cpuMs(RUSAGE_SELF) - cpu);
    cpu = cpuMs(RUSAGE_CHILDREN);
    duRounds.push_back(timeMs([&] { du = duBytes(root); }));
    duCpu.push_back(cpuMs(RUSAGE_CHILDREN) - cpu);  // du and its shell
  }
  double treeMs = median(treeRounds), duMs = median(duRounds);
  double treeCpuMs = median(treeCpu), duCpuMs = median(duCpu);

  std::cout << "tree: " << root.string() << " (" << files << " files)\n"
            << "folderTreeSize: " << measured << " bytes (files only; expected " << expected
            << "), median " << treeMs << " ms\n"
            << "du -sb:         " << du << " bytes (folders included), median " << duMs << " ms\n"
            << "ratio folderTreeSize / du (wall): " << treeMs / duMs << " (goal <= 1.1)\n"
            << "CPU time: folderTreeSize " << treeCpuMs << " ms, du " << duCpuMs << " ms, ratio "
            << treeCpuMs / duCpuMs << "\n"
            << (measured == expected ? "sizes agree\n" : "SIZE MISMATCH\n");
  if (made) fs::remove_all(root);
  return measured == expected ? 0 : 1;
}
