// Immutable: sets the immutable flag of a file or folder (chattr +i) for as long as it lives, so
// that changing it fails for real, even for root (nothing added to, removed from or renamed in a
// folder). Linux only; ok() is false where the file system or the rights do not allow it.
#pragma once
#include <string>

namespace keldan::testkit {

class Immutable {
 public:
  explicit Immutable(const std::string& hostPath);
  ~Immutable();
  Immutable(const Immutable&) = delete;
  Immutable& operator=(const Immutable&) = delete;
  bool ok() const { return ok_; }

 private:
  std::string host_;
  bool ok_ = false;
};

}  // namespace keldan::testkit
