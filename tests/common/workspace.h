// TempWorkspace: a temporary folder for tests, quick ways to fill it, and byte-for-byte snapshots
// of a tree with a comparison that lists the differences.
//
// Relative names may use "\" or "/". The folder and everything in it is removed when the object
// goes away (set KELDAN_KEEP_TEMP=1 to keep it for inspection). Paths are given in host form
// (hostPath) and Windows form (winPath, as the program sees them: "Z:\tmp\..." on Linux, the
// real path on Windows).
#pragma once
#include <map>
#include <string>
#include <vector>

namespace keldan::testkit {

class TempWorkspace {
 public:
  TempWorkspace();  // a new empty folder under the system's temporary folder, no blanks in it
  ~TempWorkspace();
  TempWorkspace(const TempWorkspace&) = delete;
  TempWorkspace& operator=(const TempWorkspace&) = delete;

  const std::string& root() const { return root_; }  // host form, no trailing "/"
  std::string hostPath(const std::string& rel) const;
  // Windows form; a trailing "\" when rel is "" (the root folder itself).
  std::string winPath(const std::string& rel = "") const;

  // Writes a file with the bytes, creating its parents. Returns the host path.
  std::string write(const std::string& rel, const std::string& bytes = "x");
  // Several files at once; names ending in "\" or "/" are made as folders.
  void writeAll(const std::vector<std::string>& rels);
  std::string mkdir(const std::string& rel);
  std::string read(const std::string& rel) const;  // "" when missing
  bool exists(const std::string& rel) const;
  bool isFile(const std::string& rel) const;
  bool isDir(const std::string& rel) const;
  void remove(const std::string& rel);  // a file or a whole tree

 private:
  std::string root_;
};

// One entry of a snapshot: a folder, or a file with its bytes.
struct SnapshotEntry {
  bool isDir = false;
  std::string bytes;
  bool operator==(const SnapshotEntry& o) const { return isDir == o.isDir && bytes == o.bytes; }
};
// Relative name ("/"-separated) to entry, for every file and folder below the root.
using Snapshot = std::map<std::string, SnapshotEntry>;

Snapshot snapshotTree(const std::string& hostRoot);
// One line per difference: "missing X", "added X", "changed X"; empty when equal.
std::vector<std::string> compareSnapshots(const Snapshot& before, const Snapshot& after);

}  // namespace keldan::testkit
