// Reading WIMs back in the tool tests, independently of our imagex's own code: an image's entries
// as wimlib lists them, its extraction, and a folder tree's contents to compare with.
#pragma once
#include <wimlib.h>

#include <map>
#include <memory>
#include <string>

namespace keldan::tools::test {

struct WimFree {
  void operator()(WIMStruct* wim) const { wimlib_free(wim); }
};
using OpenWim = std::unique_ptr<WIMStruct, WimFree>;

// Opens the WIM, checking its integrity table when it has one; null when wimlib refuses it.
OpenWim openWim(const std::string& hostPath);

// Every entry of image 1 by path: attributes, size, data SHA-1, link count, reparse tag, creation
// and modification times (access times are left out: reading a file may change them).
std::map<std::string, std::string> imageEntries(WIMStruct* wim);

// Everything below `root` by relative path: a folder "<dir>", a link "<link>" + its target, a
// file its bytes.
std::map<std::string, std::string> treeContents(const std::string& root);

// Extracts image 1 of the WIM into `folder` (which must not exist) and gives its contents.
std::map<std::string, std::string> extractedContents(const std::string& wimHostPath,
                                                     const std::string& folder);

}  // namespace keldan::tools::test
