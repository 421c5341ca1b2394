// wideText, utf8Text, ansiText and systemErrorText on the system's conversions and FormatMessageW.
#include "tools/common/win_text.h"

#include <windows.h>

namespace keldan::tools {

// Converts text between UTF-8, UTF-16 and the ANSI code page in two passes: the first call asks
// for the length, the second fills a string of exactly that size. Empty text returns early because
// the system calls reject a length of zero. Lengths are passed explicitly, so no terminator is
// counted in the result.
std::wstring wideText(const std::string& utf8) {
  if (utf8.empty()) return std::wstring();
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], n);
  return wide;
}

namespace {

// The last two arguments stay null because CP_UTF8 does not accept a default character.
std::string narrowText(const std::wstring& wide, UINT codePage) {
  if (wide.empty()) return std::string();
  const int n = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()),
                                    nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), &text[0], n, nullptr,
                      nullptr);
  return text;
}

}  // namespace

std::string utf8Text(const std::wstring& wide) { return narrowText(wide, CP_UTF8); }

std::string ansiText(const std::wstring& wide) { return narrowText(wide, CP_ACP); }

std::string systemErrorText(unsigned long code) {
  wchar_t* text = nullptr;
  // ALLOCATE_BUFFER makes the system allocate the text, so the address of the pointer is passed in
  // place of a buffer. IGNORE_INSERTS is needed because no insert arguments are given.
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = n && text ? std::wstring(text, n) : std::wstring();
  if (text) LocalFree(text);
  // "Access is denied.\r\n" becomes "Access is denied"; a message with nothing else in it ends up
  // empty and is reported as "error N".
  while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' ||
                              message.back() == L' ' || message.back() == L'.'))
    message.pop_back();
  return message.empty() ? "error " + std::to_string(code) : utf8Text(message);
}

}  // namespace keldan::tools
