// Files and folders addressed by Windows-form paths (see paths.h).
//
// High-level operations with the Windows semantics the program relies on: the shell move, the
// plain move that never replaces, copy without overwrite, attributes, whole-tree size and removal.
// Every call reports success as a value and never throws, and takes paths of any length. On
// Windows a call that meets an entry another program holds for a moment (a sharing violation,
// access denied on what is not read-only) tries again for up to about five seconds; a failure
// other than the call's expected answer (nothing there, the target already there, a folder not
// empty) is also written to the failure log (failure_log.h) with the path and the reason.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace keldan::platform {

// Attribute bits, as Windows numbers them.
constexpr uint32_t kAttrReadOnly = 0x1;
constexpr uint32_t kAttrHidden = 0x2;
constexpr uint32_t kAttrSystem = 0x4;
constexpr uint32_t kAttrNormal = 0x80;

bool fileExists(const std::string& path);    // a file; a folder does not count
bool folderExists(const std::string& path);  // a folder; a file does not count
bool pathExists(const std::string& path);    // either

bool deleteFile(const std::string& path);  // a file only; fails on a read-only file, as on Windows
bool createFolders(
    const std::string& path);  // with all missing parents; true when it exists afterwards
bool removeFolderTree(const std::string& path);  // the folder and everything below; true when gone
// RemoveDirectory: removes a folder only when it is empty; false otherwise or when it is missing.
bool removeEmptyFolder(const std::string& path);

// The names of the entries (files and folders) directly in a folder, in no particular order;
// empty for a missing folder.
std::vector<std::string> folderEntries(const std::string& path);

// CopyFile with "fail if exists": false when the target exists or the copy fails.
bool copyFileNoOverwrite(const std::string& source, const std::string& target);

// MoveFile: renames a file or folder; never replaces an existing target.
bool moveFilePlain(const std::string& source, const std::string& target);

// The shell's move operation (SHFileOperation, FO_MOVE, silent, no confirmations): 0 on success,
// non-zero otherwise. The source must exist. When the target names an existing folder the source
// moves into it under its own name, and a folder arriving on a same-named folder merges into it,
// replacing files. Otherwise the target (with or without a trailing "\") is the new full name and
// missing parent folders are created. Within one file system this is a rename; across file
// systems a copy followed by a delete. No length limit.
int shellMoveOperation(const std::string& source, const std::string& target);

// Whole contents of a file as bytes; false when it cannot be read.
bool readFileBytes(const std::string& path, std::string& bytes);
// At most `count` bytes from the start of a file; false when it cannot be read.
bool readFileHead(const std::string& path, size_t count, std::string& bytes);
// Creates or replaces a file with the bytes; `executable` marks a program on hosts that need it.
// The bytes go to path + kPendingWriteSuffix first, reach the disk, and that file is then renamed
// over the path: a file is never half written, whatever stops the program. The hidden and system
// attributes of a replaced file are kept.
bool writeFileBytes(const std::string& path, const std::string& bytes, bool executable = false);
inline constexpr char kPendingWriteSuffix[] = ".~new";

// Appends the bytes to a file (created when missing) and flushes them to the disk before it
// returns: true only when they are there.
bool appendFileDurable(const std::string& path, const std::string& bytes);
// Appends the bytes to a file (created when missing) without waiting for the disk: a program that
// is killed leaves them written, a machine that stops may not (syncFileToDisk).
bool appendFileBytes(const std::string& path, const std::string& bytes);
// Flushes what was written to a file to the disk; true when it is there.
bool syncFileToDisk(const std::string& path);

// Attributes: read-only maps to the write bits; hidden and system live in the extended attribute
// user.DOSATTRIB where the file system supports it. getAttributes gives 0 for a missing path.
uint32_t getAttributes(const std::string& path);
bool setAttributes(const std::string& path, uint32_t attributes);

// Total size in bytes of all files below a folder, at any depth (0 for a missing folder).
uint64_t folderTreeSize(const std::string& path);

}  // namespace keldan::platform
