// The independent readers of our images in the tests: isoinfo (genisoimage), 7-Zip and xorriso,
// each asked for the tree it sees (paths as the reader gives them, sizes) and whether a file's
// contents in the image equal a host file. Contents are streamed to cmp, never extracted to disk.
#pragma once
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace keldan::tools::test {

struct SeenEntry {
  bool folder = false;
  uint64_t size = 0;
  uint32_t lba = 0;  // isoinfo only
  bool operator==(const SeenEntry& o) const {
    return folder == o.folder && size == o.size && lba == o.lba;
  }
};
// Printed by the test framework when trees differ: "d" or the size.
inline std::ostream& operator<<(std::ostream& out, const SeenEntry& e) {
  return e.folder ? out << "d" : out << e.size;
}
using SeenTree = std::map<std::string, SeenEntry>;  // "/A/b" -> entry

// isoinfo (genisoimage) shows Joliet names in ISO 8859-1 only: other characters become '_'.
enum class Reader { Isoinfo, IsoinfoJoliet, SevenZip, Xorriso };
const char* readerName(Reader reader);

// The tree as the reader lists it (no "." or ".."; no version suffix for isoinfo; 7-Zip's
// "[BOOT]" entries left out). An empty map when the reader fails.
SeenTree seenTree(Reader reader, const std::string& image);

// The image paths (of `files`: image path -> host path) whose contents isoinfo or 7-Zip give
// differently from the host file, or cannot give. For isoinfo these are the bytes at the
// extents it lists (its -x cannot extract a file of several extents).
std::vector<std::string> differingFiles(
    Reader reader, const std::string& image,
    const std::vector<std::pair<std::string, std::string>>& files);

// xorriso's comparison of a host folder with an image folder, whole tree: its lines about
// missing entries, sizes and contents (differences of modes, owners and times left out).
std::vector<std::string> xorrisoDifferences(const std::string& image, const std::string& hostRoot,
                                            const std::string& isoRoot);

}  // namespace keldan::tools::test
