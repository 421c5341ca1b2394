// The command line of our cacls: "PATH [/t] [/e] [/c] [/g user:perm ...]", option words in any
// ASCII case. Without /g the object's rights are listed; with /g they are edited (/e), which is
// the only change it makes (replacing a whole list has no sound POSIX form). A grant names
// Everyone or an account; the Windows program grants Everyone only. Parsing only.
#pragma once
#include <string>
#include <vector>

namespace keldan::tools {

// Rights as cacls names them: F full, C change (read and write), W write, R read, N none.
enum class CaclsRight { Full, Change, Write, Read, None };

struct CaclsGrant {
  std::string trustee;  // as written: Everyone, or an account (a POSIX user name or number)
  CaclsRight right = CaclsRight::Full;
};

// True for the trustee Everyone (any ASCII case).
bool isEveryone(const CaclsGrant& grant);
// True for a plain account name: letters, digits, "_", "-" and "." (not first a "-"), as POSIX
// user names and user numbers are written.
bool isAccountName(const std::string& name);

struct CaclsRequest {
  std::string path;                // Windows form
  bool recurse = false;            // /t
  bool edit = false;               // /e
  bool continueOnError = false;    // /c
  std::vector<CaclsGrant> grants;  // /g
};

struct CaclsArgs {
  bool ok = false;
  std::string error;
  CaclsRequest request;
};

CaclsArgs parseCaclsArgs(const std::vector<std::string>& args);

}  // namespace keldan::tools
