// UTF-8 and code page 936 (GBK) conversion with iconv, replacing what cannot be converted.
#include "platform/codepage.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace keldan::platform {

namespace {

size_t utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

// Converts with iconv; at each byte sequence it cannot take, writes `replacement` and skips
// `skip(byte)` input bytes.
template <typename Skip>
std::string convert(const char* to, const char* from, const std::string& input,
                    const std::string& replacement, Skip skip) {
  iconv_t cd = ::iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return "";
  std::string out;
  std::vector<char> buffer(4 * input.size() + 16);
  char* in = const_cast<char*>(input.data());
  size_t inLeft = input.size();
  while (inLeft > 0) {
    char* o = buffer.data();
    size_t oLeft = buffer.size();
    size_t r = ::iconv(cd, &in, &inLeft, &o, &oLeft);
    out.append(buffer.data(), static_cast<size_t>(o - buffer.data()));
    if (r != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) continue;
    out += replacement;  // EILSEQ or a truncated sequence at the end (EINVAL)
    size_t n = std::min(inLeft, skip(static_cast<unsigned char>(*in)));
    in += n;
    inLeft -= n;
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  ::iconv_close(cd);
  return out;
}

}  // namespace

std::string utf8ToCp936(const std::string& utf8) {
  return convert("CP936", "UTF-8", utf8, "?", utf8SequenceLength);
}

std::string cp936ToUtf8(const std::string& cp936) {
  return convert("UTF-8", "CP936", cp936, "\xEF\xBF\xBD",
                 [](unsigned char) -> size_t { return 1; });
}

}  // namespace keldan::platform
