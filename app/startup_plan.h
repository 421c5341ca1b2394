// The start-up checks of the main window as one plain value, gathered from the workspace without
// changing it: which check fails (its message), the boot files whose attributes start-up sets
// (those whose attributes differ today), the hints' one fact and the build items the workspace
// offers. FormCreate carries it out; the check of the command line (--check) only reports it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/startup_checks.h"

namespace keldan {

// Boot files of MYCD\AXPE set after NTD.COM, in this order, with their attributes.
struct BootFileAttribute {
  const char* name;  // relative to AxpeDir
  uint32_t attributes;
};
extern const uint32_t kBootFileAttributes;  // read-only + hidden + system
extern const BootFileAttribute kBootFileAttributeList[12];

// A boot file whose attributes start-up sets to other ones than it has.
struct AttributeChange {
  std::string name;  // relative to AxpeDir
  uint32_t from = 0, to = 0;
};

struct StartupPlan {
  enum class Failure { None, Path, Volume, Nt6Core, NtdCom, KeyFiles };
  Failure failure = Failure::None;
  std::string message;                            // the failed check's message ("" with None)
  std::vector<AttributeChange> attributeChanges;  // NTD.COM first, then the list's order
  bool efiFolder = false;                         // 8PE_EFI exists (the UD item's hint)
  StartupFacts facts;
  StartupItems items;
};

// What the enabling rules look at, in the workspace at workRoot (WorkRoot: AxpeDir is workRoot +
// "MYCD\AXPE\") and, for the UD launcher, in the current folder.
StartupFacts gatherStartupFacts(const std::string& workRoot);

// The checks of FormCreate in their order, on the AxpeDir of workRoot. Reads only. The attribute
// change of NTD.COM can still fail when it is made; the plan cannot know that.
StartupPlan planStartup(const std::string& workRoot);

// "read-only, hidden, system", "normal".
std::string attributeWords(uint32_t attributes);

}  // namespace keldan
