// Parsing of imagex's capture command line (see capture_args.h).
#include "tools/imagex/capture_args.h"

#include "tools/common/option_words.h"

namespace keldan::tools {
namespace {

// Turns the words of a capture command into a CaptureRequest, or into a one-line error at the
// first problem found. Options may stand anywhere after the operation word; the other words are
// gathered in order and given their meaning by position once the loop is done. Compression words
// are matched here without regard to case, and an unknown word leaves the output untouched.
bool parseCompression(const std::string& word, WimCompression& out) {
  if (equalsIgnoreCase(word, "maximum")) {
    out = WimCompression::Maximum;
  } else if (equalsIgnoreCase(word, "fast")) {
    out = WimCompression::Fast;
  } else if (equalsIgnoreCase(word, "none")) {
    out = WimCompression::None;
  } else {
    return false;
  }
  return true;
}

// ok keeps its default of false, which marks the result as failed.
CaptureArgs failure(const std::string& error) {
  CaptureArgs result;
  result.error = error;
  return result;
}

}  // namespace

CaptureArgs parseCaptureArgs(const std::vector<std::string>& args) {
  if (args.empty())
    return failure("usage: imagex /capture SRC WIM \"NAME\" [/boot] [/compress maximum|fast|none]");
  if (!equalsIgnoreCase(args[0], "/capture"))
    return failure("unsupported operation " + args[0] + " (only /capture)");

  CaptureArgs result;
  std::vector<std::string> positional;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (equalsIgnoreCase(word, "/boot")) {
      result.request.boot = true;
    } else if (equalsIgnoreCase(word, "/compress")) {
      if (i + 1 >= args.size()) return failure("/compress needs maximum, fast or none");
      // The increment consumes the value, so the loop does not take it for a positional word, and
      // the message below names that value.
      if (!parseCompression(args[++i], result.request.compression))
        return failure("unknown compression " + args[i] + " (maximum, fast or none)");
    } else if (!word.empty() && word[0] == '/') {
      // Any other word with a leading slash ends up here, so a path such as /data/src is refused
      // as an option.
      return failure("unsupported option " + word);
    } else {
      // An empty word is kept as a positional one, which is why the image name is checked for
      // emptiness below.
      positional.push_back(word);
    }
  }
  if (positional.size() < 3)
    return failure("/capture needs a source folder, a WIM file and an image name");
  // Index 4 is the fifth positional word, the first one too many.
  if (positional.size() > 4) return failure("unexpected argument " + positional[4]);
  result.request.source = positional[0];
  result.request.wimFile = positional[1];
  result.request.name = positional[2];
  if (positional.size() == 4) result.request.description = positional[3];
  if (result.request.name.empty()) return failure("the image name is empty");
  result.ok = true;
  return result;
}

}  // namespace keldan::tools
