// Scratch folders and tool runs for the tool tests (see tool_fixture.h).
#include "tests/tools/tool_fixture.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/paths.h"

namespace keldan::tools::test {

namespace fs = std::filesystem;

// Gives the tool tests their surroundings: temporary folders, child processes with captured
// output, and repeatable file contents. A ScratchDir creates its folder when constructed and
// removes it with everything inside when destroyed, so paths taken from it are good only while it
// lives. runTool uses one of its own for the child's output and reads that back through readFile
// before the folder goes.
ScratchDir::ScratchDir() {
  std::string pattern = (fs::temp_directory_path() / "keldan-tools-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so it needs a writable buffer that ends in a zero
  // byte.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  path_ = mkdtemp(name.data());
}

ScratchDir::~ScratchDir() {
  // Passing an error code keeps remove_all from reporting failure by an exception, which must not
  // leave a destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::string ScratchDir::win(const std::string& relative) const {
  return platform::windowsPath(host(relative));
}

std::string ScratchDir::write(const std::string& relative, const std::string& bytes) const {
  std::string target = host(relative);
  fs::create_directories(fs::path(target).parent_path());
  // The temporary stream closes at the end of this statement, so the bytes are written out before
  // the path is returned.
  std::ofstream(target, std::ios::binary) << bytes;
  return target;
}

std::string ScratchDir::mkdir(const std::string& relative) const {
  fs::create_directories(host(relative));
  return host(relative);
}

std::vector<std::string> ScratchDir::list(const std::string& relative) const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(host(relative)))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

ToolRun runTool(const std::string& program, const std::vector<std::string>& args,
                const std::string& workDir, const ToolEnvironment& environment) {
  // Separate from workDir, so the captured files never appear in a listing of the tool's own
  // folder. Files also let the parent wait first and read later, where a full pipe would block the
  // child.
  ScratchDir capture;
  std::string outPath = capture.host("out"), errPath = capture.host("err");
  pid_t pid = fork();
  if (pid == 0) {
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(err, 2);
    // From here on relative names, the program's included, are resolved in workDir. The child
    // leaves through _exit so that it does not run the test process's exit handlers or flush its
    // copied buffers.
    if (chdir(workDir.c_str()) != 0) _exit(126);
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  ToolRun run;
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal has no exit code and gives -1; 126 means the folder could not be
  // entered and 127 that the program did not start.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = readFile(outPath);
  run.err = readFile(errPath);
  return run;
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string readFile(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The same size and seed give the same bytes, and a shorter size gives the start of a longer one.
std::string sampleBytes(size_t size, uint32_t seed) {
  static const char kWords[] = "system32 drivers kernel32 ntdll setup wim boot loader ";
  std::string bytes;
  bytes.reserve(size);
  uint32_t state = seed * 2654435761u + 1;
  while (bytes.size() < size) {
    state = state * 1664525u + 1013904223u;
    // The top four bits choose: 10 of their 16 values give a noise byte, the other 6 a letter from
    // kWords, whose closing zero byte is left out.
    if ((state >> 28) < 10) {
      bytes.push_back(static_cast<char>(state >> 16));
    } else {
      bytes.push_back(kWords[(state >> 8) % (sizeof(kWords) - 1)]);
    }
  }
  return bytes;
}

}  // namespace keldan::tools::test
