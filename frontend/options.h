// The command line of keldan, GNU style: `keldan [-C DIR] [--headless] [--check [--json]]
// [--target=T] [--answers=LIST] [--transcript=FILE] [--log=FILE] [--defaults] [-q|--quiet]
// [--undo-foreign-journal]`, `-h|--help`, `--version`. Parsing (on CLI11, with our own words for
// the mistakes a user makes: an unknown option with the nearest one suggested, a missing value
// with the values it takes, a value given to an option that takes none) and the texts of --help
// and --version only; what the
// options do is decided by the front ends.
#pragma once
#include <string>
#include <vector>

namespace keldan {

struct Options {
  enum class Action { Run, Help, Version, BadUsage };
  Action action = Action::Run;
  bool headless = false;
  bool check = false;          // --check: report what the workspace offers, change nothing
  bool json = false;           // --json: the check as one JSON object
  std::string workspace;       // -C/--workspace as given; "" for the program's own rule
  std::string target;          // "" (confirm the item start-up checked) or a word of kBuildTargets
  std::vector<bool> answers;   // scripted answers, in the order asked
  std::string transcriptFile;  // "" for none
  std::string logFile;         // "" for the default place (defaultLogFile)
  bool defaults = false;       // questions past the answers take their default button unasked
  bool quiet = false;          // no status line, report lines or result line
  bool fullCapture = false;    // every capture reads and compresses its whole tree
  std::string error;           // BadUsage: what was wrong (without "keldan: ")
  // A journal not written for this folder on this machine is undone here all the same.
  bool undoForeignJournal = false;
};

// args without the program name.
Options parseOptions(const std::vector<std::string>& args);

// "usage: keldan ..." (one line, no line end).
std::string usageLine();
// The whole --help text; logFile is the log file's default place as this machine has it.
std::string helpText(const std::string& logFile);
// "0.1.0".
std::string versionNumber();
// "keldan VERSION", the copyright line and the licence lines, each with its line end.
std::string versionText();
// For the window: "keldan: --target and --quiet apply to --headless only\n", naming each option
// given that only the headless run uses, in the order of --help; "" when none was given.
std::string headlessOnlyWarning(const Options& o);

// The option of `known` nearest to a mistyped one (fewest letters added, dropped or changed: at
// most two, or a third of its length when that is more), or one it begins; "" when none is that
// near.
std::string nearestOption(const std::string& typed, const std::vector<std::string>& known);

}  // namespace keldan
