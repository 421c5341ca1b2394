// Test helpers for the embedded tools: a scratch folder that goes away with the test, and a
// run of one of our tool programs with its exit code and output.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace keldan::tools::test {

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string host(const std::string& relative) const { return path_ + "/" + relative; }
  // Windows form ("Z:\...") of a path below the folder.
  std::string win(const std::string& relative) const;
  // Writes a file (creating its folders) and returns its host path.
  std::string write(const std::string& relative, const std::string& bytes) const;
  std::string mkdir(const std::string& relative) const;
  // Names of the entries directly in a folder, sorted.
  std::vector<std::string> list(const std::string& relative) const;

 private:
  std::string path_;
};

struct ToolRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Environment variables a run adds to the test's own (name, value).
using ToolEnvironment = std::vector<std::pair<std::string, std::string>>;

// Runs the program with the arguments (no shell) from `workDir`; waits for it.
ToolRun runTool(const std::string& program, const std::vector<std::string>& args,
                const std::string& workDir = ".", const ToolEnvironment& environment = {});

std::string readFile(const std::string& hostPath);
// Deterministic bytes that compress somewhat (text-like runs mixed with noise).
std::string sampleBytes(size_t size, uint32_t seed);

}  // namespace keldan::tools::test
