// Parsing of mkisofs's command line (see mkisofs_args.h).
#include "tools/mkisofs/mkisofs_args.h"

#include <cstdlib>
#include <utility>

#include "tools/common/option_words.h"

namespace keldan::tools {
namespace {

// Turns the argument list into a MkisofsRequest or an error text. A Parser takes the words one at
// a time: path specs are set aside, while options are tried against the flag table, then the boot
// options, then the options with a value, and last the glued forms. Boot options gather in one
// open entry, which is closed at -eltorito-alt-boot and once more at the end. Checks that need the
// whole command line wait for finish().
const std::pair<const char*, bool MkisofsRequest::*> kFlags[] = {
    {"v", &MkisofsRequest::verbose},
    {"quiet", &MkisofsRequest::quiet},
    {"l", &MkisofsRequest::allow31},
    {"J", &MkisofsRequest::joliet},
    {"joliet-long", &MkisofsRequest::jolietLong},
    {"N", &MkisofsRequest::omitVersion},
    {"omit-version-number", &MkisofsRequest::omitVersion},
    {"d", &MkisofsRequest::omitPeriod},
    {"omit-period", &MkisofsRequest::omitPeriod},
    {"relaxed-filenames", &MkisofsRequest::relaxed},
    {"allow-lowercase", &MkisofsRequest::lowerCase},
    {"allow-multidot", &MkisofsRequest::multiDot},
    {"graft-points", &MkisofsRequest::graftPoints},
};

// Each of these takes the next argument whole, even one that starts with '-'. A name added here
// also needs a branch in Parser::value(), which otherwise accepts the text and drops it.
const char* const kValueOptions[] = {"o",    "V",      "iso-level",      "b",
                                     "c",    "e",      "boot-load-size", "eltorito-platform",
                                     "hide", "hidden", "hide-joliet"};

const char kUsage[] =
    "Usage: mkisofs [options] file...\nUse mkisofs -help\nto get a list of valid options.\n";

std::string usageError(const std::string& first) { return "mkisofs: " + first + "\n" + kUsage; }

// Base 0 lets strtol read "0x10" as 16 and "010" as 8. On failure `out` keeps its old value.
bool parseNumber(const std::string& text, int low, int high, int& out) {
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 0);
  if (text.empty() || *end != '\0' || value < low || value > high) return false;
  out = static_cast<int>(value);
  return true;
}

// Splits "image=host" at the first '=' not preceded by '\'; "\=" and "\\" lose the backslash.
PathSpec graftOf(const std::string& word) {
  // For example "a\=b=c=d" gives the image path "a=b" and the host path "c=d": after the first
  // plain '=' later ones are ordinary characters.
  PathSpec input;
  std::string* part = &input.imagePath;
  bool graft = false;
  for (size_t i = 0; i < word.size(); ++i) {
    char c = word[i];
    if (c == '\\' && i + 1 < word.size() && (word[i + 1] == '=' || word[i + 1] == '\\')) {
      *part += word[++i];
    } else if (c == '=' && !graft) {
      graft = true;
      part = &input.hostPath;
    } else {
      *part += c;
    }
  }
  // Without a separator the whole word was gathered in imagePath, so it is really the host path,
  // with its escapes already removed.
  if (!graft) return PathSpec{"", input.imagePath};
  return input;
}

class Parser {
 public:
  bool word(const std::vector<std::string>& args, size_t& i);
  bool finish();
  MkisofsArgs result;

 private:
  bool value(const std::string& name, const std::string& text);
  bool bootOption(const std::string& name);
  // An entry without an image is dropped together with its other settings. The reset keeps a load
  // size or platform from leaking into the next entry.
  void closeEntry() {
    if (!current_.image.empty()) result.request.boot.push_back(current_);
    current_ = MkisofsBoot();
  }
  bool fail(const std::string& message) {
    result.error = message;
    return false;
  }

  MkisofsBoot current_;
  std::vector<std::string> positional_;
};

// False here means "not a boot option" rather than an error; word() then tries the remaining
// kinds.
bool Parser::bootOption(const std::string& name) {
  if (name == "no-emul-boot")
    current_.noEmulation = true;
  else if (name == "boot-info-table")
    current_.infoTable = true;
  else if (name == "eltorito-alt-boot")
    closeEntry();
  else if (name == "D" || name == "disable-deep-relocation")
    return true;  // never relocated
  else
    return false;
  return true;
}

// The numeric options parse inside their conditions: a good number makes the condition false, no
// later name matches, and control reaches the final return.
bool Parser::value(const std::string& name, const std::string& text) {
  MkisofsRequest& r = result.request;
  if (name == "o")
    r.output = text;
  else if (name == "V")
    r.volumeId = text;
  else if (name == "c")
    r.catalog = text;
  else if (name == "hide")
    r.hide.push_back(text);
  else if (name == "hidden")
    r.hidden.push_back(text);
  else if (name == "hide-joliet")
    r.hideJoliet.push_back(text);
  else if (name == "iso-level" && !parseNumber(text, 1, 4, r.isoLevel))
    return fail("mkisofs: Illegal iso-level " + text + " (1 to 4)\n");
  else if (name == "boot-load-size" && !parseNumber(text, 1, 65535, current_.loadSectors))
    return fail("mkisofs: Illegal boot load size " + text + "\n");
  else if (name == "eltorito-platform" && (current_.platform = platformId(text)) < 0)
    return fail("mkisofs: Illegal El Torito platform " + text + "\n");
  else if (name == "b" || name == "e") {
    // -b and -e share one image field, so "-b x -e y" is refused, while "-b x -eltorito-alt-boot
    // -e y" makes two entries.
    if (!current_.image.empty())
      return fail("mkisofs: a second boot image needs -eltorito-alt-boot before it\n");
    current_.image = text;
    current_.efi = name == "e";
  }
  return true;
}

bool Parser::word(const std::vector<std::string>& args, size_t& i) {
  const std::string& w = args[i];
  // An empty word and a lone "-" count as path specs.
  if (w.size() < 2 || w[0] != '-') {
    positional_.push_back(w);
    return true;
  }
  std::string name = w.substr(w.size() > 2 && w[1] == '-' ? 2 : 1);
  for (const auto& [flag, member] : kFlags) {
    if (name == flag) {
      result.request.*member = true;
      return true;
    }
  }
  // A false result has set no error yet, so the search goes on.
  if (bootOption(name)) return true;
  for (const char* option : kValueOptions) {
    if (name != option) continue;
    if (i + 1 >= args.size()) return fail(usageError("option '" + w + "' requires an argument"));
    return value(name, args[++i]);
  }
  // Glued values come last so that whole names win: "-omit-period" must not become -o with
  // "mit-period". Words with two dashes are left out.
  for (const char* glued : {"o", "V", "b", "c", "e"}) {
    if (name.size() > 1 && name[0] == glued[0] && w[1] != '-') return value(glued, name.substr(1));
  }
  return fail(usageError("unrecognized option '" + w + "'"));
}

bool Parser::finish() {
  // The last entry has no -eltorito-alt-boot after it, so it must be closed before the check below
  // reads r.boot.
  closeEntry();
  MkisofsRequest& r = result.request;
  // Splitting waits until here because -graft-points may follow the path specs it applies to.
  for (const std::string& p : positional_)
    r.paths.push_back(r.graftPoints ? graftOf(p) : PathSpec{"", p});
  for (const MkisofsBoot& b : r.boot) {
    if (!b.noEmulation && !b.efi)
      return fail("mkisofs: only no-emulation boot images are supported: add -no-emul-boot for " +
                  b.image + "\n");
  }
  if (r.paths.empty()) return fail(usageError("Missing pathspec."));
  if (r.output.empty())
    return fail("mkisofs: no output file given (-o); standard output is not supported\n");
  return true;
}

}  // namespace

int platformId(const std::string& text) {
  if (equalsIgnoreCase(text, "x86")) return 0x00;
  if (equalsIgnoreCase(text, "PPC")) return 0x01;
  if (equalsIgnoreCase(text, "Mac")) return 0x02;
  if (equalsIgnoreCase(text, "efi")) return 0xEF;
  int value = -1;
  return parseNumber(text, 0, 255, value) ? value : -1;
}

// The index goes to word() by reference so that an option can consume its value. On failure `ok`
// stays false and the result carries the message.
MkisofsArgs parseMkisofsArgs(const std::vector<std::string>& args) {
  Parser parser;
  for (size_t i = 0; i < args.size(); ++i) {
    if (!parser.word(args, i)) return parser.result;
  }
  parser.result.ok = parser.finish();
  return parser.result;
}

}  // namespace keldan::tools
