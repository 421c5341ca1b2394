// Measures, on one tree of many small files in one file system, shellMoveOperation of the whole
// tree to a new name next to one rename(2) of the same tree (the tree-size walk has its own
// benchmark, tree_size_bench.cpp).
// Usage: keldan_bench_shell_move [files=100000] [runs=7] [parent folder=/tmp]
// Prints the median of the runs for each and their ratio.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/paths.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// 100 files per folder, folders ten to a level, each file 100 bytes.
void buildTree(const std::string& root, int files) {
  ::mkdir(root.c_str(), 0755);
  std::string payload(100, 'k');
  for (int i = 0; i < files; ++i) {
    int folder = i / 100;
    std::string dir =
        root + "/d" + std::to_string(folder / 10) + "/e" + std::to_string(folder % 10);
    if (i % 100 == 0) {
      ::mkdir((root + "/d" + std::to_string(folder / 10)).c_str(), 0755);
      ::mkdir(dir.c_str(), 0755);
    }
    int fd = ::open((dir + "/f" + std::to_string(i) + ".bin").c_str(), O_CREAT | O_WRONLY | O_TRUNC,
                    0644);
    if (fd >= 0) {
      ssize_t ignored = ::write(fd, payload.data(), payload.size());
      (void)ignored;
      ::close(fd);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace keldan::platform;
  int files = argc > 1 ? std::atoi(argv[1]) : 100000;
  int runs = argc > 2 ? std::atoi(argv[2]) : 7;
  std::string parent = argc > 3 ? argv[3] : "/tmp";
  std::string pattern = parent + "/keldan-bench-XXXXXX";
  if (!::mkdtemp(pattern.data())) return 1;
  const std::string base = pattern;
  const std::string a = base + "/TreeA", b = base + "/TreeB";
  buildTree(a, files);

  std::vector<double> shell, plain;
  for (int r = 0; r < runs; ++r) {
    auto t = Clock::now();
    if (shellMoveOperation(windowsPath(a), windowsPath(b)) != 0)
      return std::fputs("shell move failed\n", stderr), 1;
    shell.push_back(millisecondsSince(t));
    t = Clock::now();
    if (::rename(b.c_str(), a.c_str()) != 0) return std::fputs("rename failed\n", stderr), 1;
    plain.push_back(millisecondsSince(t));
  }
  removeFolderTree(windowsPath(base));

  double shellMs = median(shell), renameMs = median(plain);
  std::printf("files: %d, runs: %d\n", files, runs);
  std::printf("shellMove of the tree:   %9.3f ms (median)\n", shellMs);
  std::printf("rename(2) of the tree:   %9.3f ms (median)\n", renameMs);
  std::printf("ratio shellMove/rename:  %9.2f\n", shellMs / renameMs);
  return 0;
}
