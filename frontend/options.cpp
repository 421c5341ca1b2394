// Parsing of keldan's command line and the target words.
#include "frontend/options.h"

#include "support/build_target.h"

namespace keldan {

const char* const kUsage =
    "usage: keldan --headless [--target bootmgr|grub4dos|setupldr|disk|ud|exit] "
    "[--answers y,n,...] [--transcript FILE]";

namespace {

bool parseAnswers(const std::string& list, std::vector<bool>& answers) {
  answers.clear();
  if (list.empty()) return true;
  size_t start = 0;
  while (true) {
    const size_t comma = list.find(',', start);
    const std::string word =
        list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (word == "y" || word == "Y")
      answers.push_back(true);
    else if (word == "n" || word == "N")
      answers.push_back(false);
    else
      return false;
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

}  // namespace

Options parseOptions(const std::vector<std::string>& args) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--headless") {
      o.headless = true;
      continue;
    }
    if (a != "--target" && a != "--answers" && a != "--transcript") {
      o.error = "unknown argument: " + a;
      return o;
    }
    if (i + 1 >= args.size()) {
      o.error = a + " needs a value";
      return o;
    }
    const std::string& value = args[++i];
    if (a == "--target") {
      if (targetOfWord(value) == BuildTarget::None) {
        o.error = "unknown target: " + value;
        return o;
      }
      o.target = value;
    } else if (a == "--answers") {
      if (!parseAnswers(value, o.answers)) {
        o.error = "answers must be y or n separated by commas: " + value;
        return o;
      }
    } else {
      o.transcriptFile = value;
    }
  }
  return o;
}

}  // namespace keldan
