// Finding files with identical content, for oscdimg's -o (store identical files once).
//
// Files are first grouped by size; only sizes shared by several files are read. Two files of one
// size are compared byte by byte; among more, a CRC-32 narrows the candidates and a byte-by-byte
// comparison decides, so a checksum collision never merges different files. Empty files are never
// merged (they occupy no data blocks).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace keldan::tools {

struct ContentFile {
  std::string hostPath;
  uint64_t size = 0;
};

// For each file, the index of the first file (in the given order) with the same bytes; a file
// that has no earlier twin maps to itself. A file that cannot be read maps to itself.
std::vector<size_t> firstIdenticalFiles(const std::vector<ContentFile>& files);

}  // namespace keldan::tools
