// What the file system says of a file, for its key (file_keys.h), and whether a file system keeps
// change times a capture can trust: only the native Linux file systems, whose kernel sets the
// change time on every change and which no program can set back (FAT, exFAT, NTFS drivers and
// network file systems are not among them: their change times are not kept that way or come from
// another machine's clock).
#pragma once
#include <string>

#include "tools/imagex/file_keys.h"

namespace keldan::tools {

// lstat of the path (a link is not followed). False when it cannot be read.
bool identityOf(const std::string& hostPath, FileIdentity& identity);

// Whether the file system holding the folder keeps trustworthy change times.
bool keepsChangeTimes(const std::string& hostFolder);

// Nanoseconds since 1970 by the system clock.
int64_t clockNowNs();

}  // namespace keldan::tools
