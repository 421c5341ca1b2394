// The few commands of the Windows command interpreter that the program starts, run by the layer
// itself in a child process: "RD /S /Q "dir"" (the name may end in "\") and
// "program args >"file"". Anything else exits 1 with a message. Process creation is elsewhere.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/paths.h"
#include "platform/posix/host_names.h"
#include "platform/posix/process_parts.h"
#include "platform/posix/tree_ops.h"
#include "platform/process.h"

namespace keldan::platform {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Returns text.size() when only blanks remain, which is still a valid start for substr.
size_t skipBlanks(const std::string& text, size_t i) {
  while (i < text.size() && isBlank(text[i])) ++i;
  return i;
}

// The interpreter's words: blanks split outside quotes, quotes group and are dropped, a
// backslash is an ordinary character.
std::vector<std::string> cmdWords(const std::string& text) {
  std::vector<std::string> words;
  size_t i = skipBlanks(text, 0);
  while (i < text.size()) {
    std::string word;
    bool quoted = false;
    // A quote toggles the state anywhere in a word, so a"b c"d becomes the one word ab cd. An
    // unclosed quote takes the rest of the text, and a bare pair of quotes gives an empty word.
    for (; i < text.size() && (quoted || !isBlank(text[i])); ++i) {
      if (text[i] == '"')
        quoted = !quoted;
      else
        word += text[i];
    }
    words.push_back(word);
    i = skipBlanks(text, i);
  }
  return words;
}

// The position of the first '>' outside quotes; npos when there is none.
size_t redirectionPosition(const std::string& text) {
  // The quote state keeps a '>' inside a quoted name from counting as a redirection.
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"')
      quoted = !quoted;
    else if (text[i] == '>' && !quoted)
      return i;
  }
  return std::string::npos;
}

// Returns the exit code of the command. words[0] is the command name itself, so reading starts at
// 1; /Q is accepted without effect because nothing here asks for confirmation.
int removeFolders(const std::vector<std::string>& words) {
  bool subtree = false;
  std::vector<std::string> folders;
  for (size_t i = 1; i < words.size(); ++i) {
    if (words[i].size() == 2 && words[i][0] == '/') {
      char s = asciiLower(words[i][1]);
      if (s == 's')
        subtree = true;
      else if (s != 'q')
        return std::fprintf(stderr, "Invalid switch - \"%s\".\n", words[i].c_str()), 1;
    } else {
      folders.push_back(words[i]);
    }
  }
  if (folders.empty()) return std::fputs("The syntax of the command is incorrect.\n", stderr), 1;
  int result = 0;
  // A folder that fails does not stop the others. The result is that of the last failure: a
  // missing folder (2) followed by a plain file (1) gives 1.
  for (const auto& folder : folders) {
    std::string host = hostPath(folder);
    struct stat st;
    // lstat looks at a link itself, so a link to a folder is not taken for a folder and its target
    // is not emptied.
    if (host.empty() || ::lstat(host.c_str(), &st) != 0) {
      std::fputs("The system cannot find the file specified.\n", stderr);
      result = 2;
    } else if (!S_ISDIR(st.st_mode)) {
      std::fputs("The directory name is invalid.\n", stderr);
      result = 1;
    } else if (!(subtree ? removeHostTree(host) : ::rmdir(host.c_str()) == 0)) {
      std::fprintf(stderr, "%s: %s\n", folder.c_str(), std::strerror(errno));
      result = 1;
    }
  }
  return result;
}

// Turns this process into the program with its output sent to the file, so it returns only on
// failure. `at` is the position of the first unquoted '>'; a second one directly after it means
// append.
int runRedirected(const std::string& text, size_t at) {
  bool append = at + 1 < text.size() && text[at + 1] == '>';
  std::string after = text.substr(at + (append ? 2 : 1));
  size_t i = skipBlanks(after, 0), end;
  std::string file;
  if (i < after.size() && after[i] == '"') {
    // Without a closing quote the name runs to the end of the text; otherwise `end` stands just
    // past the quote.
    end = after.find('"', i + 1);
    file = after.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
    end = end == std::string::npos ? after.size() : end + 1;
  } else {
    for (end = i; end < after.size() && !isBlank(after[end]); ++end) file += after[end];
  }
  // Arguments may also follow the file name: "tool a >out b" has at = 7 and end = 3, and leaves
  // "tool a  b" as the command.
  std::string command = text.substr(0, at) + after.substr(end);
  std::vector<std::string> args = splitCommandLine(command);
  if (args.empty() || file.empty())
    return std::fputs("The syntax of the command is incorrect.\n", stderr), 1;
  // The program is looked up before the file is opened, so an unknown command neither creates nor
  // truncates the output file.
  std::string program = findProgram(args[0]);
  if (program.empty()) {
    std::fprintf(stderr, "'%s' is not recognized as an internal or external command.\n",
                 args[0].c_str());
    return 1;
  }
  std::string host = hostPath(file);
  // O_CLOEXEC closes this descriptor at execv; the copy dup2 puts on standard output does not
  // carry the flag and stays open for the program.
  int fd = host.empty()
               ? -1
               : ::open(host.c_str(),
                        O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0666);
  if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0) {
    std::fprintf(stderr, "The system cannot open the file \"%s\".\n", file.c_str());
    return 1;
  }
  std::vector<char*> argv;
  // The pointers lead into the strings of `args`, which must stay unchanged until execv; the null
  // pointer ends the list.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  ::execv(program.c_str(), argv.data());
  // Reached only when execv failed, because a successful call does not return.
  std::fprintf(stderr, "%s: %s\n", args[0].c_str(), std::strerror(errno));
  return 1;
}

}  // namespace

// Tells whether the command line starts cmd, and if so hands out what runCmdText needs. On false,
// `text` and `runSwitch` are left untouched. The program may be quoted and may carry a folder;
// only its last component is compared, in any letter case.
bool cmdCommandText(const std::string& commandLine, std::string& text, bool& runSwitch) {
  size_t i = skipBlanks(commandLine, 0), start = i;
  std::string program;
  if (i < commandLine.size() && commandLine[i] == '"') {
    size_t close = commandLine.find('"', i + 1);
    if (close == std::string::npos) return false;
    program = commandLine.substr(i + 1, close - i - 1);
    i = close + 1;
  } else {
    while (i < commandLine.size() && !isBlank(commandLine[i])) ++i;
    program = commandLine.substr(start, i - start);
  }
  size_t cut = program.find_last_of("\\/");
  std::string base = cut == std::string::npos ? program : program.substr(cut + 1);
  if (!equalsIgnoringAsciiCase(base, "cmd") && !equalsIgnoringAsciiCase(base, "cmd.exe"))
    return false;
  i = skipBlanks(commandLine, i);
  runSwitch =
      i + 1 < commandLine.size() && commandLine[i] == '/' && asciiLower(commandLine[i + 1]) == 'c';
  // For "cmd /c rd x" the switch is at 4, the blanks after it end at 7 and the text is "rd x". No
  // blank is needed after /c. Quotes stay in the text for the later splitting.
  text = runSwitch ? commandLine.substr(skipBlanks(commandLine, i + 2)) : commandLine.substr(i);
  return true;
}

int runCmdText(const std::string& text, bool runSwitch) {
  if (!runSwitch) {
    std::fprintf(stderr, "cmd: only \"cmd /c\" is supported here: %s\n", text.c_str());
    return 1;
  }
  // Redirection is tested first, so a text with an unquoted '>' always goes to runRedirected and
  // never reaches the built-in rd.
  size_t at = redirectionPosition(text);
  if (at != std::string::npos) return runRedirected(text, at);
  std::vector<std::string> words = cmdWords(text);
  // A blank text gives no words; the test guards words[0] and lets that case end in the message
  // below.
  if (!words.empty() &&
      (equalsIgnoringAsciiCase(words[0], "rd") || equalsIgnoringAsciiCase(words[0], "rmdir"))) {
    return removeFolders(words);
  }
  std::fprintf(stderr, "cmd: this command is not supported here: %s\n", text.c_str());
  return 1;
}

}  // namespace keldan::platform
