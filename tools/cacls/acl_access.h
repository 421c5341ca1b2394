// Reading and editing an object's POSIX ACLs with libacl.
//
// Reading gives the access ACL (and a folder's default ACL) as the model of acl_model.h; a file
// system without ACL support reads as its mode bits. Granting Everyone sets the "other" entry
// of the access ACL and, on a folder, of its default ACL, which is created from the access ACL
// when the folder has none, so that new files and folders inherit the same rights. Granting an
// account gives it what it needs over the object and nothing to anyone else (account_grant.h):
// nothing when it already holds that, the owner's bits when it owns the object, else a named
// entry of the access ACL; no default ACL is made (what the account creates is its own).
// A symbolic link is never followed: it is left as it is, and its target is never reached.
#pragma once
#include <string>

#include "tools/cacls/account_grant.h"
#include "tools/cacls/acl_model.h"

namespace keldan::tools {

bool readObjectAcl(const std::string& hostPath, ObjectAcl& acl, std::string& error);
bool grantEveryone(const std::string& hostPath, unsigned perms, std::string& error);
bool grantAccount(const std::string& hostPath, const Account& who, unsigned granted,
                  std::string& error);

}  // namespace keldan::tools
