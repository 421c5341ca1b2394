// Parsing of keldan's command line on CLI11, and the --help and --version texts.
#include "frontend/options.h"

#include <CLI/CLI.hpp>

#include "support/build_target.h"

#ifndef KELDAN_VERSION
#error "KELDAN_VERSION must name the project version"
#endif

namespace keldan {

namespace {

// "y,n,Y" -> {true, false, true}; false for anything else but y and n between commas.
bool parseAnswers(const std::string& list, std::vector<bool>& answers) {
  answers.clear();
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
    start = comma + 1;
  }
}

std::string targetWords() {
  std::string words;
  for (const auto& t : kBuildTargets) words += std::string(words.empty() ? "" : "|") + t.word;
  return words;
}

std::string footer(const std::string& logFile) {
  std::string text = "Targets (--target):\n";
  for (const auto& t : kBuildTargets) {
    std::string word = t.word;
    word.resize(10, ' ');
    text += "  " + word + t.meaning + "\n";
  }
  text +=
      "  Without --target the item that the start-up checks preselected is built. A target\n"
      "  that this workspace does not offer is refused (exit status 2).\n"
      "\n"
      "Answers (--answers):\n"
      "  y and n separated by commas, in the order the questions are asked (y,n,y).\n"
      "  Questions answered in the [PRESET] section of SETTING.INI are not asked. A question\n"
      "  past the list is asked on the terminal when standard input is one; otherwise, and\n"
      "  with --defaults, it takes its default button.\n"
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
      "\n"
      "Files:\n"
      "  The output of the tools keldan runs goes to the log file, not the terminal:\n"
      "  " +
      logFile +
      "\n"
      "  (written anew by each run; --log names another file).\n"
      "\n"
      "Exit status:\n"
      "  0    the build ended normally, or the exit target was chosen\n"
      "  1    the run closed on a failed check, an abort or an error (the workspace\n"
      "       is put back first)\n"
      "  2    bad usage: a wrong option, a target this workspace does not offer, no\n"
      "       display without --headless, a transcript or log file that cannot be written\n"
      "  3    another instance is running\n"
      "  129  ended by SIGHUP, 130 by SIGINT (Ctrl+C), 143 by SIGTERM: 128 + the signal\n"
      "       number; the workspace is put back first\n"
      "  The window exits with 0 unless a signal ended it.\n";
  return text;
}

// The parser, bound to o. The help flag is CLI11's own (-h, --help).
std::unique_ptr<CLI::App> makeApp(Options& o, std::string& answers, const std::string& logFile) {
  auto app = std::make_unique<CLI::App>(
      "keldan: the control centre of a Windows PE boot-media kit. Run it from the root\n"
      "folder of a prepared workspace: it opens its window, or with --headless builds\n"
      "without one.",
      "keldan");
  app->get_formatter()->column_width(26);
  // A Windows user writes /headless and /target:setupldr too; on Linux "/..." is a path.
#ifdef _WIN32
  app->allow_windows_style_options(true);
#else
  app->allow_windows_style_options(false);
#endif
  app->set_help_flag("-h,--help", "print this help and exit");
  app->add_flag("--headless", o.headless, "run without a window");
  std::vector<std::string> words;
  for (const auto& t : kBuildTargets) words.push_back(t.word);
  app->add_option("--target", o.target, "the target to build (see Targets)")
      ->type_name("T")
      ->check(CLI::IsMember(words));
  app->add_option("--answers", answers, "answers to the yes/no questions (see Answers)")
      ->type_name("LIST");
  app->add_option("--transcript", o.transcriptFile, "write what happened to FILE as JSON Lines")
      ->type_name("FILE");
  app->add_option("--log", o.logFile, "write the tools' output to FILE (see Files)")
      ->type_name("FILE");
  app->add_flag("--defaults", o.defaults, "take the default answer of every question not answered");
  app->add_flag("-q,--quiet", o.quiet, "no status line, report lines or result line");
  app->add_flag("--undo-foreign-journal", o.undoForeignJournal,
                "undo a journal left in the workspace that was not written for this folder on "
                "this machine (see Journals)");
  app->add_flag("--version", "print the version and exit");
  app->footer(footer(logFile));
  return app;
}

}  // namespace

Options parseOptions(const std::vector<std::string>& args) {
  Options o;
  std::string answers;
  const auto app = makeApp(o, answers, "");
  std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them reversed
  try {
    app->parse(reversed);
  } catch (const CLI::CallForHelp&) {
    o.action = Options::Action::Help;
    return o;
  } catch (const CLI::ParseError& e) {
    o.action = Options::Action::BadUsage;
    o.error = e.what();
    return o;
  }
  if (app->count("--version") > 0) {
    o.action = Options::Action::Version;
  } else if (!parseAnswers(answers, o.answers)) {
    o.action = Options::Action::BadUsage;
    o.error = "--answers: y or n separated by commas expected, not " + answers;
  }
  return o;
}

std::string usageLine() {
  return "usage: keldan [--headless] [--target=" + targetWords() +
         "] [--answers=y,n,...] [--transcript=FILE] [--log=FILE] [--defaults] [-q] "
         "[--undo-foreign-journal] | --help | --version";
}

std::string helpText(const std::string& logFile) {
  Options o;
  std::string answers;
  std::string help = makeApp(o, answers, logFile)->help();
  // Our usage line replaces CLI11's short one ("Usage: keldan [OPTIONS]").
  const size_t own = help.find("Usage: keldan");
  if (own != std::string::npos) help.erase(own, help.find('\n', own) + 1 - own);
  return usageLine() + "\n\n" + help;
}

std::string versionText() { return std::string("keldan ") + KELDAN_VERSION + "\n"; }

std::string headlessOnlyWarning(const Options& o) {
  std::vector<std::string> given;
  if (!o.target.empty()) given.push_back("--target");
  if (!o.answers.empty()) given.push_back("--answers");
  if (!o.transcriptFile.empty()) given.push_back("--transcript");
  if (!o.logFile.empty()) given.push_back("--log");
  if (o.defaults) given.push_back("--defaults");
  if (o.quiet) given.push_back("--quiet");
  if (o.undoForeignJournal) given.push_back("--undo-foreign-journal");
  if (given.empty()) return "";
  std::string list = given.front();
  for (size_t i = 1; i < given.size(); ++i)
    list += (i + 1 == given.size() ? " and " : ", ") + given[i];
  return "keldan: " + list + (given.size() == 1 ? " applies" : " apply") + " to --headless only\n";
}

}  // namespace keldan
