// ScratchFolder: a temporary folder for the platform and file-helper tests, with quick ways to
// write and read files by "/"-separated relative names. Removed when the object goes away.
// Kept apart from the shared test kit so that these tests need nothing above the support layer.
// Portable: the Windows build's platform tests use it too.
#pragma once
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/paths.h"

namespace keldan::testing {

class ScratchFolder {
 public:
  // A new folder below `under` (the system's temporary folder when empty); root() is empty when
  // it cannot be made.
  explicit ScratchFolder(const std::string& under = "") {
    std::error_code ec;
    std::filesystem::path base =
        under.empty() ? std::filesystem::temp_directory_path(ec) : std::filesystem::path(under);
    std::random_device random;
    for (int attempt = 0; attempt < 100 && root_.empty(); ++attempt) {
      std::filesystem::path candidate = base / ("keldan-platform-" + std::to_string(random()));
      if (std::filesystem::create_directory(candidate, ec)) root_ = candidate.string();
    }
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& root() const { return root_; }
  std::string host(const std::string& rel) const { return rel.empty() ? root_ : root_ + "/" + rel; }
  // Windows form of a relative name (on POSIX "Z:\tmp\keldan-platform-..\a\b").
  std::string win(const std::string& rel = "") const {
    std::string out = keldan::platform::windowsPath(host(rel));
    for (auto& c : out) c = (c == '/') ? '\\' : c;
    return out;
  }
  // Clears the write permission (on Windows: sets the read-only attribute).
  void makeReadOnly(const std::string& rel) const {
    using std::filesystem::perms;
    std::filesystem::permissions(host(rel),
                                 perms::owner_write | perms::group_write | perms::others_write,
                                 std::filesystem::perm_options::remove);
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
  // The entry names of a folder, sorted, with their case as stored.
  std::vector<std::string> names(const std::string& rel) const {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(host(rel), ec))
      out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  bool exists(const std::string& rel) const {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(host(rel), ec));
  }

 private:
  std::string root_;
};

}  // namespace keldan::testing
