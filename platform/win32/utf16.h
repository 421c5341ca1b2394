// UTF-8 and UTF-16 at the boundary of the wide Windows calls: the one converter of the program, of
// its platform layer and of our Windows tools. Header-only, so that the tools, which build on
// their own (the x86-64 tools build), take it without the platform library. Also text in another
// code page (the ANSI one, as Windows console tools write files) and the system's message for an
// error code. Windows builds only.
#pragma once
#include <windows.h>

#include <string>

namespace keldan::platform {

inline std::wstring toWide(const std::string& utf8) {
  if (utf8.empty()) return std::wstring();
  const int n =
      ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], n);
  return wide;
}

// The text in `codePage` (CP_UTF8, CP_ACP, 936 ...); what it cannot say becomes the code page's
// default character.
inline std::string textInCodePage(const std::wstring& wide, unsigned codePage) {
  if (wide.empty()) return std::string();
  const int n = ::WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()),
                                      nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), &text[0], n,
                        nullptr, nullptr);
  return text;
}

inline std::string fromWide(const std::wstring& wide) { return textInCodePage(wide, CP_UTF8); }
inline std::string fromWide(const wchar_t* wide) {
  return fromWide(std::wstring(wide ? wide : L""));
}

// The system's message for an error code, one line, UTF-8 ("error N" when it has none).
inline std::string systemMessage(unsigned long code) {
  wchar_t* text = nullptr;
  ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = text ? fromWide(text) : std::string();
  if (text) ::LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.'))
    message.pop_back();
  return message.empty() ? "error " + std::to_string(code) : message;
}

}  // namespace keldan::platform
