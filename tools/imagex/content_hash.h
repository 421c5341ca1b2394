// The hashes our imagex computes itself, from a well-kept library (nettle on Linux, the system's
// CNG on Windows): the SHA-1 of a file's bytes, as a WIM names its data, and the SHA-256 of a text.
// A file is opened without following a link, and its size must stay the one given.
#pragma once
#include <cstdint>
#include <string>

namespace keldan::tools {

// The 20-byte SHA-1 of the regular file at `hostPath`, which must hold `expectedSize` bytes. False
// with a one-line reason when it cannot be read, is not a regular file or has another size.
bool sha1OfFile(const std::string& hostPath, uint64_t expectedSize, std::string& sha1,
                std::string& error);

// The 20-byte SHA-1 of the bytes.
std::string sha1Of(const std::string& bytes);

// The 32-byte SHA-256 of the bytes.
std::string sha256Of(const std::string& bytes);

}  // namespace keldan::tools
