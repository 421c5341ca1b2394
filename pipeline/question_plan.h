// The questions a build of a target would ask, in the order it meets them, with the answer each
// preset of SETTING.INI gives, worked out without asking and without changing anything: the
// check of the command line (--check) lists them. The rules of when a question comes are the
// build's own: the step table below (which Button1Click follows) and each step's predicate
// (networkQuestionApplies, keyPressQuestionApplies, multiCoreStepApplies, the core checks'
// measure, builtIn03peQuestionApplies, nt6PackagingQuestionApplies).
#pragma once
#include <string>
#include <vector>

#include "core03/core_sizes.h"
#include "support/build_target.h"

namespace keldan {

// The step table of Button1Click, as far as the questions depend on it.
// Step 5: the UD target decides the NT6 packaging right after its in-use test.
bool choosesNt6PackagingFirst(BuildTarget target);
// Step 5: every other target places the UEFI boot files when 8PE_EFI exists.
bool placesUefiBootFiles(BuildTarget target, const std::string& workRoot);
// Step 6: hidden U+ decides the NT6 packaging after the boot files.
bool choosesNt6PackagingAfterUPlus(bool uplusHidden);
// Step 9: the checks of the 2003 PE (multi-core, sizes, report) run when 03PECORE exists.
bool runsCoreChecks(const std::string& workRoot);

struct PlannedQuestion {
  std::string key;  // [PRESET] key; "" for the size questions, which no preset answers
  std::string caption;
  std::string text;
  unsigned style = 0;
  std::string preset;  // the key's value in SETTING.INI, trimmed and upper-cased; "" for none
  // What the run does: the preset's answer, asked, or (after an earlier question that is asked)
  // only when that answer allows it.
  enum class Answer { Yes, No, Asked, Depends } answer = Answer::Asked;
  std::string when;  // why the question comes (or on what it depends)
};

// target: one of the five outputs. measure: the core checks' figures (the size questions come
// when a core is over-trimmed). Reads SETTING.INI and the workspace; changes nothing.
std::vector<PlannedQuestion> planQuestions(const std::string& workRoot, const std::string& axpeDir,
                                           BuildTarget target, const CoreMeasure& measure);

}  // namespace keldan
