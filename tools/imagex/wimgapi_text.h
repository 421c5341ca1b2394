// What our imagex hands the Windows imaging API besides paths: the compression type of a
// capture and the image's information text (its name and description). Pure; no system call.
#pragma once
#include <cstdint>
#include <string>

#include "tools/imagex/capture_args.h"

namespace keldan::tools {

// WIMGAPI's compression types: none 0, XPRESS 1 ("fast"), LZX 2 ("maximum").
uint32_t wimgapiCompression(WimCompression compression);

// The image information WIMSetImageInformation takes, as wide text (UTF-16 on Windows) that
// starts with the byte order mark: "<IMAGE><NAME>name</NAME><DESCRIPTION>text</DESCRIPTION>
// </IMAGE>" without the description element when it is empty, XML's special characters escaped.
std::wstring imageInformation(const std::wstring& name, const std::wstring& description);

}  // namespace keldan::tools
