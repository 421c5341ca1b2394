// An output file that appears under its final name only when it is complete.
//
// The data goes to a temporary file beside the target (same folder, so the final step is a
// rename within one file system); commit() renames it over the target, and a TempOutput that
// is destroyed without a commit removes its temporary file. It does not write any data itself.
#pragma once
#include <string>

namespace keldan::tools {

class TempOutput {
 public:
  TempOutput() = default;
  ~TempOutput();
  TempOutput(const TempOutput&) = delete;
  TempOutput& operator=(const TempOutput&) = delete;

  // Creates the temporary file beside `targetHostPath`; false with a reason when it cannot.
  bool open(const std::string& targetHostPath, std::string& error);
  int fd() const { return fd_; }
  const std::string& tempPath() const { return tempPath_; }

  // Makes the temporary name a hard link to `source` in place of the empty file, so that commit()
  // puts that file under the target's name as it is. False when the file system cannot link
  // them (another volume, no hard links): the empty temporary file stays open for writing.
  bool linkTo(const std::string& source);

  // Closes the file, gives it the usual permissions and renames it to the target (a linked file
  // keeps its own permissions).
  bool commit(std::string& error);

 private:
  void discard();

  std::string target_;
  std::string tempPath_;
  int fd_ = -1;
  bool linked_ = false;
};

}  // namespace keldan::tools
