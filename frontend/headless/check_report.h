// The check's report (pipeline/workspace_check.h) as text for the terminal and as one JSON object
// (--json). Pure: the check's value and the workspace's name as the user knows it in, text out.
#pragma once
#include <string>

#include "pipeline/workspace_check.h"

namespace keldan {

std::string checkText(const WorkspaceCheck& check, const std::string& shownWorkspace);
// One line of JSON with its line end.
std::string checkJson(const WorkspaceCheck& check, const std::string& shownWorkspace);

// The refusal of a --target the workspace does not offer: "the target bootmgr is not offered:
// MYCD\AXPE\BCD is missing; this workspace offers grub4dos, setupldr, disk, exit".
std::string refusedTargetText(BuildTarget target, const TargetRuling& ruling,
                              const std::vector<BuildTarget>& offered);

}  // namespace keldan
