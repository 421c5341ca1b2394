// The temporary outputs of our capture and mastering tools: each writes "<output>.part-XXXXXX"
// beside its output until the output is complete and renames it at the end. A tool stopped half
// way (a signal, a kill, a full disk) leaves that file; nothing of it may reach a later image.
// Here: recognising such a name, finding them below a tree, removing those beside the outputs a
// build makes, and the message that refuses to master a tree that holds one.
#pragma once
#include <string>
#include <vector>

namespace keldan {

// True for the temporary name under which one of our tools writes `output` until it is complete
// (the output's letter case ignored): output + ".part-" + six letters or digits (the POSIX
// tools), or + ".part-" + digits + "-" + digits (the Windows ISO writer: process id, attempt).
bool isUnfinishedToolOutput(const std::string& name, const std::string& output);

// True when a file name is the temporary output of any of our tools (name.part-...).
bool isAnyUnfinishedToolOutput(const std::string& name);

// Full paths (Windows form) of every such file below a folder, at any depth, in name order per
// folder; empty for a missing folder.
std::vector<std::string> unfinishedOutputsBelow(const std::string& folder);

// Deletes the temporary outputs beside each output a build makes (03PE.WIM, NT6X.WIM,
// Mini_DirER.ISO, NT6XOUT.ISO, QIM_NT6X.ISO), and a WIM image at its own name whose header says it
// was never finished (support/wim_image.h); nothing else. workRoot has a trailing backslash.
void removeUnfinishedToolOutputs(const std::string& workRoot);

// The refusal to master a tree that still holds an unfinished tool output (its full path).
std::string unfinishedOutputMessage(const std::string& path);

}  // namespace keldan
