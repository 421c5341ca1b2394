// The embedded tool store: the packed form and the catalogue of tools and boot images.
//
// Packed form: 4-byte little-endian unpacked size, then one zlib stream at level 9 (0x78 0xDA).
// The catalogue is linked into the executable; a folder named by KELDAN_TOOLS_DIR may replace rows
// with raw files found by name ignoring case.
#pragma once
#include <functional>
#include <optional>
#include <string>

namespace keldan {

// Pure packing of bytes.
std::string packBytes(const std::string& raw);
std::optional<std::string> unpackBytes(const std::string& packed);  // nullopt on any fault

// packFile: the source file's contents in packed form written to target. False on failure.
bool packFile(const std::string& source, const std::string& target);

// The text that reports a row that could not be written out: "无法释放" + name + "到" + target.
std::string unpackFailureText(const std::string& name, const std::string& target);

class ToolStore {
 public:
  // Looks up the packed bytes of a catalogue row by its upper-case name.
  using Lookup = std::function<std::optional<std::string>(const std::string& upperName)>;

  // The store of this executable: the linked catalogue, with KELDAN_TOOLS_DIR applied.
  static ToolStore builtIn();

  ToolStore(Lookup lookup, std::string overrideDir);

  // Writes the row's unpacked bytes to target, creating or replacing it. Names ignore case.
  // False when the row is missing, the data is damaged or the target cannot be written.
  bool unpackResource(const std::string& name, const std::string& target) const;

 private:
  Lookup lookup_;
  std::string overrideDir_;
};

}  // namespace keldan
