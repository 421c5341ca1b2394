// The command line of our cacls: "PATH [/t] [/e] [/c] [/g user:perm ...]", option words in any
// ASCII case. Without /g the object's rights are listed; with /g they are edited (/e), which is
// the only change it makes (replacing a whole list has no sound POSIX form). Parsing only.
#pragma once
#include <string>
#include <vector>

namespace keldan::tools {

// Rights as cacls names them: F full, C change (read and write), W write, R read, N none.
enum class CaclsRight { Full, Change, Write, Read, None };

struct CaclsGrant {
  std::string trustee;  // as written; only Everyone can be granted on POSIX
  CaclsRight right = CaclsRight::Full;
};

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
