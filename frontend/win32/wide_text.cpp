// toWide and fromWide on MultiByteToWideChar / WideCharToMultiByte.
#include "frontend/win32/wide_text.h"

#include <windows.h>

namespace keldan {

std::wstring toWide(const std::string& utf8) {
  // The system call rejects a zero length as an error, so empty input is answered here.
  if (utf8.empty()) return std::wstring();
  // With no buffer this call only measures. The explicit length leaves out the terminator: "é",
  // two bytes, gives n = 1.
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], n);
  return wide;
}

std::string fromWide(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  // Measured in bytes this time: one surrogate pair, two units in, needs four.
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &utf8[0], n, nullptr,
                      nullptr);
  return utf8;
}

}  // namespace keldan
