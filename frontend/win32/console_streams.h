// std::cout and std::cerr of the Windows programs: the program's UTF-8 text reaches a console
// through the wide console calls (whatever the console's code page; the program never switches it
// to 65001, which the Windows 7 console mishandles) and a file or pipe as UTF-8 bytes. The handle
// is looked up at each write, so output that a run sends elsewhere later (the log file) follows.
#pragma once
#include <iosfwd>
#include <memory>

namespace keldan {

// Puts both streams on the wide path for its lifetime and flushes them when it goes.
class ConsoleStreams {
 public:
  ConsoleStreams();
  ~ConsoleStreams();
  ConsoleStreams(const ConsoleStreams&) = delete;
  ConsoleStreams& operator=(const ConsoleStreams&) = delete;

 private:
  struct Stream;
  std::unique_ptr<Stream> out_, err_;
};

}  // namespace keldan
