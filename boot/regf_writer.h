// Writes a registry hive file ("regf" format, version 1.3) from an in-memory key tree.
// It writes one fresh hive: no transaction logs, no big-data cells (values up to 16 KB),
// no volatile keys. Every key gets the same security descriptor (Administrators and SYSTEM
// hold full control).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace keldan::boot {

enum : uint32_t { kRegSz = 1, kRegBinary = 3, kRegDword = 4, kRegMultiSz = 7 };

struct RegValue {
  std::string name;  // ASCII
  uint32_t type = kRegBinary;
  std::vector<uint8_t> data;
};

struct RegKey {
  std::string name;  // ASCII
  std::vector<RegValue> values;
  std::vector<RegKey> children;

  RegKey& child(const std::string& childName);  // the child of that name, created when absent
};

// Value data helpers: UTF-16LE strings from ASCII text.
std::vector<uint8_t> regSz(const std::string& text);
std::vector<uint8_t> regMultiSz(const std::vector<std::string>& texts);
std::vector<uint8_t> regDword(uint32_t value);
std::vector<uint8_t> regQword(uint64_t value);

// The whole hive file, padded with free space to fileSize (a multiple of 4096, at least
// 8192). Returns an empty vector when the tree does not fit.
std::vector<uint8_t> writeHive(const RegKey& root, uint32_t fileSize);

// The checksum of the 4096-byte base block (XOR of its first 127 dwords, with 0 and
// 0xFFFFFFFF mapped to 1 and 0xFFFFFFFE).
uint32_t baseBlockChecksum(const uint8_t* block);

}  // namespace keldan::boot
