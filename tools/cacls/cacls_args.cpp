// Parsing of cacls's command line (see cacls_args.h).
#include "tools/cacls/cacls_args.h"

#include "tools/common/option_words.h"

namespace keldan::tools {

bool isEveryone(const CaclsGrant& grant) { return equalsIgnoreCase(grant.trustee, "everyone"); }

bool isAccountName(const std::string& name) {
  if (name.empty() || name[0] == '-') return false;
  for (char c : name) {
    // Explicit ranges keep the test free of the locale. A backslash or blank fails, so "HOME\bob"
    // is refused.
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == '-' || c == '.';
    if (!plain) return false;
  }
  return true;
}

namespace {

// `right` stays untouched when the letter is unknown; an empty one also fails.
bool parseRight(const std::string& letter, CaclsRight& right) {
  std::string l = lowerAscii(letter);
  if (l == "f")
    right = CaclsRight::Full;
  else if (l == "c")
    right = CaclsRight::Change;
  else if (l == "w")
    right = CaclsRight::Write;
  else if (l == "r")
    right = CaclsRight::Read;
  else if (l == "n")
    right = CaclsRight::None;
  else
    return false;
  return true;
}

bool parseGrant(const std::string& word, CaclsGrant& grant, std::string& error) {
  size_t colon = word.rfind(':');
  // The npos test must come first: npos + 1 wraps to 0, and the bare word "r" would then pass as a
  // right. "Everyone:" fails on its empty letter.
  if (colon == std::string::npos || colon == 0 ||
      !parseRight(word.substr(colon + 1), grant.right)) {
    error = "bad grant " + word + " (user:perm with perm R, W, C or F)";
    return false;
  }
  grant.trustee = word.substr(0, colon);
  if (!isEveryone(grant) && !isAccountName(grant.trustee)) {
    error = "cannot grant rights to " + grant.trustee + ": Everyone or an account name";
    return false;
  }
  return true;
}

// Returns a fresh result, so `ok` is false and the half-filled request is dropped.
CaclsArgs failure(const std::string& error) {
  CaclsArgs result;
  result.error = error;
  return result;
}

}  // namespace

CaclsArgs parseCaclsArgs(const std::vector<std::string>& args) {
  CaclsArgs result;
  CaclsRequest& request = result.request;
  // `granting` is true while words belong to /g, and another option ends it. `sawGrantOption`
  // stays set, so an empty /g is noticed at the end.
  bool granting = false;
  bool sawGrantOption = false;
  for (const std::string& word : args) {
    if (equalsIgnoreCase(word, "/t")) {
      request.recurse = true;
      granting = false;
      continue;
    }
    if (equalsIgnoreCase(word, "/e")) {
      request.edit = true;
      granting = false;
      continue;
    }
    if (equalsIgnoreCase(word, "/c")) {
      request.continueOnError = true;
      granting = false;
      continue;
    }
    if (equalsIgnoreCase(word, "/g")) {
      granting = sawGrantOption = true;
      continue;
    }
    // Tested after the known options and before the grants, so a word with a leading slash is
    // never a path or a grant.
    if (!word.empty() && word[0] == '/') return failure("unsupported option " + word);
    // After "/g Everyone:R" the word "C:\a" is read as a grant and fails; after "/g Everyone:R /e"
    // it is the path.
    if (granting) {
      CaclsGrant grant;
      if (!parseGrant(word, grant, result.error)) return result;
      request.grants.push_back(grant);
    } else if (request.path.empty()) {
      request.path = word;
    } else {
      return failure("unexpected argument " + word);
    }
  }
  if (request.path.empty()) return failure("usage: cacls PATH [/t] [/e] [/c] [/g user:perm ...]");
  if (sawGrantOption && request.grants.empty()) return failure("/g needs user:perm");
  // /e and grants must come together, so an accepted request with no grants is a listing; the
  // callers rely on that.
  if (!request.grants.empty() && !request.edit)
    return failure("replacing a whole access list is not supported; use /e to edit it");
  if (request.grants.empty() && request.edit) return failure("/e needs /g user:perm");
  result.ok = true;
  return result;
}

}  // namespace keldan::tools
