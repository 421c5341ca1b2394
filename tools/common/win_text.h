// Our Windows tools' text at the system boundary: UTF-8 arguments to the wide calls and back,
// and the system's text for an error code. Windows builds only.
#pragma once
#include <string>

namespace keldan::tools {

std::wstring wideText(const std::string& utf8);
std::string utf8Text(const std::wstring& wide);
// The system's ANSI code page, as Windows console tools write to files (unmappable: '?').
std::string ansiText(const std::wstring& wide);

// The system's message for a GetLastError code, one line, UTF-8 ("error N" when it has none).
std::string systemErrorText(unsigned long code);

}  // namespace keldan::tools
