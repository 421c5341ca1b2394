// Parsing of keldan's command line on CLI11, with our own texts for the usual mistakes, and the
// --help and --version texts.
#include "frontend/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>

#include "support/build_target.h"

#ifndef KELDAN_VERSION
#error "KELDAN_VERSION must name the project version"
#endif
#ifndef KELDAN_COPYRIGHT
#error "KELDAN_COPYRIGHT must name the copyright holder and years"
#endif

namespace keldan {

namespace {

// "y,n,Y" -> {true, false, true}; false for anything else but y and n between commas.
bool parseAnswers(const std::string& list, std::vector<bool>& answers) {
  // The list is emptied first, so earlier content is not mixed in. After a failure it still holds
  // the answers read before the bad word, so the caller must go by the return value.
  answers.clear();
  // An empty text means no scripted answers and is accepted, unlike an empty word between or after
  // commas: "y,,n" and "y," both fail.
  if (list.empty()) return true;
  size_t start = 0;
  while (true) {
    const size_t comma = list.find(',', start);
    const std::string word =
        list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (word == "y" || word == "Y")
      answers.push_back(true);
    else if (word == "n" || word == "N")
      answers.push_back(false);
    else
      return false;
    if (comma == std::string::npos) return true;
    // The next word starts right behind the comma, without skipping blanks, so "y, n" is refused
    // because its second word is " n".
    start = comma + 1;
  }
}

// The separator goes before each word but the first. Messages use ", " and the usage line "|", so
// both follow kBuildTargets when a target is added.
std::string targetWords(const char* separator) {
  std::string words;
  for (const auto& t : kBuildTargets) words += std::string(words.empty() ? "" : separator) + t.word;
  return words;
}

// The options, each with what its value is (nullptr for an option that takes none).
struct OptionWord {
  const char* name;
  // Completes the message "NAME needs a value (...)". A null pointer here does not by itself mean
  // a flag: --target has one too, so ask takesValue() instead of testing this field.
  const char* value;
};
// This table must list the same names as makeApp(). wordMistake() runs before CLI11 and refuses
// what is not here, so an option added only to the parser would be reported as unknown. The order
// matters too: of equally near names, the earlier one is suggested.
const OptionWord kOptionWords[] = {
    {"-C", "a folder"},
    {"--workspace", "a folder"},
    {"--headless", nullptr},
    {"--check", nullptr},
    {"--json", nullptr},
    {"--target", nullptr},  // its values are the target words
    {"--answers", "y and n separated by commas"},
    {"--transcript", "a file name"},
    {"--log", "a file name"},
    {"--defaults", nullptr},
    {"-q", nullptr},
    {"--quiet", nullptr},
    {"--full-capture", nullptr},
    {"--undo-foreign-journal", nullptr},
    {"-h", nullptr},
    {"--help", nullptr},
    {"--version", nullptr},
};

// Matches the exact name, case included, without any "=value" part; the caller cuts that off
// first. Returns nullptr for an unknown name.
const OptionWord* findOption(const std::string& name) {
  for (const OptionWord& o : kOptionWords)
    if (name == o.name) return &o;
  return nullptr;
}

bool takesValue(const OptionWord& o) { return o.value || std::string(o.name) == "--target"; }

// Call it only for an option that takesValue() accepts, because a string cannot be built from the
// null value of a flag.
std::string valueText(const OptionWord& o) {
  return std::string(o.name) == "--target" ? targetWords(", ") : std::string(o.value);
}

// Short options are left out: at two characters they would lie within a small edit distance of
// much that is typed.
std::vector<std::string> longOptionNames() {
  std::vector<std::string> names;
  for (const OptionWord& o : kOptionWords)
    if (std::string(o.name).rfind("--", 0) == 0) names.push_back(o.name);
  return names;
}

// The mistakes CLI11 would word in its own terms: an unknown option, a missing value, a value
// for an option that takes none. "" when there is none of them.
std::string wordMistake(const std::vector<std::string>& args) {
  // Goes from left to right and reports the first mistake. Whatever passes here is still parsed in
  // full by CLI11.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A bare "--" ends the options, so the words after it are not checked here.
    if (arg == "--") return "";
    // Plain words and a lone "-" are left for CLI11 to judge.
    if (arg.size() < 2 || arg[0] != '-') continue;
    const size_t equals = arg.find('=');
    const bool isLong = arg.rfind("--", 0) == 0;
    // A short option may carry its value glued on (-CDIR).
    const std::string name = isLong ? arg.substr(0, equals) : arg.substr(0, 2);
    const OptionWord* option = findOption(name);
    if (!option) {
      // A suggestion is made for long names only. For "--quite" the message is "unknown option
      // --quite; did you mean --quiet?".
      const std::string near = isLong ? nearestOption(name, longOptionNames()) : "";
      return "unknown option " + name + (near.empty() ? "" : "; did you mean " + near + "?");
    }
    // A long option has its value attached when it holds "=", as in --log=run.txt; a short one
    // when anything follows its letter, as in -CDIR.
    const bool glued = isLong ? equals != std::string::npos : arg.size() > 2;
    if (!takesValue(*option)) {
      if (glued && isLong) return name + " takes no value";
      // Only the first letter of such a group has been looked up; CLI11 checks the rest.
      continue;  // short flags may come together (-qh)
    }
    if (glued) continue;
    // The next word counts as an option only if the table knows it. "--log --quiet" is therefore a
    // missing value, while "--log -x" takes -x as the file name in this check. The part after "="
    // is cut off, so "--log --target=T" is caught as well.
    const bool nextIsOption = i + 1 < args.size() && args[i + 1].size() > 1 &&
                              args[i + 1][0] == '-' &&
                              findOption(args[i + 1].substr(0, args[i + 1].find('=')));
    if (i + 1 >= args.size() || nextIsOption)
      return name + " needs a value (" + valueText(*option) + ")";
    // Steps over the value, which would otherwise be examined as an argument of its own on the
    // next round.
    ++i;
  }
  return "";
}

std::string footer(const std::string& logFile) {
  std::string text = "Targets (--target):\n";
  for (const auto& t : kBuildTargets) {
    std::string word = t.word;
    // Pads the word to ten columns so that the meanings line up. resize() also cuts, so a target
    // word has to be shorter than ten characters to stay whole and keep a gap.
    word.resize(10, ' ');
    text += "  " + word + t.meaning + "\n";
  }
  text +=
      "  Without --target the item that the start-up checks preselected is built. A target\n"
      "  that this workspace does not offer is refused (exit status 2), naming the file that\n"
      "  rules it out and the targets it offers.\n"
      "\n"
      "Workspace (-C):\n"
      "  keldan works on the folder named by -C as if it stood there. Without -C it works\n"
      "  on the folder that holds the program; when that folder is not a workspace and the\n"
      "  current folder is, on the current folder. A workspace holds MYCD/AXPE with NTD.COM\n"
      "  and MORVANT.EXE. Relative file names of the other options are taken from the\n"
      "  folder keldan was started in.\n"
      "\n"
      "Check (--check):\n"
      "  Prints which targets the workspace offers (or the file that rules each out), the\n"
      "  questions a build of the target would ask with the answers SETTING.INI presets, the\n"
      "  core sizes and the capture estimate, and what a build would change for good. It\n"
      "  changes nothing. With --json the same comes as one JSON object on standard output.\n"
      "\n"
      "Answers (--answers):\n"
      "  y and n separated by commas, in the order the questions are asked (y,n,y).\n"
      "  Questions answered in the [PRESET] section of SETTING.INI are not asked. A question\n"
      "  past the list is asked on the terminal when standard input is one; otherwise, and\n"
      "  with --defaults, it takes its default button. Answers left over are named at the end.\n"
      "\n"
      "Rebuilds:\n"
      "  A capture builds on the earlier image of the same name in the CD tree: files\n"
      "  whose path, size, attributes and times match it are not read again, and data it\n"
      "  already holds is copied compressed; an unchanged tree keeps the earlier image.\n"
      "  --full-capture, or the key \"Full capture=Y\" in the [KELDAN] section of\n"
      "  SETTING.INI, captures every tree whole.\n"
      "\n"
      "Journals:\n"
      "  An earlier run that was killed left a journal in QIMPETEMP (or QIMPEJNL); the\n"
      "  next start undoes it. A journal written for another folder that is still there,\n"
      "  or on another machine (one from an archive), is not undone: keldan names it and\n"
      "  builds nothing until it is removed or confirmed (a question whose default is no;\n"
      "  --undo-foreign-journal confirms it in a headless run).\n"
      "\n"
      "Environment:\n"
      "  DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM\n"
      "                    a display for the window; without one, use --headless\n"
      "  KELDAN_TOOLS_DIR  a folder whose files replace the embedded tools of the same name\n"
      "  KELDAN_INSTANCE   the name of the single-instance lock (to run side by side)\n"
      "  XDG_STATE_HOME    where the log file goes (default ~/.local/state)\n"
      "  XDG_CONFIG_HOME   where the window remembers the workspace it opened last\n"
      "                    (default ~/.config)\n"
      "\n"
      "Files:\n"
      "  Every run, the window's too, writes what it did to the log file: each tool's\n"
      "  command line, output and exit code, the dialogs, and how the run ended, each line\n"
      "  with its time. Nothing of it reaches the terminal. The default place is\n"
      "  " +
      logFile +
      "\n"
      "  (appended to; --log names another file, whose folder must exist).\n"
      "\n"
      "Exit status:\n"
      "  0    the build ended normally, the exit target was chosen, or the check ran\n"
      "  1    the run closed on a failed check, an abort or an error (the workspace\n"
      "       is put back first)\n"
      "  2    bad usage: a wrong option, a folder that is not a workspace, a target this\n"
      "       workspace does not offer, no display without --headless, a transcript or\n"
      "       log file that cannot be written\n"
      "  3    another instance is running\n"
      "  129  ended by SIGHUP, 130 by SIGINT (Ctrl+C), 143 by SIGTERM: 128 + the signal\n"
      "       number; the workspace is put back first\n"
      "  The window exits with 0 unless a signal ended it.\n";
  return text;
}

// The parser, bound to o. The help flag is CLI11's own (-h, --help).
std::unique_ptr<CLI::App> makeApp(Options& o, std::string& answers, const std::string& logFile) {
  // The options below write straight into o and answers while parsing, so both must outlive the
  // returned parser.
  auto app = std::make_unique<CLI::App>(
      "keldan: the control centre of a Windows PE boot-media kit. It works on a prepared\n"
      "workspace: it opens its window, or with --headless builds without one.",
      "keldan");
  app->get_formatter()->column_width(26);
  // A Windows user writes /headless and /target:setupldr too; on Linux "/..." is a path.
#ifdef _WIN32
  app->allow_windows_style_options(true);
#else
  app->allow_windows_style_options(false);
#endif
  app->set_help_flag("-h,--help", "print this help and exit");
  app->add_option("-C,--workspace", o.workspace, "work on the workspace DIR (see Workspace)")
      ->type_name("DIR");
  app->add_flag("--headless", o.headless, "run without a window");
  app->add_flag("--check", o.check, "report what the workspace offers; change nothing");
  app->add_flag("--json", o.json, "with --check: the report as one JSON object");
  std::vector<std::string> words;
  for (const auto& t : kBuildTargets) words.push_back(t.word);
  // A word that is not a target makes the parse fail, which parseOptions() turns into bad usage.
  // The allowed words come from the same table as the help text.
  app->add_option("--target", o.target, "the target to build (see Targets)")
      ->type_name("T")
      ->check(CLI::IsMember(words));
  // Taken as plain text here; parseOptions() splits and checks it after the parse, with a message
  // of its own.
  app->add_option("--answers", answers, "answers to the yes/no questions (see Answers)")
      ->type_name("LIST");
  app->add_option("--transcript", o.transcriptFile, "write what happened to FILE as JSON Lines")
      ->type_name("FILE");
  app->add_option("--log", o.logFile, "write the run's log to FILE (see Files)")->type_name("FILE");
  app->add_flag("--defaults", o.defaults, "take the default answer of every question not answered");
  app->add_flag("-q,--quiet", o.quiet, "no status line, report lines or result line");
  app->add_flag("--full-capture", o.fullCapture,
                "capture each PE tree whole, taking nothing from the earlier image (see Rebuilds)");
  app->add_flag("--undo-foreign-journal", o.undoForeignJournal,
                "undo a journal left in the workspace that was not written for this folder on "
                "this machine (see Journals)");
  // Bound to no variable: parseOptions() asks the parser how often it was given.
  app->add_flag("--version", "print the version and exit");
  app->footer(footer(logFile));
  return app;
}

// Counts the fewest single-character insertions, deletions and replacements that turn a into b,
// keeping one row of the usual table. After round i, row[j] is the distance between the first i
// characters of a and the first j of b. Swapped neighbours cost two, so "--quite" and "--quiet"
// are 2 apart.
size_t editDistance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  // Turning an empty text into the first j characters of b takes j insertions.
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    // Keeps the previous round's value for j - 1, which the next line and the inner loop
    // overwrite.
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      // The three candidates are dropping a character of a, inserting one of b, and replacing one
      // by the other, which is free when they are equal.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::string nearestOption(const std::string& typed, const std::vector<std::string>& known) {
  std::string best;
  // Starts one above the largest distance allowed, so the strict comparison below admits the limit
  // itself. Up to eight characters the limit is 2; a name of twelve may be 4 off.
  size_t bestDistance = std::max<size_t>(2, typed.size() / 3) + 1;
  for (const std::string& name : known) {
    // A unique beginning is what GNU tools accept as an abbreviation; suggest it whole.
    const size_t distance = name.rfind(typed, 0) == 0 ? 1 : editDistance(typed, name);
    // On a tie the earlier name stays. "--he" begins both --headless and --help, each rated 1, and
    // --headless is suggested because it comes first in the table.
    if (distance < bestDistance) {
      best = name;
      bestDistance = distance;
    }
  }
  // Empty when no known name is near enough; the caller then leaves the suggestion out.
  return best;
}

Options parseOptions(const std::vector<std::string>& args) {
  Options o;
  std::string answers;
  // Checked before CLI11 sees anything, so a mistake of this kind wins even over --help on the
  // same command line.
  const std::string mistake = wordMistake(args);
  if (!mistake.empty()) {
    o.action = Options::Action::BadUsage;
    o.error = mistake;
    return o;
  }
  // The log file name matters only for the printed help, which helpText() builds with a parser of
  // its own, so it is empty here.
  const auto app = makeApp(o, answers, "");
  std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them reversed
  try {
    app->parse(reversed);
  } catch (const CLI::CallForHelp&) {
    // CLI11's help exception is itself a ParseError, so this handler has to stand before the
    // general one; otherwise --help would end as bad usage.
    o.action = Options::Action::Help;
    return o;
  } catch (const CLI::ParseError& e) {
    o.action = Options::Action::BadUsage;
    o.error = e.what();
    return o;
  }
  // --version is tested ahead of the remaining checks, so with it neither a bad --answers list nor
  // a stray --json is reported. The condition that follows also fills o.answers as it checks the
  // list.
  if (app->count("--version") > 0) {
    o.action = Options::Action::Version;
  } else if (!parseAnswers(answers, o.answers)) {
    o.action = Options::Action::BadUsage;
    o.error = "--answers: y or n separated by commas expected, not " + answers;
  } else if (o.json && !o.check) {
    o.action = Options::Action::BadUsage;
    o.error = "--json applies to --check only";
  }
  // When none of the branches applied, the action keeps the value it had in a fresh Options.
  return o;
}

std::string usageLine() {
  return "usage: keldan [-C DIR] [--headless] [--check [--json]] [--target=" + targetWords("|") +
         "] [--answers=y,n,...] [--transcript=FILE] [--log=FILE] [--defaults] [-q] "
         "[--full-capture] [--undo-foreign-journal] | --help | --version";
}

std::string helpText(const std::string& logFile) {
  Options o;
  // The parser needs something to bind to, but nothing is parsed, so o and this text are thrown
  // away.
  std::string answers;
  std::string help = makeApp(o, answers, logFile)->help();
  // Our usage line replaces CLI11's short one ("Usage: keldan [OPTIONS]").
  const size_t own = help.find("Usage: keldan");
  // Removes the line together with its line break. If the heading is not found, CLI11's text stays
  // as it is.
  if (own != std::string::npos) help.erase(own, help.find('\n', own) + 1 - own);
  return usageLine() + "\n\n" + help;
}

std::string versionNumber() { return KELDAN_VERSION; }

std::string versionText() {
  return std::string("keldan ") + KELDAN_VERSION + "\n" + "Copyright (C) " + KELDAN_COPYRIGHT +
         "\n"
         "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

// Returns an empty text when there is nothing to warn about, otherwise one finished line. The long
// name is used even if -q was typed.
std::string headlessOnlyWarning(const Options& o) {
  std::vector<std::string> given;
  if (!o.target.empty()) given.push_back("--target");
  // Looks at the parsed list, so an empty --answers value gives no warning.
  if (!o.answers.empty()) given.push_back("--answers");
  if (!o.transcriptFile.empty()) given.push_back("--transcript");
  if (o.defaults) given.push_back("--defaults");
  if (o.quiet) given.push_back("--quiet");
  if (o.undoForeignJournal) given.push_back("--undo-foreign-journal");
  if (given.empty()) return "";
  std::string list = given.front();
  // The last name is joined with " and ", those before it with ", ": three options read "--target,
  // --answers and --quiet apply to --headless only", a single one "applies".
  for (size_t i = 1; i < given.size(); ++i)
    list += (i + 1 == given.size() ? " and " : ", ") + given[i];
  return "keldan: " + list + (given.size() == 1 ? " applies" : " apply") + " to --headless only\n";
}

}  // namespace keldan
