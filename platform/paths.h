// Windows-form path strings on the host machine.
//
// The core keeps every path as the Windows program would ("Z:\srv\pekit\MYCD\AXPE\03PE.WIM"),
// because those strings appear in command lines, messages and script lines. This service maps
// them to the host and back, finds the program's own location and gives the short form.
// It does not touch file contents; see files.h for that.
#pragma once
#include <string>

namespace keldan::platform {

// Host path of a Windows-form path. On POSIX the host root is drive Z: ("Z:\a\b" is "/a/b"),
// both "\" and "/" separate, "." and ".." are folded lexically, and each component is looked up
// exactly first and then ignoring ASCII case; components that do not exist keep the caller's
// spelling. A relative path is taken against the current folder. A path already in host form
// ("/a/b") is accepted as it is (and resolved the same way). Another drive letter gives "".
std::string hostPath(const std::string& path);

// Windows form of a host path: "/a/b" gives "Z:\a\b".
std::string windowsPath(const std::string& hostPath);

// The short (8.3) form of an existing path, Windows form, keeping a trailing backslash when the
// argument has one; "" when the path does not exist or its short form would break the fixed
// command lines (a blank, '"', a control character, '%', '^', '&', '|', '<', '>'). Linux has no
// 8.3 names: the short form is the path itself. On Windows it is the system's; a volume that keeps
// no 8.3 names (exFAT, NTFS with their creation turned off) gives the long form back, so a folder
// with a blank in its name then has no usable short form either.
std::string shortPathName(const std::string& path);

// The path with every component that exists spelled as on the disk, the rest as given: the
// components found ignoring letter case take the entry's own spelling ("Z:\w\bootpart.sys" gives
// "Z:\W\BOOTPART.SYS"); on Windows a short (8.3) alias stays as given. What must later recreate an
// entry under its own name (the restore journal) keeps this form.
std::string spelledOnDisk(const std::string& path);

// True when the system can name the path: POSIX: its host form is shorter than PATH_MAX bytes;
// Windows: it has fewer than 32767 UTF-16 units and no name longer than 255 (the file calls here
// use the long-path form where a path needs it).
bool fitsPathLimit(const std::string& path);

// The long form (the path as the user sees it), Windows form; "" when it does not exist.
std::string longPathName(const std::string& path);

// Full path of the running executable, Windows form.
std::string executablePath();

// The Windows folder (GetWindowsDirectory), upper-cased; "" on a host that has none.
std::string windowsFolder();

// The process's current folder, Windows form, without a trailing backslash.
std::string currentFolder();
bool setCurrentFolder(const std::string& path);

}  // namespace keldan::platform
