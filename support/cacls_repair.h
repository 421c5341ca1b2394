// The access-rights repair run before a PE tree is captured: Everyone must hold full control
// inherited by files and folders, granted with cacls when it does not.
//
// The command lines and the choice of the cacls program are pure functions; runCacls runs them
// and reports through the window. It never inspects rights itself: cacls's listing decides.
#pragma once
#include <functional>
#include <string>

namespace keldan {

class StepUi;
class ToolStore;
class ProcessRunner;

// "Cmd /c " + C + ` "` + R + N + `" >"{T}Cacls.TXT"` ({T}: the scratch folder, trailing backslash)
std::string caclsListCommand(const std::string& program, const std::string& root,
                             const std::string& name);
// C + ` "` + R + N + `" /t /e /c /g everyone:f`
std::string caclsGrantCommand(const std::string& program, const std::string& root,
                              const std::string& name);

// The cacls program: "Cacls" when windowsFolder + "\syswow64\Cacls.exe" or
// windowsFolder + "\system32\Cacls.exe" exists, else "{T}CACLS.EXE" (the embedded
// one). A host without a Windows folder ("") always takes the embedded one.
std::string caclsProgramFor(const std::string& windowsFolder, const std::string& root,
                            const std::function<bool(const std::string&)>& fileExists);

// Whether an upper-cased listing shows Everyone's inherited full control. The inherited form
// "(ID)" counts only when acceptInherited is set (before a grant, not after it).
bool caclsListingShowsFullControl(const std::string& upperListing, bool acceptInherited);

// Lists the rights of root + name and grants Everyone full control when needed; closes the window
// (through ui) on every failure. root ends with a backslash.
void runCacls(StepUi& ui, const ToolStore& tools, const ProcessRunner& runner,
              const std::string& root, const std::string& name);

}  // namespace keldan
