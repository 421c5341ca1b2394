// planQuestions: the build's questions for a target, followed through their presets (see
// question_plan.h).
#include "pipeline/question_plan.h"

#include "core03/multicore_step.h"
#include "core03/pe03_choice.h"
#include "corent6/nt6_choice.h"
#include "pipeline/preset_steps.h"
#include "platform/files.h"
#include "support/parked_items.h"
#include "support/presets.h"
#include "support/step_ui.h"

namespace keldan {

// Predicts the questions of a build by walking the same conditions in the same order, without
// showing a dialog. Small predicates hold the step rules, and planQuestions feeds the questions
// that apply to a Planner, which looks up each preset and appends an entry to its list. The answer
// that comes back steers the later questions: a No closes a branch, a Yes opens it, and an open
// answer keeps the branch in the list with its condition written out. The core measurements come
// from the caller.
bool choosesNt6PackagingFirst(BuildTarget target) { return target == BuildTarget::UdDisk; }

// The UD target is excluded before the folder is looked at, so an existing 8PE_EFI does not matter
// to it.
bool placesUefiBootFiles(BuildTarget target, const std::string& root) {
  return target != BuildTarget::UdDisk && platform::folderExists(root + "8PE_EFI");
}

bool choosesNt6PackagingAfterUPlus(bool uplusHidden) { return uplusHidden; }

bool runsCoreChecks(const std::string& root) { return platform::folderExists(root + "03PECORE"); }

namespace {

using Answer = PlannedQuestion::Answer;

// Follows the questions through their presets; an asked answer leaves the ones that depend on
// it open.
class Planner {
 public:
  Planner(std::string root) : root_(std::move(root)) {}

  // A preset question: its answer from SETTING.INI, or asked; `dependsOn` names an earlier
  // question whose asked answer decides whether this one comes.
  Answer preset(const char* key, const std::string& caption, const std::string& text,
                unsigned style, const std::string& when, const std::string& dependsOn = "") {
    PlannedQuestion q{key, caption, text, style, presetValue(key), Answer::Asked, when};
    switch (presetAnswerOf(q.preset)) {
      case PresetAnswer::Yes:
        q.answer = Answer::Yes;
        break;
      case PresetAnswer::No:
        q.answer = Answer::No;
        break;
      case PresetAnswer::Asked:
        q.answer = Answer::Asked;
        break;
    }
    if (!dependsOn.empty()) {
      q.when += "; only when " + dependsOn;
      // Only an open question turns into Depends. One with a preset keeps its Yes or No, since
      // that answer is known if the question comes, and `when` still carries the condition.
      q.answer = q.answer == Answer::Asked ? Answer::Depends : q.answer;
    }
    questions.push_back(q);
    return q.answer;
  }

  // Bypasses preset(), because there is no key to look up; the entry therefore stays Asked
  // whatever SETTING.INI holds.
  void sizeQuestion(const std::string& text, const std::string& when) {
    questions.push_back(
        PlannedQuestion{"", "问题", text, kStyleDefaultNo, "", Answer::Asked, when});
  }

  std::vector<PlannedQuestion> questions;

 private:
  std::string presetValue(const char* key) const {
    return readPresetValue(root_ + "SETTING.INI", "PRESET", key);
  }
  std::string root_;
};

// Adds nothing when the packaging question does not apply. Otherwise the product phrase found in
// the workspace is worked into both caption and text, so these differ between workspaces.
void planNt6Packaging(Planner& p, const std::string& root, const std::string& when,
                      const std::string& dependsOn = "") {
  if (!nt6PackagingQuestionApplies(root)) return;
  const std::string phrase = nt6ProductPhraseOf(root);
  p.preset(kNt6PresetKey, nt6QuestionCaption(phrase), nt6QuestionText(phrase), kStyleDefaultYes,
           when + " and NT6XCORE\\WINDOWS\\SYSTEM32\\config\\system exists", dependsOn);
}

}  // namespace

std::vector<PlannedQuestion> planQuestions(const std::string& root, const std::string& axpe,
                                           BuildTarget target, const CoreMeasure& measure) {
  Planner p(root);
  if (networkQuestionApplies(root))
    p.preset(kRemoveNetworkQuestion.key, kRemoveNetworkQuestion.caption,
             kRemoveNetworkQuestion.text, kRemoveNetworkQuestion.style,
             "SETTING.INI and NT6XCORE\\WINDOWS\\SYSWOW64 exist");
  // Both start as No so that a target other than an ISO passes the later tests as if U+ had been
  // declined.
  Answer uplus = Answer::No, hidden = Answer::No;
  if (isIsoTarget(target)) {
    uplus = p.preset(kSupportUPlusQuestion.key, kSupportUPlusQuestion.caption,
                     kSupportUPlusQuestion.text, kSupportUPlusQuestion.style, "an ISO target");
    // An open answer counts here like a yes, because the user may still choose U+. With Support U+
    // preset to No, this question is left out; with it open and no preset of its own, it is listed
    // as Depends.
    if (uplus != Answer::No)
      hidden =
          p.preset(kHighEndHiddenQuestion.key, kHighEndHiddenQuestion.caption,
                   kHighEndHiddenQuestion.text, kHighEndHiddenQuestion.style, "Support U+ is yes",
                   uplus == Answer::Asked ? "Support U+ is answered yes" : "");
  }
  if (choosesNt6PackagingFirst(target)) planNt6Packaging(p, root, "the UD target");
  // This cannot list the packaging question a second time: the UD target is not an ISO target, so
  // `hidden` is still No for it.
  if (choosesNt6PackagingAfterUPlus(hidden != Answer::No))
    planNt6Packaging(p, root, "hidden U+",
                     hidden == Answer::Yes ? "" : "High-End Hidden is answered yes");
  // A U+ answer of yes parks BOOTFIX.BIN, so the key-press question does not come then.
  if (uplus != Answer::Yes && keyPressQuestionApplies(target, axpe))
    p.preset(kPressAnyKeyQuestion.key, kPressAnyKeyQuestion.caption, kPressAnyKeyQuestion.text,
             kPressAnyKeyQuestion.style, "a BOOTMGR or SETUPLDR target and BOOTFIX.BIN exists",
             uplus == Answer::Asked ? "Support U+ is answered no" : "");
  if (runsCoreChecks(root)) {
    if (multiCoreStepApplies(root))
      p.preset(kMultiCorePresetKey, kMultiCoreCaption, multiCoreQuestionTextOf(root),
               kStyleDefaultYes, "03PECORE and 03PEMUC exist");
    // The size questions sit inside the 03PECORE branch, so an over-trimmed NT6XCORE raises no
    // question when 03PECORE is absent.
    if (measure.nt6OverTrimmed)
      p.sizeQuestion(kNt6OverTrimQuestion, "NT6XCORE is smaller than its minimum");
    if (measure.core03OverTrimmed)
      p.sizeQuestion(kCore03OverTrimQuestion, "03PECORE is smaller than its minimum");
  }
  // Stands outside the core-check branch because it depends on the script and its own predicate,
  // not on 03PECORE.
  if (platform::fileExists(livePath(root, ParkedItemId::Script03Pass1)) &&
      builtIn03peQuestionApplies(root))
    p.preset(kBuiltInPresetKey, kBuiltInCaption, builtInQuestionText(), kStyleDefaultYes,
             "the 2003 PE's script and an OUTPART.WIM exist and NT6XCORE does not");
  return p.questions;
}

}  // namespace keldan
