// The command line of keldan: `keldan --headless [--target T] [--answers LIST] [--transcript
// FILE]`. Parsing only; what the options do is decided by the front ends.
#pragma once
#include <string>
#include <vector>

namespace keldan {

struct Options {
  bool headless = false;
  std::string target;          // "" (confirm the item start-up checked) or a word of kBuildTargets
  std::vector<bool> answers;   // scripted answers, in the order asked
  std::string transcriptFile;  // "" for none
  std::string error;           // non-empty: bad usage, with the reason
};

extern const char* const kUsage;

// args without the program name.
Options parseOptions(const std::vector<std::string>& args);

}  // namespace keldan
