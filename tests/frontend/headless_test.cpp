// Command-line options and the headless front end's answers and records.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "frontend/headless/headless_front_end.h"
#include "app/window_model.h"
#include "frontend/options.h"
#include "support/build_target.h"
#include "support/step_ui.h"

namespace keldan {
namespace {

// Both lists must give the same Options, field by field. They also cover -q as the short form of
// --quiet and a capital Y among the answers.
TEST(Options, BothGnuFormsOfAValue) {
  const std::vector<std::vector<std::string>> forms = {
      {"--headless", "--target", "setupldr", "--answers", "y,n,Y", "--transcript", "t.jsonl",
       "--log", "k.log", "--defaults", "-q", "--undo-foreign-journal", "--full-capture"},
      {"--headless", "--target=setupldr", "--answers=y,n,Y", "--transcript=t.jsonl", "--log=k.log",
       "--defaults", "--quiet", "--undo-foreign-journal", "--full-capture"},
  };
  for (const auto& args : forms) {
    const Options o = parseOptions(args);
    EXPECT_EQ(o.action, Options::Action::Run) << o.error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.target, "setupldr");
    EXPECT_EQ(o.answers, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(o.transcriptFile, "t.jsonl");
    EXPECT_EQ(o.logFile, "k.log");
    EXPECT_TRUE(o.defaults);
    EXPECT_TRUE(o.quiet);
    EXPECT_TRUE(o.undoForeignJournal);
    EXPECT_TRUE(o.fullCapture);
  }
  // Neither flag is implied by --headless; both stay off until they are given.
  EXPECT_FALSE(parseOptions({"--headless"}).undoForeignJournal);
  EXPECT_FALSE(parseOptions({"--headless"}).fullCapture);
}

// An empty result means there is nothing to warn about. The names come in a fixed order and in
// their long form, not as typed: "-q --answers=y" is reported as --answers and --quiet. One name
// takes "applies", several take "apply".
TEST(Options, TheWindowNamesEveryHeadlessOnlyOptionGiven) {
  const struct {
    std::vector<std::string> args;
    std::string warning;
  } cases[] = {
      {{}, ""},
      {{"--target=exit"}, "keldan: --target applies to --headless only\n"},
      {{"-q", "--answers=y"}, "keldan: --answers and --quiet apply to --headless only\n"},
      {{"--undo-foreign-journal"}, "keldan: --undo-foreign-journal applies to --headless only\n"},
      // The window writes the log and takes full captures too: --log and --full-capture are not
      // among them.
      {{"--full-capture"}, ""},
      {{"--defaults", "--log=k.log", "--transcript=t", "--answers=n", "--target=bootmgr", "-q"},
       "keldan: --target, --answers, --transcript, --defaults and --quiet apply to "
       "--headless only\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(headlessOnlyWarning(parseOptions(c.args)), c.warning);
}

// Asking for help or the version is enough by itself, and --headless beside -h does not turn it
// into a run.
TEST(Options, HelpAndVersionWinOverTheRest) {
  EXPECT_EQ(parseOptions({"--help"}).action, Options::Action::Help);
  EXPECT_EQ(parseOptions({"--headless", "-h"}).action, Options::Action::Help);
  EXPECT_EQ(parseOptions({"--version"}).action, Options::Action::Version);
  // The version, then the copyright and the licence, as GNU tools give them.
  const std::string version = versionText();
  // rfind with position 0 can match only at the very start, so this is a test of the beginning,
  // not a search.
  EXPECT_EQ(version.rfind(std::string("keldan ") + KELDAN_TEST_VERSION + "\nCopyright (C) ", 0), 0u)
      << version;
  EXPECT_NE(version.find("\nLicense GPLv3+: GNU GPL version 3 or later"), std::string::npos);
  EXPECT_NE(version.find("There is NO WARRANTY"), std::string::npos);
}

// The mistakes a user makes get our own words: the option meant, the values a missing one takes,
// and that --help and --version take none.
TEST(Options, MistakesAreNamedInTheUsersWords) {
  // An option that stands where a value should be is not taken as the value, so "--target
  // --headless" is a missing value. For a misspelt name the part from "=" on is left out, both in
  // the comparison and in the message. A word with no near match gets no suggestion.
  const struct {
    std::vector<std::string> args;
    const char* error;
  } kCases[] = {
      {{"--headless", "--target"},
       "--target needs a value (bootmgr, grub4dos, setupldr, disk, ud, exit)"},
      {{"--target", "--headless"},
       "--target needs a value (bootmgr, grub4dos, setupldr, disk, ud, exit)"},
      {{"--headless", "--answers"}, "--answers needs a value (y and n separated by commas)"},
      {{"--log"}, "--log needs a value (a file name)"},
      {{"-C"}, "-C needs a value (a folder)"},
      {{"--targte=ud"}, "unknown option --targte; did you mean --target?"},
      {{"--headles"}, "unknown option --headles; did you mean --headless?"},
      {{"--hedless"}, "unknown option --hedless; did you mean --headless?"},
      {{"--transcipt", "t"}, "unknown option --transcipt; did you mean --transcript?"},
      {{"--chek"}, "unknown option --chek; did you mean --check?"},
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"-x"}, "unknown option -x"},
      {{"--version=2"}, "--version takes no value"},
      {{"--help=yes"}, "--help takes no value"},
      {{"--headless=1"}, "--headless takes no value"},
      {{"--json"}, "--json applies to --check only"},
  };
  for (const auto& c : kCases) {
    const Options o = parseOptions(c.args);
    EXPECT_EQ(o.action, Options::Action::BadUsage) << c.args.front();
    EXPECT_EQ(o.error, c.error) << c.args.front();
  }
}

// --json is refused without --check, yet here it may come before it, so that rule can be judged
// only once all arguments have been read. The folder of -C may be joined to it or follow as its
// own word.
TEST(Options, TheWorkspaceAndTheCheck) {
  for (const auto& args :
       std::vector<std::vector<std::string>>{{"-C", "/srv/ws", "--check", "--json"},
                                             {"-C/srv/ws", "--check", "--json"},
                                             {"--workspace=/srv/ws", "--json", "--check"},
                                             {"--workspace", "/srv/ws", "--check", "--json"}}) {
    const Options o = parseOptions(args);
    EXPECT_EQ(o.action, Options::Action::Run) << o.error;
    EXPECT_EQ(o.workspace, "/srv/ws");
    EXPECT_TRUE(o.check);
    EXPECT_TRUE(o.json);
  }
  // Short flags may still come together.
  const Options together = parseOptions({"--headless", "-qh"});
  // The cluster is split into -q and -h, and the -h in it wins as it does alone.
  EXPECT_EQ(together.action, Options::Action::Help);
}

// Three kinds of slip are covered: a letter left out, a name broken off early, and two letters
// swapped. An empty result means no name is near enough to suggest.
TEST(Options, TheNearestOption) {
  const std::vector<std::string> known = {"--target", "--transcript", "--log", "--headless"};
  EXPECT_EQ(nearestOption("--targt", known), "--target");
  // "--target" is the shorter name, but it does not begin with "--tra", so the match goes to
  // "--transcript".
  EXPECT_EQ(nearestOption("--tra", known), "--transcript");  // a beginning
  EXPECT_EQ(nearestOption("--lgo", known), "--log");
  EXPECT_EQ(nearestOption("--xyzzy", known), "");
}

// The message must contain the user's own text, and for a bad answer list the whole list. Target
// words are matched by case, so EXIT is as wrong as floppy.
TEST(Options, BadUsageSaysWhatWasWrong) {
  const struct {
    std::vector<std::string> args;
    const char* said;
  } kCases[] = {
      {{"--headless", "--target", "floppy"}, "floppy"},
      {{"--headless", "--target=EXIT"}, "EXIT"},
      {{"--headless", "--target"}, "--target"},
      {{"--headless", "--answers", "y,maybe"}, "y,maybe"},
      {{"--headless", "--answers=y,,n"}, "y,,n"},
      {{"--verbose"}, "--verbose"},
      {{"setupldr"}, "setupldr"},
  };
  for (const auto& c : kCases) {
    const Options o = parseOptions(c.args);
    EXPECT_EQ(o.action, Options::Action::BadUsage) << c.args.back();
    EXPECT_NE(o.error.find(c.said), std::string::npos) << o.error;
  }
  // A list that is empty as a whole means no answers and is accepted, while an empty item between
  // two commas, as in "y,,n", is an error.
  EXPECT_EQ(parseOptions({"--headless", "--answers", ""}).action, Options::Action::Run);
}

// Windows programs take "/option" and "/option:value" as well; on Linux a word starting with "/"
// is a path, which keldan does not take.
TEST(Options, SlashOptionsAreTheWindowsStyle) {
  // The same arguments are parsed on both systems; only the expected result differs.
  const Options o = parseOptions({"/headless", "/target:exit"});
#ifdef _WIN32
  EXPECT_EQ(o.action, Options::Action::Run) << o.error;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.target, "exit");
  // A value given after a colon goes through the same check as one given after "=".
  EXPECT_EQ(parseOptions({"/headless", "/target:floppy"}).action, Options::Action::BadUsage);
#else
  EXPECT_EQ(o.action, Options::Action::BadUsage);
  EXPECT_NE(o.error.find("/headless"), std::string::npos) << o.error;
#endif
}

// The log path is passed in, so the help can show the user the place that really applies. The test
// hands over a sample path and looks for it in the text.
TEST(Options, HelpNamesEverythingAUserNeeds) {
  const std::string help = helpText("/home/u/.local/state/keldan/keldan.log");
  EXPECT_EQ(help.rfind(usageLine() + "\n", 0), 0u);
  for (const char* word : {"--headless",
                           "--target",
                           "--answers",
                           "--transcript",
                           "--log",
                           "--defaults",
                           "--quiet",
                           "--full-capture",
                           "Full capture=Y",
                           "[KELDAN]",
                           "--undo-foreign-journal",
                           "--version",
                           "bootmgr",
                           "grub4dos",
                           "setupldr",
                           "disk",
                           "ud",
                           "exit",
                           "SETTING.INI",
                           "KELDAN_TOOLS_DIR",
                           "KELDAN_INSTANCE",
                           "DISPLAY",
                           "XDG_STATE_HOME",
                           "/home/u/.local/state/keldan/keldan.log",
                           "Exit status",
                           "\n  3    another instance",
                           "130 by SIGINT",
                           "143 by SIGTERM",
                           "129  ended by SIGHUP"})
    EXPECT_NE(help.find(word), std::string::npos) << word;
}

// Each word goes through targetOfWord to a BuildTarget, and from there through the window model to
// an item name. The numbers of the buttons do not follow the order of the words: setupldr is
// button 5 and disk is button 3, so neither can be worked out from a position.
TEST(Options, TargetsNameTheirItems) {
  const std::pair<const char*, const char*> table[] = {
      {"bootmgr", "RadioButton1"},
      {"grub4dos", "RadioButton2"},
      {"setupldr", "RadioButton5"},
      {"disk", "RadioButton3"},
      {"ud", "RadioButton6"},
      {"exit", "RadioButton4"},
      {"EXIT", ""},
      {"", ""},
  };
  const WindowModel window;
  for (const auto& [word, item] : table) {
    const BuildTarget target = targetOfWord(word);
    // None has no item to look up, so it is turned into an empty name before itemOf is called.
    // "EXIT" and the empty word both end here.
    EXPECT_EQ(target == BuildTarget::None ? "" : window.itemOf(target).name, item) << word;
  }
}

// The listed answers are used up in order, one for each question, and each is chosen to go against
// that question's default. From the third question on the list is empty and the style decides.
TEST(HeadlessFrontEnd, AnswersFromTheListThenTheDefaultButton) {
  std::ostringstream out;
  Transcript t(&out);
  HeadlessFrontEnd fe(t, {false, true});
  EXPECT_FALSE(fe.question("a", "", 0x24));    // listed: no, although Yes is the default
  EXPECT_TRUE(fe.question("b", "", 0x2124));   // listed: yes, although No is the default
  EXPECT_FALSE(fe.question("c", "", 0x2124));  // default No
  EXPECT_TRUE(fe.question("d", "", 0x24));     // default Yes
  // A record holds the answer but not where it came from, so listed and default answers look
  // alike. The style is written as hexadecimal text, as passed in.
  EXPECT_EQ(
      out.str(),
      "{\"event\":\"question\",\"caption\":\"a\",\"text\":\"\",\"style\":\"0x24\",\"answer\":\"no\"}\n"
      "{\"event\":\"question\",\"caption\":\"b\",\"text\":\"\",\"style\":\"0x2124\",\"answer\":\"yes\"}\n"
      "{\"event\":\"question\",\"caption\":\"c\",\"text\":\"\",\"style\":\"0x2124\",\"answer\":\"no\"}\n"
      "{\"event\":\"question\",\"caption\":\"d\",\"text\":\"\",\"style\":\"0x24\",\"answer\":\"yes\"}\n");
}

// Changes to the model reach the transcript through attach, so it comes before them. A control's
// record carries its whole state, not only the part that changed, and the memo record carries all
// lines, with the empty one the box starts with. The caption is the model's own, as the test sets
// none.
TEST(HeadlessFrontEnd, RecordsWindowChangesInOrder) {
  std::ostringstream out;
  Transcript t(&out);
  HeadlessFrontEnd fe(t, {});
  WindowModel w;
  fe.attach(w);
  w.setEnabled("RadioButton2", true);
  w.memoAdd("x");
  w.setProgress(5);
  fe.minimise();
  fe.closed();
  EXPECT_EQ(out.str(),
            "{\"event\":\"control\",\"name\":\"RadioButton2\",\"enabled\":true,\"visible\":true,"
            "\"checked\":false,\"caption\":\"制作GRUB4DOS引导的ISO\"}\n"
            "{\"event\":\"memo\",\"lines\":[\"\",\"x\"]}\n"
            "{\"event\":\"progress\",\"position\":5}\n"
            "{\"event\":\"minimise\"}\n"
            "{\"event\":\"close\"}\n");
}

// A plain (not a terminal) view that collects what it writes, at a fixed time.
struct PlainScreen {
  // Declared before the view, whose callback appends to it: members are built in order and
  // destroyed in reverse, so the text exists for the view's whole life. The callback holds a
  // pointer to this object, which must therefore not be copied or moved.
  std::string text;
  // The clock reads 83 from the first call on, and the tests expect 1:23, so its reading is taken
  // directly as the seconds elapsed.
  TerminalView view{TerminalView::Mode::Plain, [this](const std::string& s) { text += s; },
                    [] { return 83.0; }};
};

// An answer is looked for in three places in turn: the list, the person at the terminal, and the
// question's default. The callback's empty reply stands for the end of input and leads to the
// third.
TEST(HeadlessFrontEnd, QuestionsPastTheListGoToTheTerminalThenTheDefault) {
  std::ostringstream out;
  Transcript t(&out);
  PlainScreen screen;
  std::vector<std::optional<bool>> replies = {false, std::nullopt};
  std::vector<bool> askedDefaults;
  HeadlessFrontEnd fe(t, {true}, &screen.view,
                      [&](const std::string&, const std::string&, bool defaultYes) {
                        askedDefaults.push_back(defaultYes);
                        // Two replies are prepared for the two questions that should get here.
                        // Taking the front of an empty vector would be undefined, so a further
                        // question needs a further reply.
                        const std::optional<bool> r = replies.front();
                        replies.erase(replies.begin());
                        return r;
                      });
  EXPECT_TRUE(fe.question("a", "x", kStyleDefaultNo));    // from the list
  EXPECT_FALSE(fe.question("b", "y", kStyleDefaultYes));  // asked: no
  EXPECT_TRUE(fe.question("c", "z", kStyleDefaultYes));   // asked, input ended: the default
  // Only b and c were asked; the listed answer kept a away from the terminal.
  EXPECT_EQ(askedDefaults, (std::vector<bool>{true, true}));
  // Only answers that nobody typed get a line naming their source. b was answered at the terminal,
  // so it has none here, but the transcript still records it.
  EXPECT_EQ(screen.text, "[a] x -> yes (from --answers)\n[c] z -> yes (default)\n");
  EXPECT_NE(out.str().find(R"("caption":"b","text":"y","style":"0x24","answer":"no")"),
            std::string::npos);
}

// The view tells the end in words, with hand-offs before images and the size rounded, while the
// transcript keeps the exact size: 3 * 1024 * 1024 is 3145728 bytes, shown as 3.0 MiB.
TEST(HeadlessFrontEnd, TheEndNamesWhatWasMadeAndTheHandOffs) {
  std::ostringstream out;
  Transcript t(&out);
  PlainScreen screen;
  // No asking callback is given, as this run has no questions. The last callback supplies the
  // images the run made.
  HeadlessFrontEnd fe(t, {}, &screen.view, nullptr, [] {
    return std::vector<RunOutput>{{"/ws/Mini_DIRER.ISO", 3 * 1024 * 1024}};
  });
  fe.processStarted({"\"Z:\\ws\\QIMPETEMP\\imagex.exe\" /capture", 0, true, 0, std::nullopt});
  // One hand-off was waited for and the next was not, yet both are listed, in the order they
  // started. The program's name makes a hand-off, not the waiting, and so imagex.exe is left out.
  fe.processStarted(
      {"Z:\\ws\\MYCD\\AXPE\\MORVANT.EXE extocdqimpe fbtoolud", 1, true, 0, std::nullopt});
  fe.processStarted({"OVN_UD.exe Mini_DIRER.ISO", 1, false, std::nullopt, std::nullopt});
  fe.endLoop();
  EXPECT_EQ(fe.handoffs(),
            (std::vector<std::string>{"Z:\\ws\\MYCD\\AXPE\\MORVANT.EXE extocdqimpe fbtoolud",
                                      "OVN_UD.exe Mini_DIRER.ISO"}));
  EXPECT_EQ(screen.text,
            "keldan: handed over to Z:\\ws\\MYCD\\AXPE\\MORVANT.EXE extocdqimpe fbtoolud, then "
            "OVN_UD.exe Mini_DIRER.ISO; made /ws/Mini_DIRER.ISO (3.0 MiB) in 1:23\n");
  EXPECT_NE(
      out.str().find(
          R"({"event":"end","outputs":[{"path":"/ws/Mini_DIRER.ISO","size":3145728}],"handoffs":[)"),
      std::string::npos);
}

// A caption set on a hidden label writes nothing; showing the label afterwards prints the caption
// it already has. The memo's empty first line is not printed, and a carriage return inside a
// message becomes a line break.
TEST(HeadlessFrontEnd, StageReportAndDialogsReachTheView) {
  std::ostringstream out;
  Transcript t(&out);
  PlainScreen screen;
  HeadlessFrontEnd fe(t, {}, &screen.view);
  WindowModel w;
  fe.attach(w);
  w.setCaption("Label1", "正在准备...");  // hidden: not a stage yet
  w.setVisible("Label1", true);
  w.memoAdd("物理内存：24105MB");
  fe.message("欢迎使用DIRER", "发现关键文件遗失!\r无法继续操作！");
  fe.closed();
  EXPECT_EQ(screen.text,
            "正在准备...\n物理内存：24105MB\n[欢迎使用DIRER] 发现关键文件遗失!\n无法继续操作！\n"
            "keldan: closed after 1:23; nothing was built and the workspace was put back\n");
}

// Only the program itself counts, without its folder and in any letter case. Quotes may enclose a
// path with spaces. MORVANT.EXE as an argument of oscdimg.exe does not make that command a
// hand-off, and an empty command is none either.
TEST(HeadlessFrontEnd, HandOffCommandsAreKnownByTheirProgram) {
  const std::pair<const char*, bool> kCases[] = {
      {"Z:\\ws\\MYCD\\AXPE\\MORVANT.EXE", true},
      {"Z:\\ws\\mycd\\axpe\\morvant.exe extocdqimpegrub ultraisoudunhide", true},
      {"\"Z:\\a b\\MORVANT.EXE\" extocdqimpe", true},
      {"OVN_UD.exe Mini_DIRER.ISO QIM_NT6X.ISO", true},
      {"Z:\\ws\\QIMPETEMP\\oscdimg.exe -m MORVANT.EXE", false},
      {"cmd /c RD /S /Q \"Z:\\ws\\QIMPETEMP\"", false},
      {"", false},
  };
  for (const auto& [command, handoff] : kCases)
    EXPECT_EQ(isHandoffCommand(command), handoff) << command;
}

}  // namespace
}  // namespace keldan
