// INI text decoding and section parsing (see ini_reader.h). No file access happens here.
#include "support/ini_reader.h"

#include "support/ascii_text.h"

#include "platform/codepage.h"
#include "support/script_text.h"

namespace keldan {

namespace {

void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// UTF-16 LE code units (after the BOM) to UTF-8; a lone surrogate becomes U+FFFD.
std::string utf16leToUtf8(const std::string& bytes, size_t start) {
  std::string out;
  auto unitAt = [&](size_t i) {
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) |
           (static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8);
  };
  for (size_t i = start; i + 1 < bytes.size(); i += 2) {
    uint32_t unit = unitAt(i);
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
      uint32_t low = unitAt(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    appendUtf8(out, (unit >= 0xD800 && unit <= 0xDFFF) ? 0xFFFD : unit);
  }
  return out;
}

// Length of the well-formed UTF-8 sequence at `i` (1-4), or 0 when the bytes there are not one:
// no overlong forms, no surrogates (U+D800-U+DFFF), nothing above U+10FFFF.
size_t utf8SequenceLength(const std::string& bytes, size_t i) {
  auto at = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
  const unsigned char c = at(i);
  if (c < 0x80) return 1;
  size_t follow = 0;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    follow = 1;
  } else if (c >= 0xE0 && c <= 0xEF) {
    follow = 2;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    follow = 3;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + follow >= bytes.size()) return 0;
  if (at(i + 1) < low || at(i + 1) > high) return 0;
  for (size_t k = 2; k <= follow; ++k)
    if ((at(i + k) & 0xC0) != 0x80) return 0;
  return follow + 1;
}

bool isValidUtf8(const std::string& bytes) {
  for (size_t i = 0, n; i < bytes.size(); i += n)
    if ((n = utf8SequenceLength(bytes, i)) == 0) return false;
  return true;
}

// Text that claims to be UTF-8 (it has the BOM): each byte that starts no well-formed sequence
// becomes U+FFFD, so that the result is always valid UTF-8.
std::string repairedUtf8(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    const size_t n = utf8SequenceLength(bytes, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(bytes, i, n);
      i += n;
    }
  }
  return out;
}

bool startsWith(const std::string& s, const char* prefix, size_t n) {
  return s.size() >= n && s.compare(0, n, prefix, n) == 0;
}

// One pair of matching quotes around a value goes, as the private-profile reading does.
std::string unquote(const std::string& value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

}  // namespace

std::string decodeIniText(const std::string& bytes) {
  if (startsWith(bytes, "\xFF\xFE", 2)) return utf16leToUtf8(bytes, 2);
  if (startsWith(bytes, "\xEF\xBB\xBF", 3)) return repairedUtf8(bytes.substr(3));
  if (isValidUtf8(bytes)) return bytes;
  return platform::cp936ToUtf8(bytes);
}

std::optional<std::vector<IniEntry>> iniSectionEntries(const std::string& utf8Text,
                                                       const std::string& section) {
  std::optional<std::vector<IniEntry>> entries;
  bool inSection = false;
  for (const std::string& raw : splitLines(utf8Text)) {
    const std::string line = trimControls(raw);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      if (entries) break;  // only the first section of the name counts
      const size_t close = line.find(']');
      const size_t nameLength = close == std::string::npos ? std::string::npos : close - 1;
      const std::string name = trimControls(line.substr(1, nameLength));
      inSection = upperAsciiText(name) == upperAsciiText(section);
      if (inSection) entries.emplace();
      continue;
    }
    if (!inSection) continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    entries->push_back(
        {trimControls(line.substr(0, eq)), unquote(trimControls(line.substr(eq + 1)))});
  }
  return entries;
}

}  // namespace keldan
