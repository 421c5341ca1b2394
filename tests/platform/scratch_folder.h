// ScratchFolder: a temporary folder for the platform and file-helper tests, with quick ways to
// write and read files by "/"-separated relative names. Removed when the object goes away.
// Kept apart from the shared test kit so that these tests need nothing above the support layer.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace keldan::testing {

class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& under = "/tmp") {
    std::string pattern = under + "/keldan-platform-XXXXXX";
    root_ = ::mkdtemp(pattern.data()) ? pattern : "";
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& root() const { return root_; }
  std::string host(const std::string& rel) const { return rel.empty() ? root_ : root_ + "/" + rel; }
  // Windows form of a relative name ("Z:\tmp\keldan-platform-..\a\b").
  std::string win(const std::string& rel = "") const {
    std::string out = "Z:" + host(rel);
    for (auto& c : out) c = (c == '/') ? '\\' : c;
    return out;
  }
  std::string write(const std::string& rel, const std::string& bytes = "x") const {
    std::filesystem::create_directories(std::filesystem::path(host(rel)).parent_path());
    std::ofstream(host(rel), std::ios::binary) << bytes;
    return host(rel);
  }
  std::string mkdir(const std::string& rel) const {
    std::filesystem::create_directories(host(rel));
    return host(rel);
  }
  std::string read(const std::string& rel) const {
    std::ifstream in(host(rel), std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }
  bool isFile(const std::string& rel) const { return std::filesystem::is_regular_file(host(rel)); }
  bool isDir(const std::string& rel) const { return std::filesystem::is_directory(host(rel)); }
  bool exists(const std::string& rel) const {
    struct stat st;
    return ::lstat(host(rel).c_str(), &st) == 0;
  }

 private:
  std::string root_;
};

}  // namespace keldan::testing
