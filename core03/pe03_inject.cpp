// The file side of the 2003 PE script step: load, check, park, write; UD loader files; restore.
#include "core03/pe03_inject.h"

#include "core03/pe03_script.h"
#include "platform/files.h"
#include "support/fileops.h"
#include "support/parked_items.h"
#include "support/parked_put_back.h"
#include "support/script_text.h"
#include "support/workspace_paths.h"

namespace keldan {

// Swaps the 2003 PE's start-up scripts for rewritten ones during the capture and puts the
// workspace's own back afterwards. runInject03peScripts places the UD loader files when needed,
// then runs one pass per script, and the first outcome other than Done ends the work.
// inject03peScripts wraps it and undoes the changes before it reports a failure. The parked copies
// are the only link between rewrite and restore, so cleanUp03peScripts must follow a successful
// run too.
const char* const k03UdLoaderFiles[4] = {
    "03PECORE\\SYSTEM32\\TQ8UDTOOL.EXE",
    "03PECORE\\WXPE\\SYSTEM32\\TQ8UDTOOL.EXE",
    "03PECORE\\SYSTEM32\\TQ8UDLOAD.INI",
    "03PECORE\\WXPE\\SYSTEM32\\TQ8UDLOAD.INI",
};

namespace {

using Outcome = Inject03Outcome;

Outcome failed(std::string text) { return {Outcome::Kind::Failed, std::move(text)}; }

// Worked out once and handed to both passes, so the two scripts are rewritten with the same
// setting.
bool wimtoolWanted(const RunChoices& choices) {
  return choices.UPlusHidden || choices.UPlusPlain || choices.target == BuildTarget::UdDisk ||
         choices.target == BuildTarget::DiskInstall;
}

// One pass: load, rewrite, park the workspace script, write the new one.
Outcome runPass(const std::string& root, ParkedItemId script, Inject03Variant variant,
                bool wimtool) {
  const std::string path = livePath(root, script);
  ScriptLines lines;
  if (!loadScript(path, lines)) return failed("无法读取" + path + "，不能继续安装！");

  // Stays empty when the rewrite cannot handle the script's layout, which is reported below as
  // LayoutBroken.
  std::optional<ScriptLines> text;
  if (variant == Inject03Variant::Loader) {
    // Looked up after stage03peLayout has made its moves, so the flags describe where the package
    // is now, not where it was before the question.
    Package03 package;
    package.builtIn = platform::fileExists(root + "03PECORE\\AXPE\\PE_NVS\\OUTPART.WIM");
    package.external = platform::fileExists(axpePath(root, kOutpartWimName));
    text = loaderScript03(lines, package, wimtool);
  } else {
    text = basicScript03(lines, wimtool);
  }
  // Nothing has been parked or written at this point, so this script is still the workspace's own.
  if (!text) return {Outcome::Kind::LayoutBroken, scriptLayoutMessage(path)};

  // Writing over a script that was not parked would lose it.
  if (!shellMove(path, parkedPath(root, script)))
    return failed("无法暂存" + path + "，不能继续安装！");
  // The original is already parked here, so a failed write is made good by restore03peScripts,
  // which the caller must run.
  if (!saveScript(path, *text)) return failed("无法写入" + path + "，不能继续安装！");
  return {};
}

// The UD tool and its loader INI into each system folder of the core that exists.
Outcome placeUdLoaderFiles(const ToolStore& tools, const std::string& root) {
  for (const char* folder : {"03PECORE\\SYSTEM32\\", "03PECORE\\WXPE\\SYSTEM32\\"}) {
    if (!platform::folderExists(root + folder)) continue;
    const std::string tool = root + folder + "TQ8UDTOOL.EXE";
    if (!tools.unpackResource("TQ8UDTOOL", tool))
      return failed(unpackFailureText("TQ8UDTOOL", tool) + "，不能继续安装！");
  }
  // Starts only after the tool is in each existing folder. A failure midway leaves the earlier
  // files for cleanUp03peScripts to delete.
  for (const char* folder : {"03PECORE\\SYSTEM32\\", "03PECORE\\WXPE\\SYSTEM32\\"}) {
    if (!platform::folderExists(root + folder)) continue;
    const std::string ini = root + folder + "TQ8UDLOAD.INI";
    if (!writeLoaderIni("W", "Qim_PE.ISO", ini))
      return failed("无法写入" + ini + "，不能继续安装！");
  }
  return {};
}

}  // namespace

Inject03Outcome runInject03peScripts(const StepContext& ctx, const RunChoices& choices,
                                     Inject03Variant variant) {
  const std::string& root = ctx.root;
  const bool wimtool = wimtoolWanted(choices);

  // The Loader variant places none of these files, even for the UD target.
  if (variant == Inject03Variant::Basic && choices.target == BuildTarget::UdDisk) {
    Outcome placed = placeUdLoaderFiles(ctx.tools, root);
    if (placed.kind != Outcome::Kind::Done) return placed;
  }

  Outcome pass1 = runPass(root, ParkedItemId::Script03Pass1, variant, wimtool);
  if (pass1.kind != Outcome::Kind::Done) return pass1;

  if (!platform::fileExists(livePath(root, ParkedItemId::Script03Pass2))) {
    // The basic variant says so and goes on; the loader variant goes on silently.
    if (variant == Inject03Variant::Basic)
      ctx.ui.message(scriptMissingMessage(livePath(root, ParkedItemId::Script03Pass2)));
    // A default outcome has kind Done, so a missing second script does not stop the capture.
    return {};
  }
  return runPass(root, ParkedItemId::Script03Pass2, variant, wimtool);
}

void inject03peScripts(const StepContext& ctx, const RunChoices& choices, Inject03Variant variant,
                       const std::function<void()>& undoMore) {
  Outcome outcome = runInject03peScripts(ctx, choices, variant);
  if (outcome.kind == Outcome::Kind::Done) return;
  // Runs before the message because abort and fail close the main window. It covers a failure in
  // pass 2, when the pass 1 script has already been replaced.
  cleanUp03peScripts(ctx.root, choices.target);
  if (undoMore) undoMore();
  if (outcome.kind == Outcome::Kind::LayoutBroken) ctx.ui.abort(outcome.text);
  ctx.ui.fail(outcome.text);
}

void cleanUp03peScripts(const std::string& root, BuildTarget target) {
  // Goes by the target alone, so it also runs after a Loader run or a placement that stopped
  // halfway, when some of the files may be absent.
  if (target == BuildTarget::UdDisk) {
    for (const char* file : k03UdLoaderFiles) discardFile(root + file);
  }
  restore03peScripts(root);
}

void restore03peScripts(const std::string& workRoot) {
  for (ParkedItemId script : {ParkedItemId::Script03Pass1, ParkedItemId::Script03Pass2})
    putBackParkedFile(workRoot, script);
}

}  // namespace keldan
