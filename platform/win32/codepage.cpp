// UTF-8 and code page 936 (GBK) conversion with the system's code page tables, replacing what
// cannot be converted: '?' towards CP936, U+FFFD for each byte of a sequence CP936 does not have.
#include "platform/codepage.h"

#include <windows.h>

#include "platform/win32/wide.h"

namespace keldan::platform {

namespace {

constexpr UINT kCp936 = 936;

// One CP936 character (one or two bytes) to UTF-16; false when the bytes are not a character.
bool decodeCharacter(const char* bytes, int length, std::wstring& out) {
  wchar_t wide[2];
  int n = ::MultiByteToWideChar(kCp936, MB_ERR_INVALID_CHARS, bytes, length, wide, 2);
  if (n <= 0) return false;
  out.append(wide, static_cast<size_t>(n));
  return true;
}

// One '?' stands for a whole character that CP936 lacks, also one outside the 16-bit range (a
// surrogate pair, which the system would replace unit by unit).
std::wstring joinedSurrogates(const std::wstring& wide) {
  std::wstring out;
  out.reserve(wide.size());
  for (size_t i = 0; i < wide.size(); ++i) {
    bool pair = wide[i] >= 0xD800 && wide[i] <= 0xDBFF && i + 1 < wide.size() &&
                wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF;
    out += pair ? L'?' : wide[i];
    if (pair) ++i;
  }
  return out;
}

}  // namespace

std::string utf8ToCp936(const std::string& utf8) {
  std::wstring wide = joinedSurrogates(toWide(utf8));
  if (wide.empty()) return "";
  int n = ::WideCharToMultiByte(kCp936, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                "?", nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(kCp936, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, "?",
                        nullptr);
  return out;
}

std::string cp936ToUtf8(const std::string& cp936) {
  std::wstring wide;
  wide.reserve(cp936.size());
  for (size_t i = 0; i < cp936.size();) {
    bool lead = ::IsDBCSLeadByteEx(kCp936, static_cast<BYTE>(cp936[i])) && i + 1 < cp936.size();
    if (lead && decodeCharacter(cp936.data() + i, 2, wide)) {
      i += 2;
    } else if (!lead && decodeCharacter(cp936.data() + i, 1, wide)) {
      i += 1;
    } else {
      wide += L'\xFFFD';
      i += 1;
    }
  }
  return fromWide(wide);
}

}  // namespace keldan::platform
