// The access-rights repair run before a PE tree is captured: Everyone must hold full control
// inherited by files and folders, granted with cacls when it does not.
//
// On POSIX, where nothing is inherited and a grant to Everyone would make every file of the tree
// writable by all, the repair grants the running user (platform::accessRepairAccount) what it
// needs to change and remove every file of the tree, and no one else anything: the grant runs
// every time (our cacls changes nothing where the user already can, or is root), and its exit
// code decides. The listings before and after it stay as on Windows.
//
// The command lines and the choice of the cacls program are pure functions; runCacls runs them
// and reports through the window. It never inspects rights itself: cacls decides.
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
// C + ` "` + R + N + `" /t /e /c /g ` + trustee + `:f` (trustee "everyone" on Windows)
std::string caclsGrantCommand(const std::string& program, const std::string& root,
                              const std::string& name, const std::string& trustee = "everyone");
// The failure of the grant to an account (POSIX): "给" + account + "添加" + N + "所需的访问权限失败！"
// + "\r\n" + "很难保证所制DIRER可以正常启动！"
std::string caclsAccountGrantFailedText(const std::string& name, const std::string& account);

// The cacls program: "Cacls" when windowsFolder + "\syswow64\Cacls.exe" or
// windowsFolder + "\system32\Cacls.exe" exists, else "{T}CACLS.EXE" (the embedded
// one). A host without a Windows folder ("") always takes the embedded one.
std::string caclsProgramFor(const std::string& windowsFolder, const std::string& root,
                            const std::function<bool(const std::string&)>& fileExists);

// Whether an upper-cased listing shows Everyone's inherited full control. The inherited form
// "(ID)" counts only when acceptInherited is set (before a grant, not after it).
bool caclsListingShowsFullControl(const std::string& upperListing, bool acceptInherited);

// The note for the record when the tree's volume keeps no access rights (exFAT, FAT): there is
// nothing to repair, and a grant could only fail.
std::string caclsSkippedNote(const std::string& name);

// Lists the rights of root + name and grants Everyone full control when needed; closes the window
// (through ui) on every failure. root ends with a backslash. The account is the host's
// (platform::accessRepairAccount). On a volume that keeps no access rights (exFAT; see
// platform/volume.h) it runs nothing and leaves the note above.
void runCacls(StepUi& ui, const ToolStore& tools, const ProcessRunner& runner,
              const std::string& root, const std::string& name);
// The same for a given account: "" grants Everyone as described; an account is granted what it
// needs (the POSIX form). volumeKeepsAccessRights: the volume's answer (the tests' seam).
void runCaclsFor(StepUi& ui, const ToolStore& tools, const ProcessRunner& runner,
                 const std::string& root, const std::string& name, const std::string& account,
                 bool volumeKeepsAccessRights = true);

}  // namespace keldan
