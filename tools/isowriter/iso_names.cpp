// ISO 9660 and Joliet identifiers, their order and their uniqueness (see iso_names.h).
#include "tools/isowriter/iso_names.h"

#include <set>

namespace keldan::iso {
namespace {

// The characters of a code page 936 string: a lead byte 0x81..0xFE and the byte after it form
// one character; every other byte is one.
std::vector<std::string> ansiChars(const std::string& text) {
  std::vector<std::string> chars;
  for (size_t i = 0; i < text.size();) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    // A lead byte with nothing after it stands as a character of its own, so substr stays inside
    // the text. The byte after a lead byte is taken whatever it is: in code page 936 it can be
    // 0x5C, which mapChar would otherwise treat as a backslash.
    size_t n = (b >= 0x81 && b <= 0xFE && i + 1 < text.size()) ? 2 : 1;
    chars.push_back(text.substr(i, n));
    i += n;
  }
  return chars;
}

// The longest prefix of at most `maxBytes` bytes that ends on a character boundary.
std::string cutAnsi(const std::string& text, size_t maxBytes) {
  std::string out;
  for (const std::string& c : ansiChars(text)) {
    // Stops at the first character that does not fit instead of trying later, shorter ones, so the
    // result stays a prefix. With 1 byte of room left, a two-byte character is dropped whole.
    if (out.size() + c.size() > maxBytes) break;
    out += c;
  }
  return out;
}

// The limit is in UTF-16 units, so a character stored as a surrogate pair costs two. The result
// can be one unit short of maxUnits, and is empty when maxUnits is 1 and the text opens with a
// pair.
std::u16string cutUtf16(const std::u16string& text, size_t maxUnits) {
  if (text.size() <= maxUnits) return text;
  size_t n = maxUnits;
  if (n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;  // keep pairs whole
  return text.substr(0, n);
}

bool isDChar(unsigned char b) {
  return (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '_';
}

// Takes one whole character from ansiChars, not a byte. Without rules.ansi a two-byte character
// becomes a single "_", so a mapped name can be shorter than its source; lengths must therefore be
// cut after mapping, as isoNameOf does.
std::string mapChar(const std::string& c, const NameRules& rules) {
  unsigned char b = static_cast<unsigned char>(c[0]);
  if (b >= 0x80) return rules.ansi ? c : "_";
  if (b >= 'a' && b <= 'z')
    return rules.keepLowerCase ? c : std::string(1, static_cast<char>(b - 'a' + 'A'));
  if (isDChar(b)) return c;
  if (rules.relaxed && b >= 0x20 && b < 0x7F && b != '/' && b != ';' && b != '\\') return c;
  return "_";
}

// Maps the characters in [from, to). Dots are settled here and not in mapChar, which would let
// them through under the relaxed rules even where keepDots is false.
std::string mapPart(const std::vector<std::string>& chars, size_t from, size_t to, bool keepDots,
                    const NameRules& rules) {
  std::string out;
  for (size_t i = from; i < to; ++i)
    out += chars[i] == "." ? (keepDots ? "." : "_") : mapChar(chars[i], rules);
  return out;
}

// Shortens base (then extension) so that base + "." + ext fits `limit` bytes.
void fitLong(IsoName& name, size_t limit) {
  size_t extPart = name.ext.empty() ? 0 : name.ext.size() + 1;
  if (name.base.size() + extPart <= limit) return;
  // The base gives way first but keeps room for at least one byte. With limit 31, a 30-byte base
  // and "TXT", extPart is 4 and the base is cut to 27. With a 39-byte extension, extPart is 40,
  // the base is cut to 1 byte and the extension to 29.
  size_t baseRoom = extPart + 1 <= limit ? limit - extPart : 1;
  name.base = cutAnsi(name.base, baseRoom);
  if (name.base.size() + extPart > limit && !name.ext.empty())
    name.ext = cutAnsi(name.ext, limit > name.base.size() + 1 ? limit - name.base.size() - 1 : 0);
}

// The bytes makeUnique may use for a base together with its "~N". The extension is left alone
// there, so the limit stays the same for each N tried on a name.
size_t baseLimit(const IsoName& name, const NameRules& rules) {
  if (rules.eightThree) return 8;
  size_t extPart = name.ext.empty() ? 0 : name.ext.size() + 1;
  return rules.maxLength > extPart ? rules.maxLength - extPart : 1;
}

size_t jolietBaseLimit(const JolietName& name, size_t maxChars) {
  size_t extPart = name.ext.empty() ? 0 : name.ext.size() + 1;
  return maxChars > extPart ? maxChars - extPart : 1;
}

std::u16string jolietText(const JolietName& name) {
  if (name.folder || (name.ext.empty() && !name.hasDot)) return name.base;
  return name.base + u"." + name.ext;
}

// "~N" at the end of the base, for the first N that gives an unused identifier.
template <typename Name, typename Text, typename Limit, typename Cut, typename Identify>
void makeUnique(std::vector<Name>& names, Limit limit, Cut cut, Identify identify) {
  std::set<Text> used;
  for (Name& name : names) {
    Text original = name.base;
    // Whole identifiers are compared, so A.TXT and A.DOC do not clash. Numbering restarts at 1 for
    // each name, and a suffixed identifier is tested again: if README~1 is taken, a later source
    // name README~1 first yields README~1 once more and then README~2.
    for (int n = 1; used.count(identify(name)); ++n) {
      std::string digits = "~" + std::to_string(n);
      Text suffix(digits.begin(), digits.end());
      size_t room = limit(name);
      // Cuts from the original base, not from the last attempt, so suffixes do not pile up. In 8.3
      // form LONGNAME becomes LONGNA~1 and, at N = 10, LONGN~10.
      name.base = cut(original, room > suffix.size() ? room - suffix.size() : 0) + suffix;
    }
    used.insert(identify(name));
  }
}

template <typename Unit>
struct Parts {
  std::vector<Unit> name, ext, version;
};

template <typename Unit>
Parts<Unit> splitIdentifier(const std::vector<Unit>& units, bool folder) {
  Parts<Unit> parts;
  int field = 0;
  for (Unit u : units) {
    // Here the first dot ends the name, while isoNameOf splits at the last one; later dots stay in
    // the extension. "A.B.C;1" gives "A", "B.C" and "1". A folder's identifier goes whole into the
    // name.
    if (!folder && field == 0 && u == Unit('.')) {
      field = 1;
    } else if (!folder && field < 2 && u == Unit(';')) {
      field = 2;
    } else {
      (field == 0 ? parts.name : field == 1 ? parts.ext : parts.version).push_back(u);
    }
  }
  return parts;
}

// -1, 0 or 1: the two unit strings compared with the shorter padded by blanks.
template <typename Unit>
int comparePadded(const std::vector<Unit>& a, const std::vector<Unit>& b) {
  // Padding makes a short string compare as if filled with blanks: "A" sorts before "A0" because a
  // blank (0x20) is below "0" (0x30).
  size_t n = a.size() > b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    Unit x = i < a.size() ? a[i] : Unit(' ');
    Unit y = i < b.size() ? b[i] : Unit(' ');
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// Bytes are widened as unsigned, so those from 0x80 up sort after ASCII. Two-byte units are read
// high byte first, matching jolietIdentifier.
std::vector<uint16_t> unitsOf(const std::string& bytes, size_t unit) {
  std::vector<uint16_t> units;
  for (size_t i = 0; i + unit <= bytes.size(); i += unit) {
    uint16_t value = static_cast<unsigned char>(bytes[i]);
    if (unit == 2)
      value = static_cast<uint16_t>(value << 8 | static_cast<unsigned char>(bytes[i + 1]));
    units.push_back(value);
  }
  return units;
}

}  // namespace

IsoName isoNameOf(const std::string& ansiName, bool folder, const NameRules& rules) {
  std::vector<std::string> chars = ansiChars(ansiName);
  IsoName name;
  name.folder = folder;
  // An index past the end means no dot was found, so the whole name becomes the base.
  size_t lastDot = chars.size();
  if (!folder) {
    for (size_t i = 0; i < chars.size(); ++i)
      if (chars[i] == ".") lastDot = i;
  }
  // Decides about the dots left in the base. "a.tar.gz" becomes A_TAR and GZ without multiDot,
  // A.TAR and GZ with it (when lower case is not kept).
  bool keepDots = rules.multiDot || (folder && rules.relaxed && !rules.eightThree);
  name.base = mapPart(chars, 0, lastDot, keepDots, rules);
  if (lastDot < chars.size()) {
    name.hasDot = true;
    name.ext = mapPart(chars, lastDot + 1, chars.size(), false, rules);
  }
  if (rules.eightThree) {
    name.base = cutAnsi(name.base, 8);
    name.ext = cutAnsi(name.ext, 3);
  } else {
    fitLong(name, rules.maxLength);
  }
  // A file named "." leaves both parts empty; the underscore keeps the identifier from having no
  // name at all.
  if (name.base.empty() && name.ext.empty()) name.base = "_";
  return name;
}

std::string isoIdentifier(const IsoName& name, const NameRules& rules) {
  if (name.folder) return name.base;
  std::string id = name.base;
  if (!name.ext.empty() || name.hasDot || rules.forceDot) id += "." + name.ext;
  if (rules.version) id += ";1";
  return id;
}

std::u16string utf16Of(const std::string& utf8) {
  std::u16string out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char b = static_cast<unsigned char>(utf8[i]);
    size_t n = b < 0x80             ? 1
               : (b & 0xE0) == 0xC0 ? 2
               : (b & 0xF0) == 0xE0 ? 3
               : (b & 0xF8) == 0xF0 ? 4
                                    : 0;
    uint32_t cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    bool valid = n > 0 && i + n <= utf8.size();
    for (size_t k = 1; valid && k < n; ++k) {
      unsigned char c = static_cast<unsigned char>(utf8[i + k]);
      valid = (c & 0xC0) == 0x80;
      cp = cp << 6 | (c & 0x3F);
    }
    // After a bad sequence only one byte is skipped, so decoding can pick up again at the next
    // valid start. A three-byte character cut off after two bytes gives two U+FFFD, one for each
    // byte.
    if (!valid || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(u'\uFFFD');
      i += 1;
      continue;
    }
    if (cp >= 0x10000) {
      // Splits the code point into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits give
      // 0xD83D and whose low ten bits give 0xDE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += n;
  }
  return out;
}

JolietName jolietNameOf(const std::string& utf8Name, bool folder, size_t maxChars) {
  std::u16string text = utf16Of(utf8Name);
  for (char16_t& c : text) {
    if (c == u'*' || c == u'/' || c == u':' || c == u';' || c == u'?' || c == u'\\' || c < 0x20)
      c = u'_';
  }
  JolietName name;
  name.folder = folder;
  // For folders npos makes the substr below take the whole text, so their dots stay in the base.
  size_t dot = folder ? std::u16string::npos : text.rfind(u'.');
  name.base = text.substr(0, dot);
  if (dot != std::u16string::npos) {
    name.hasDot = true;
    name.ext = text.substr(dot + 1);
  }
  size_t extPart = name.hasDot ? name.ext.size() + 1 : 0;
  if (name.base.size() + extPart > maxChars) {
    name.base = cutUtf16(name.base, extPart < maxChars ? maxChars - extPart : 1);
    if (name.base.size() + extPart > maxChars)
      name.ext =
          cutUtf16(name.ext, maxChars > name.base.size() + 1 ? maxChars - name.base.size() - 1 : 0);
  }
  if (name.base.empty() && name.ext.empty()) name.base.push_back(u'_');
  return name;
}

std::string jolietIdentifier(const JolietName& name) {
  std::string bytes;
  for (char16_t c : jolietText(name)) {
    bytes.push_back(static_cast<char>(c >> 8));
    bytes.push_back(static_cast<char>(c & 0xFF));
  }
  return bytes;
}

void makeUniqueIso(std::vector<IsoName>& names, const NameRules& rules) {
  makeUnique<IsoName, std::string>(
      names, [&](const IsoName& n) { return baseLimit(n, rules); }, cutAnsi,
      [&](const IsoName& n) { return isoIdentifier(n, rules); });
}

void makeUniqueJoliet(std::vector<JolietName>& names, size_t maxChars) {
  makeUnique<JolietName, std::u16string>(
      names, [&](const JolietName& n) { return jolietBaseLimit(n, maxChars); }, cutUtf16,
      jolietText);
}

bool identifierBefore(const std::string& a, bool aFolder, const std::string& b, bool bFolder,
                      size_t unit) {
  Parts<uint16_t> pa = splitIdentifier(unitsOf(a, unit), aFolder);
  Parts<uint16_t> pb = splitIdentifier(unitsOf(b, unit), bFolder);
  // The first field that differs decides. Equal identifiers return false both ways round, which
  // the sort in buildTree needs from its comparison.
  if (int c = comparePadded(pa.name, pb.name)) return c < 0;
  if (int c = comparePadded(pa.ext, pb.ext)) return c < 0;
  if (int c = comparePadded(pa.version, pb.version)) return c > 0;  // highest version first
  return false;
}

}  // namespace keldan::iso
