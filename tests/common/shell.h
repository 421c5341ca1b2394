// Running shell commands from tests: quoting, the exit code, and the standard output.
#pragma once
#include <string>

namespace keldan::testkit {

// The text in single quotes, for a path without single quotes.
std::string shellQuoted(const std::string& s);
// Runs the command through /bin/sh; its exit code, or -1 when it did not exit normally.
int shell(const std::string& command);
// Runs the command through /bin/sh and returns what it wrote to standard output.
std::string shellOutput(const std::string& command);

}  // namespace keldan::testkit
