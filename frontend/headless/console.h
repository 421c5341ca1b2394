// The program's own console: whether standard input and standard error are terminals, writing to
// the standard error the program started with, reading a reply, and sending the output of every
// process the run starts to the log file instead of the terminal.
//
// It does not format anything (terminal_view.h does) and decides nothing about when to write.
#pragma once
#include <optional>
#include <string>

namespace keldan {

bool stdinIsTerminal();
bool stderrIsTerminal();

// Lets the terminal on standard error take escape sequences (the Windows console needs to be
// asked; POSIX terminals take them). False when it cannot.
bool enableConsoleEscapes();

// Writes the bytes to the program's own standard error, also after sendToolOutputTo.
void writeConsole(const std::string& text);

// The width of the terminal on standard error in columns; 0 when it is not a terminal or cannot
// tell.
int terminalColumns();

// One line from standard input without its line end; nothing at its end.
std::optional<std::string> readConsoleLine();

// From now on the standard output and standard error of this process, which every process it
// starts without a pipe of its own inherits (those that outlive it included), are appended to the
// file (created when missing; its folder must exist). The program's own writes keep going to the
// original standard error through writeConsole(). On failure nothing changes and `error` says
// "cannot write the log file FILE: REASON".
bool sendToolOutputTo(const std::string& file, std::string& error);

// As sendToolOutputTo, to the null device: the tools' output is dropped.
bool dropToolOutput();

}  // namespace keldan
