// What our imagex hands the Windows imaging API besides paths: the compression type of a
// capture and the image's information text (its name, description and our record of the
// capture, image_record.h). Pure; no system call.
#pragma once
#include <cstdint>
#include <string>

#include "tools/imagex/capture_args.h"

namespace keldan::tools {

// WIMGAPI's compression types: none 0, XPRESS 1 ("fast"), LZX 2 ("maximum").
uint32_t wimgapiCompression(WimCompression compression);

// The image information WIMSetImageInformation takes, as wide text (UTF-16 on Windows) that
// starts with the byte order mark: "<IMAGE><NAME>name</NAME><DESCRIPTION>text</DESCRIPTION>
// <KELDAN><TOOL>tool</TOOL><TREEDIGEST>digest</TREEDIGEST></KELDAN></IMAGE>", XML's special
// characters escaped. An empty description leaves out its element; an empty tool the whole
// record; an empty digest its element (a tree that could not be described).
std::wstring imageInformation(const std::wstring& name, const std::wstring& description,
                              const std::wstring& tool = L"", const std::wstring& digest = L"");

}  // namespace keldan::tools
