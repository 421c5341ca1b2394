// The command line of keldan, GNU style: `keldan [--headless] [--target=T] [--answers=LIST]
// [--transcript=FILE] [--log=FILE] [--defaults] [-q|--quiet] [--undo-foreign-journal]`,
// `-h|--help`, `--version`. Parsing (on CLI11) and the texts of --help and --version only; what the
// options do is decided by the front ends.
#pragma once
#include <string>
#include <vector>

namespace keldan {

struct Options {
  enum class Action { Run, Help, Version, BadUsage };
  Action action = Action::Run;
  bool headless = false;
  std::string target;          // "" (confirm the item start-up checked) or a word of kBuildTargets
  std::vector<bool> answers;   // scripted answers, in the order asked
  std::string transcriptFile;  // "" for none
  std::string logFile;         // "" for the default place (defaultLogFile)
  bool defaults = false;       // questions past the answers take their default button unasked
  bool quiet = false;          // no status line, report lines or result line
  std::string error;           // BadUsage: what was wrong
  // A journal not written for this folder on this machine is undone here all the same.
  bool undoForeignJournal = false;
};

// args without the program name.
Options parseOptions(const std::vector<std::string>& args);

// "usage: keldan ..." (one line, no line end).
std::string usageLine();
// The whole --help text; logFile is the log file's default place as this machine has it.
std::string helpText(const std::string& logFile);
// "keldan VERSION\n".
std::string versionText();
// For the window: "keldan: --target and --quiet apply to --headless only\n", naming each option
// given that only the headless run uses, in the order of --help; "" when none was given.
std::string headlessOnlyWarning(const Options& o);

}  // namespace keldan
