// The command line of our oscdimg, read as the Windows premastering tool reads it:
// options "-lLABEL -h -m -o -d -tSTAMP -g -c -n -bFILE -bootdata:N#pID,e,bFILE#..." (option
// letters in any ASCII case, options may repeat), then SOURCE and TARGET.
// Parsing only; the time stamp text is checked here and converted in time_stamp.h.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace keldan::tools {

struct BootEntry {
  uint8_t platformId = 0x00;  // 0x00 BIOS (x86), 0xEF UEFI
  std::string file;           // Windows form, outside the tree
};

struct MasterRequest {
  std::string label;                   // -l
  bool includeHidden = false;          // -h
  bool noSizeLimit = false;            // -m
  bool storeDuplicatesOnce = false;    // -o
  bool keepLowerCase = false;          // -d
  bool timeIsUtc = false;              // -g
  bool ansiNames = false;              // -c
  bool longNames = false;              // -n
  std::optional<int64_t> timeStamp;    // -t, seconds since the epoch
  std::vector<BootEntry> bootEntries;  // -b (one BIOS entry) or -bootdata
  std::string source;                  // Windows form
  std::string target;                  // Windows form; a bare name is in the current folder
};

struct MasterArgs {
  bool ok = false;
  std::string error;
  MasterRequest request;
};

MasterArgs parseMasterArgs(const std::vector<std::string>& args);

// "N#entry#entry..." after "-bootdata:"; false with a reason when malformed.
bool parseBootData(const std::string& value, std::vector<BootEntry>& entries, std::string& error);

}  // namespace keldan::tools
