// The little of the machine the ISO writer needs: list a folder, read a file's bytes (telling
// holes apart where the file system knows them), write the image under a temporary name beside
// the target and rename or remove it, the host's spelling of paths and ANSI names, and the clock.
// One implementation per platform (host_files_posix.cpp, host_files_win32.cpp); names are
// UTF-8 on both sides of this header. Nothing here knows ISO 9660.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace keldan::iso {

struct HostEntry {
  std::string name;     // UTF-8
  bool folder = false;  // otherwise a regular file
  uint64_t size = 0;
  int64_t mtime = 0;     // seconds since the epoch, UTC
  bool hidden = false;   // the Windows hidden attribute
  std::string identity;  // equal for two names of one object (hard links); may be empty
};

// The entries of a folder, in the system's order. Links are never followed: a link (a junction
// or a symbolic link on Windows), or an entry that is neither a file nor a folder, is an error
// that names it, as is every entry that cannot be looked at; only an entry gone between the
// listing and the look is left out.
bool listFolder(const std::string& path, std::vector<HostEntry>& entries, std::string& error);
// One path, never through a link at its end; false with the reason (which names the path).
bool statPath(const std::string& path, HostEntry& entry, std::string& error);

// The host path of a path given to a tool: on POSIX the Windows form "Z:\a\b" is mapped as the
// platform layer maps it, on Windows the path is used as it is. "" when it cannot be mapped.
std::string resolvePath(const std::string& toolPath);
// The program's arguments (without its own name) in UTF-8.
std::vector<std::string> commandArguments(int argc, char** argv);
// A UTF-8 name in the ANSI code page 936; characters it lacks become '?'.
std::string ansiName(const std::string& utf8);
// The system clock in seconds since the epoch, UTC, as a 64-bit count on every build (Windows:
// the system's 64-bit file time; the 32-bit C runtime's time_t ends in January 2038).
int64_t hostClockSeconds();

// Sequential reads of one file.
class HostReader {
 public:
  HostReader() = default;
  ~HostReader();
  HostReader(const HostReader&) = delete;
  HostReader& operator=(const HostReader&) = delete;

  bool open(const std::string& path, std::string& error);
  // Up to `size` bytes from the current position: `got` is 0 at the end. When the range is a
  // hole of a sparse file, `hole` is set and the buffer is left alone (the bytes are zeros).
  bool read(char* buffer, size_t size, size_t& got, bool& hole, std::string& error);
  // Exactly `size` bytes at `offset` (false at a short read); the position is not used.
  bool readAt(uint64_t offset, char* buffer, size_t size, std::string& error);
  uint64_t size() const { return size_; }

 private:
  intptr_t handle_ = -1;
  uint64_t size_ = 0;
  uint64_t position_ = 0;
  uint64_t regionEnd_ = 0;  // end of the data or hole region that holds position_
  bool regionIsHole_ = false;
  std::string path_;
};

// The output image: a new file beside the target that becomes the target on commit() and is
// removed when the HostWriter goes away without one.
class HostWriter {
 public:
  HostWriter() = default;
  ~HostWriter();
  HostWriter(const HostWriter&) = delete;
  HostWriter& operator=(const HostWriter&) = delete;

  bool create(const std::string& targetPath, std::string& error);
  bool write(const char* data, size_t size, std::string& error);
  // Advances over `size` zero bytes without writing them (a hole where the system allows).
  bool skip(uint64_t size, std::string& error);
  // Gives the file its final size (a trailing skip included) and closes it.
  bool finish(uint64_t size, std::string& error);
  const std::string& tempPath() const { return tempPath_; }
  // Renames the finished file to the target, replacing an older one.
  bool commit(std::string& error);
  // Removes the temporary file.
  void discard();

 private:
  intptr_t handle_ = -1;
  std::string target_;
  std::string tempPath_;
};

}  // namespace keldan::iso
