// The console on POSIX (file descriptors) and on Windows (console handles and the C runtime's
// descriptors). The program's own standard error is kept as a private duplicate, so that the
// tools' output can take over descriptors 1 and 2 for every child. On Windows text reaches a
// console through the wide console calls (the console keeps its code page; code page 65001
// misbehaves in the Windows 7 console), and a file or pipe gets the UTF-8 bytes.
#include "frontend/headless/console.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "platform/win32/utf16.h"
#else
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace keldan {

namespace {

#ifdef _WIN32

HANDLE g_err = INVALID_HANDLE_VALUE;

bool isConsole(DWORD which) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

HANDLE ownError() {
  if (g_err == INVALID_HANDLE_VALUE) g_err = GetStdHandle(STD_ERROR_HANDLE);
  return g_err;
}

bool takeOver(HANDLE file) {
  std::cout.flush();
  std::cerr.flush();
  HANDLE own = INVALID_HANDLE_VALUE;
  DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_ERROR_HANDLE), GetCurrentProcess(), &own, 0,
                  FALSE, DUPLICATE_SAME_ACCESS);
  g_err = own;
  SetStdHandle(STD_OUTPUT_HANDLE, file);
  SetStdHandle(STD_ERROR_HANDLE, file);
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_APPEND);
  if (fd >= 0) {
    _dup2(fd, 1);
    _dup2(fd, 2);
  }
  return true;
}

HANDLE openInheritable(const std::wstring& name, DWORD disposition) {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  return CreateFileW(name.c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, disposition, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

}  // namespace

bool stdinIsTerminal() { return isConsole(STD_INPUT_HANDLE); }
// The program's own standard error, which the log's take-over keeps (the standard handle then
// names the log file).
bool stderrIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(ownError(), &mode) != 0;
}

bool enableConsoleEscapes() {
  constexpr DWORD kVirtualTerminal = 0x0004;  // ENABLE_VIRTUAL_TERMINAL_PROCESSING
  HANDLE h = ownError();
  DWORD mode = 0;
  if (!GetConsoleMode(h, &mode)) return false;
  return SetConsoleMode(h, mode | kVirtualTerminal) != 0;
}

void writeConsole(const std::string& text) {
  HANDLE h = ownError();
  DWORD mode = 0, done = 0;
  if (GetConsoleMode(h, &mode)) {
    const std::wstring w = platform::toWide(text);
    WriteConsoleW(h, w.data(), static_cast<DWORD>(w.size()), &done, nullptr);
    return;
  }
  WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
}

// A line typed into the console, through the wide call; nothing at the end of input.
static std::optional<std::string> readWideConsoleLine(HANDLE in) {
  std::wstring line;
  wchar_t c;
  DWORD n = 0;
  while (ReadConsoleW(in, &c, 1, &n, nullptr) && n == 1) {
    if (c == L'\n') break;
    line += c;
  }
  if (n == 0 && line.empty()) return std::nullopt;
  if (!line.empty() && line.back() == L'\r') line.pop_back();
  return platform::fromWide(line);
}

int terminalColumns() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(ownError(), &info)) return 0;
  return info.srWindow.Right - info.srWindow.Left + 1;
}

bool sendToolOutputTo(const std::string& file, std::string& error) {
  // Opened for appending, so that the writes of the tools and of the log never overwrite each
  // other.
  HANDLE h = openInheritable(platform::toWide(file), OPEN_ALWAYS);
  if (h == INVALID_HANDLE_VALUE) {
    char text[256] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   GetLastError(), 0, text, sizeof text, nullptr);
    error = "cannot write the log file " + file + ": " + text;
    while (!error.empty() && (error.back() == '\n' || error.back() == '\r')) error.pop_back();
    return false;
  }
  return takeOver(h);
}

bool dropToolOutput() {
  HANDLE h = openInheritable(L"NUL", OPEN_EXISTING);
  return h != INVALID_HANDLE_VALUE && takeOver(h);
}

#else

int g_err = STDERR_FILENO;

std::string reasonOf(int err) { return std::generic_category().message(err); }

bool takeOver(int fd) {
  std::cout.flush();
  std::cerr.flush();
  const int own = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (own < 0 || ::dup2(fd, STDOUT_FILENO) < 0 || ::dup2(fd, STDERR_FILENO) < 0) {
    ::close(fd);
    return false;
  }
  ::close(fd);
  g_err = own;
  return true;
}

}  // namespace

bool stdinIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }
bool stderrIsTerminal() { return ::isatty(g_err) == 1; }
bool enableConsoleEscapes() { return stderrIsTerminal(); }

void writeConsole(const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(g_err, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

int terminalColumns() {
  struct winsize size {};
  if (::ioctl(g_err, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

bool sendToolOutputTo(const std::string& file, std::string& error) {
  // Appending: the writes of the tools (a detached child's too) and of the log never overwrite
  // each other.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot write the log file " + file + ": " + reasonOf(errno);
    return false;
  }
  if (takeOver(fd)) return true;
  error = "cannot write the log file " + file + ": " + reasonOf(errno);
  return false;
}

bool dropToolOutput() {
  const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  return fd >= 0 && takeOver(fd);
}

#endif

std::optional<std::string> readConsoleLine() {
#ifdef _WIN32
  if (stdinIsTerminal()) return readWideConsoleLine(GetStdHandle(STD_INPUT_HANDLE));
#endif
  std::string line;
  if (!std::getline(std::cin, line)) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace keldan
