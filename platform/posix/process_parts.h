// Pieces of process start-up on POSIX shared by process.cpp and the cmd interpreter: finding the
// program file, recognising "cmd /c" and running the interpreter's few commands in a child.
// Not part of the platform interface.
#pragma once
#include <string>

namespace keldan::platform {

// The host path of the program a command line names (Windows path mapped, or a bare name looked
// up in the program's folder, the current folder, then PATH, ignoring ASCII case, also with
// ".exe" added to a name without extension); "" when there is none.
std::string findProgram(const std::string& name);

// True when the command line starts the interpreter "cmd" (any letter case, any folder). Then
// `runSwitch` tells whether "/c" follows, and `text` is the rest after it (or after the name).
bool cmdCommandText(const std::string& commandLine, std::string& text, bool& runSwitch);

// Runs the interpreter's command text in this (child) process: "RD /S /Q "dir"" and
// "program args >"file"". Returns the exit code, or replaces the process with the program.
// Without "/c" it reports that the form is not supported and gives 1.
int runCmdText(const std::string& text, bool runSwitch);

}  // namespace keldan::platform
