// The hashes of content_hash.h on nettle.
#include <fcntl.h>
#include <nettle/sha1.h>
#include <nettle/sha2.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "tools/imagex/content_hash.h"

namespace keldan::tools {
namespace {

// Computes SHA-1 and SHA-256 with nettle's init, update and digest steps, over a string in memory
// or over a file read in blocks of this size (1 MiB). The file path checks type and size before
// reading and counts the bytes again afterwards, so that a hash is returned only for data of the
// expected length.
constexpr size_t kBlock = 1 << 20;

// Owns one descriptor and closes it on every return path. A negative value from a failed open is
// held but not closed; copying is deleted because two owners would close the same descriptor.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

bool sha1OfFile(const std::string& hostPath, uint64_t expectedSize, std::string& sha1,
                std::string& error) {
  // O_NOFOLLOW makes the open fail when the last path component is a symbolic link.
  Fd fd(open(hostPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  // fstat asks about the open descriptor, not the path, so the checks below concern the very file
  // that is read.
  if (fd.get() < 0 || fstat(fd.get(), &st) != 0) {
    error = "cannot read " + hostPath + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) != expectedSize) {
    error = hostPath + " changed while it was captured";
    return false;
  }
  sha1_ctx ctx;
  sha1_init(&ctx);
  std::vector<uint8_t> buffer(kBlock);
  uint64_t total = 0;
  for (;;) {
    const ssize_t got = read(fd.get(), buffer.data(), buffer.size());
    // A read interrupted by a signal has consumed nothing and is simply repeated.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = "cannot read " + hostPath + ": " + std::strerror(errno);
      return false;
    }
    if (got == 0) break;
    sha1_update(&ctx, static_cast<size_t>(got), buffer.data());
    total += static_cast<uint64_t>(got);
  }
  // The earlier check saw the size before reading; this one catches a file that grew or shrank in
  // the meantime.
  if (total != expectedSize) {
    error = hostPath + " changed while it was captured";
    return false;
  }
  uint8_t digest[SHA1_DIGEST_SIZE];
  sha1_digest(&ctx, sizeof digest, digest);
  // The caller's sha1 is assigned only here, so a failure leaves it as it was.
  sha1.assign(reinterpret_cast<const char*>(digest), sizeof digest);
  return true;
}

std::string sha1Of(const std::string& bytes) {
  sha1_ctx ctx;
  sha1_init(&ctx);
  sha1_update(&ctx, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
  uint8_t digest[SHA1_DIGEST_SIZE];
  sha1_digest(&ctx, sizeof digest, digest);
  return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

std::string sha256Of(const std::string& bytes) {
  sha256_ctx ctx;
  sha256_init(&ctx);
  sha256_update(&ctx, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
  uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(&ctx, sizeof digest, digest);
  return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

}  // namespace keldan::tools
