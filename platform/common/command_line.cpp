// Splitting a Windows command line into its argument vector by the Microsoft C runtime rules
// (the Universal CRT form). Pure text work; starting programs is in process.cpp.
#include "platform/process.h"

namespace keldan::platform {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The program name: quotes group and are dropped; backslashes stand as they are.
size_t readProgramName(const std::string& text, size_t i, std::string& name) {
  bool quoted = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (isBlank(c) && !quoted) {
      break;
    } else {
      name += c;
    }
  }
  return i;
}

// One argument after the program name: 2n backslashes before a quote give n backslashes and the
// quote groups; 2n+1 give n backslashes and a literal quote; a doubled quote inside a group is a
// literal quote; other backslashes stand as they are.
size_t readArgument(const std::string& text, size_t i, std::string& arg) {
  bool quoted = false;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\\') {
      size_t run = 0;
      while (i < text.size() && text[i] == '\\') ++run, ++i;
      if (i < text.size() && text[i] == '"') {
        arg.append(run / 2, '\\');
        if (run % 2 == 1) {
          arg += '"';
          ++i;
        }
      } else {
        arg.append(run, '\\');
      }
      continue;
    }
    if (c == '"') {
      if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
        arg += '"';
        i += 2;
      } else {
        quoted = !quoted;
        ++i;
      }
      continue;
    }
    if (isBlank(c) && !quoted) break;
    arg += c;
    ++i;
  }
  return i;
}

}  // namespace

std::vector<std::string> splitCommandLine(const std::string& commandLine) {
  std::vector<std::string> args;
  size_t i = 0;
  while (i < commandLine.size() && isBlank(commandLine[i])) ++i;
  if (i == commandLine.size()) return args;
  std::string program;
  i = readProgramName(commandLine, i, program);
  args.push_back(program);
  for (;;) {
    while (i < commandLine.size() && isBlank(commandLine[i])) ++i;
    if (i >= commandLine.size()) break;
    std::string arg;
    i = readArgument(commandLine, i, arg);
    args.push_back(arg);
  }
  return args;
}

}  // namespace keldan::platform
