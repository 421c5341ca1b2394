// The NT6 packaging choice: all built in (the NT6X folder and the program packages go inside the
// captured image) or external (they stay on the medium), recorded in ModeNt6x.
#pragma once
#include <string>

#include "support/nt6_packaging.h"

namespace keldan {

struct StepContext;

extern const char* const kNt6PresetKey;  // [PRESET] key of the all-built-in question

// Whether neizhint6wim asks at all: the NT6 tree has WINDOWS\SYSTEM32\config\system.
bool nt6PackagingQuestionApplies(const std::string& root);
// The product phrase the question names, from the NT6 tree (config\drivers: Windows 8).
std::string nt6ProductPhraseOf(const std::string& root);

// "Windows 8 PE" when the NT6 tree has config\drivers, "Windows 7 PE" otherwise.
std::string nt6ProductPhrase(bool hasConfigDrivers);

// Caption and text of the all-built-in question for the product phrase (each "\r" a break).
std::string nt6QuestionCaption(const std::string& productPhrase);
std::string nt6QuestionText(const std::string& productPhrase);

// Decides the packaging (preset "All-built-in NT6X PE" or the question) when the NT6 tree has
// WINDOWS\SYSTEM32\config\system and, for all built in, moves the NT6X folder and the program
// packages into the tree. Returns the run's ModeNt6x: external or all built in; Undecided without
// that file.
Nt6Packaging neizhint6wim(const StepContext& ctx);

// The moves of the all-built-in layout, in order (root is WorkRoot). Missing sources are passed
// over, as the shell move fails quietly for them.
void moveNt6AllBuiltIn(const std::string& root);

}  // namespace keldan
