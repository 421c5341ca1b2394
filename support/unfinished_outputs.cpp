// Unfinished tool outputs: their names, the search below a tree, their removal and the refusal.
#include "support/unfinished_outputs.h"

#include <algorithm>

#include "platform/files.h"
#include "support/ascii_text.h"
#include "support/fileops.h"
#include "support/wim_image.h"
#include "support/workspace_paths.h"

namespace keldan {

namespace {

constexpr char kPartMarker[] = ".PART-";

bool isAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The unique part of a temporary name: six letters or digits, or digits "-" digits.
bool isUniqueSuffix(const std::string& s) {
  if (s.size() == 6 && std::all_of(s.begin(), s.end(), isAsciiAlnum)) return true;
  const size_t dash = s.find('-');
  if (dash == std::string::npos || dash == 0 || dash + 1 == s.size()) return false;
  return std::all_of(s.begin(), s.begin() + dash, isDigit) &&
         std::all_of(s.begin() + dash + 1, s.end(), isDigit);
}

// Where our tools write their outputs: the folder (relative to WorkRoot, trailing backslash or
// empty) and the output's name.
struct ToolOutput {
  std::string folder;
  std::string name;
};

ToolOutput toolOutputAt(const std::string& relative) {
  const size_t cut = relative.rfind('\\') + 1;  // 0 without a folder
  return {relative.substr(0, cut), relative.substr(cut)};
}

std::vector<ToolOutput> toolOutputs() {
  std::vector<ToolOutput> outputs;
  for (const std::string& relative :
       {axpeEntry(kWim03Name), axpeEntry(kNt6xWimName), std::string("Mini_DirER.ISO"),
        std::string("NT6XOUT.ISO"), std::string("QIM_NT6X.ISO")})
    outputs.push_back(toolOutputAt(relative));
  return outputs;
}

void collectBelow(const std::string& folder, std::vector<std::string>& found) {
  std::vector<std::string> names = platform::folderEntries(folder);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string path = folder + "\\" + name;
    if (platform::folderExists(path))
      collectBelow(path, found);
    else if (isAnyUnfinishedToolOutput(name))
      found.push_back(path);
  }
}

}  // namespace

bool isUnfinishedToolOutput(const std::string& name, const std::string& output) {
  const std::string prefix = upperAsciiText(output) + kPartMarker;
  if (name.size() <= prefix.size()) return false;
  if (upperAsciiText(name.substr(0, prefix.size())) != prefix) return false;
  return isUniqueSuffix(name.substr(prefix.size()));
}

bool isAnyUnfinishedToolOutput(const std::string& name) {
  const size_t at = upperAsciiText(name).rfind(kPartMarker);
  return at != std::string::npos && at > 0 && isUnfinishedToolOutput(name, name.substr(0, at));
}

std::vector<std::string> unfinishedOutputsBelow(const std::string& folder) {
  std::vector<std::string> found;
  if (platform::folderExists(folder)) collectBelow(folder, found);
  return found;
}

void removeUnfinishedToolOutputs(const std::string& w) {
  for (const ToolOutput& out : toolOutputs()) {
    const std::string folder = w + out.folder;
    for (const std::string& name : platform::folderEntries(folder))
      if (isUnfinishedToolOutput(name, out.name) && platform::fileExists(folder + name))
        discardFile(folder + name);
    // A capture tool that writes under the image's own name leaves a header marked unfinished.
    if (isUnfinishedWimImage(folder + out.name)) discardFile(folder + out.name);
  }
}

std::string unfinishedOutputMessage(const std::string& path) {
  return "发现未完成的工具输出文件：\r\r      " + path +
         "\r\r它是被中断的运行留下的，不能用含有它的目录制作映像！";
}

}  // namespace keldan
