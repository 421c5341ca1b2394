// The facts of an earlier WIM as WIMGAPI reads them, for the decision to keep it
// (wimgapi_reuse.h): the file opened for reading only (WIMCreateFile, read access, open existing,
// no flags: nothing is written into it), its attributes (WIMGetAttributes: images, parts,
// compression, boot image) and image 1's information (WIMLoadImage, WIMGetImageInformation, read
// with wimgapi_record.h). Every handle is closed before it returns. Windows builds only.
#pragma once
#include <string>

#include "tools/imagex/wimgapi_library.h"
#include "tools/imagex/wimgapi_reuse.h"

namespace keldan::tools {

// False with why, a phrase such as "the earlier image cannot be read (...)", when WIMGAPI cannot
// read the file or its image 1. temporaryFolder: WIMGAPI's temporary path while it reads.
bool readEarlierWim(const WimgapiLibrary& api, const std::wstring& path,
                    const std::wstring& temporaryFolder, EarlierWimFacts& facts, std::string& why);

}  // namespace keldan::tools
