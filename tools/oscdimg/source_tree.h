// The source folder as an ISO tree: walks the host folder and adds its folders and files to a
// libisofs image.
//
// Hidden entries (the Windows hidden attribute, kept in user.DOSATTRIB) are left out unless
// asked for; with a time stamp every folder and file carries it, otherwise its own times.
// Files of identical content can be added from the first such file's path, so that libisofs,
// which writes one copy for nodes that share a source file, stores the content once.
// Names are given to libisofs in code page 936, the ANSI code page the Windows tools read.
// Symbolic links are followed (a link back to an enclosing folder is skipped); sockets,
// devices and pipes are skipped. It does not write the image (iso_writer.h).
#pragma once
#include "tools/oscdimg/libisofs_api.h"

#include <cstdint>
#include <optional>
#include <string>

namespace keldan::tools {

struct TreeOptions {
  bool includeHidden = false;
  bool storeDuplicatesOnce = false;
  std::optional<int64_t> timeStamp;
};

bool addSourceTree(IsoImage* image, const std::string& hostRoot, const TreeOptions& options,
                   std::string& error);

}  // namespace keldan::tools
