// isoinfo, 7-Zip and xorriso as readers of an image (see iso_readers.h).
#include "tests/tools/iso_readers.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/tools/tool_fixture.h"

namespace keldan::tools::test {
namespace {

// Runs outside tools on an image and turns their printed output into one common form, so that a
// test can compare what different readers see. seenTree picks a parser that maps full paths to
// entries, and differingFiles returns the paths whose contents do not match the host files. A tool
// that fails gives an empty tree. Scripts run through /bin/sh with paths passed as positional
// parameters after the "sh" that fills $0, so blanks and quotes in a path need no escaping.
ToolRun shell(const std::string& script, const std::vector<std::string>& args) {
  std::vector<std::string> all = {"-c", script, "sh"};
  all.insert(all.end(), args.begin(), args.end());
  return runTool("/bin/sh", all);
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// isoinfo -l: "Directory listing of /A/" headers, then one line per record with the size in
// the fifth column, "[ LBA flags]" and two blanks before the name.
SeenTree isoinfoTree(const std::string& image, bool joliet) {
  SeenTree tree;
  ToolRun run = shell(joliet ? "isoinfo -J -l -i \"$1\"" : "isoinfo -l -i \"$1\"", {image});
  if (run.exitCode != 0) return tree;
  std::string folder;
  for (const std::string& line : lines(run.out)) {
    if (line.rfind("Directory listing of ", 0) == 0) {
      // The prefix is 21 characters long. The folder keeps its closing slash, so the name can be
      // appended directly.
      folder = line.substr(21);
      continue;
    }
    size_t bracket = line.find('[');
    if (line.size() < 2 || (line[0] != '-' && line[0] != 'd') || bracket == std::string::npos)
      continue;
    // "[ LBA FLAGS]  name": isoinfo prints the multi-extent flag as "FFFF", without the "]".
    std::istringstream extent(line.substr(bracket + 1));
    uint32_t lba = 0;
    std::string flags;
    // For "[ 1234 00]  A.TXT;1" this reads 1234 and "00]", and the rest of the line is the name
    // with its leading blanks. Stripping "]" as well as blanks below covers both ways the flags
    // are printed.
    extent >> lba >> flags;
    std::string name;
    std::getline(extent, name);
    name.erase(0, name.find_first_not_of("] "));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name == "." || name == "..") continue;
    size_t semicolon = name.rfind(";1");
    // The version is cut only at the very end of the name, so "A;10" stays whole.
    if (semicolon != std::string::npos && semicolon + 2 == name.size()) name.resize(semicolon);
    SeenEntry entry;
    entry.folder = line[0] == 'd';
    // Skips the ten characters of type and permissions, leaving the numeric columns.
    std::istringstream fields(line.substr(10));
    std::string links, uid, gid;
    fields >> links >> uid >> gid >> entry.size;
    entry.lba = lba;
    std::string path = folder + name;
    auto earlier = tree.find(path);
    if (earlier != tree.end() && !entry.folder) {
      // A further extent of a multi-extent file: it must follow the earlier ones directly.
      SeenEntry& whole = earlier->second;
      // An extent of 4096 bytes at block 100 must be followed by one at block 102, and only the
      // last extent may end inside a sector. A gap sets the size to UINT64_MAX, which no host file
      // matches; as that value is not a multiple of 2048, later extents cannot undo the mark.
      bool follows = whole.size % 2048 == 0 && whole.lba + whole.size / 2048 == lba;
      whole.size = follows ? whole.size + entry.size : UINT64_MAX;
      continue;
    }
    tree[path] = entry;
  }
  return tree;
}

SeenTree sevenZipTree(const std::string& image) {
  SeenTree tree;
  ToolRun run = shell("LC_ALL=C.UTF-8 7z l -slt \"$1\"", {image});
  if (run.exitCode != 0) return tree;
  std::string path;
  SeenEntry entry;
  bool inList = false;
  for (const std::string& line : lines(run.out)) {
    // The lines before the dashes describe the archive itself, including a "Path = " of its own,
    // which must not become an entry.
    if (line.rfind("----------", 0) == 0) inList = true;
    if (!inList) continue;
    if (line.rfind("Path = ", 0) == 0) {
      path = "/" + line.substr(7);
      entry = SeenEntry();
    } else if (line.rfind("Size = ", 0) == 0 && line.size() > 7) {
      // The length check keeps an empty size away from stoull, which would throw.
      entry.size = std::stoull(line.substr(7));
    } else if (line.rfind("Folder = ", 0) == 0) {
      entry.folder = line.substr(9) == "+";
    } else if (line.empty() && !path.empty()) {
      // A blank line ends each block, and only then is the entry complete enough to store.
      // "[BOOT]" is a folder 7-Zip makes up for boot images, not part of the directory tree.
      if (path.rfind("/[BOOT]", 0) != 0) tree[path] = entry;
      path.clear();
    }
  }
  return tree;
}

// "-r-xr-xr-x 1 0 0 SIZE Mon D YYYY '/path'" lines of -exec lsdl.
SeenTree xorrisoTree(const std::string& image) {
  SeenTree tree;
  ToolRun run = shell("xorriso -indev \"$1\" -find / -exec lsdl 2>/dev/null", {image});
  if (run.exitCode != 0) return tree;
  for (const std::string& line : lines(run.out)) {
    size_t quote = line.find('\'');
    if (quote == std::string::npos || line.size() < quote + 2) continue;
    // Takes what lies between the first quote and the last character of the line, which is the
    // closing quote. The block number keeps its default, as these lines do not show one.
    std::string path = line.substr(quote + 1, line.size() - quote - 2);
    if (path == "/") continue;
    SeenEntry entry;
    entry.folder = line[0] == 'd';
    std::istringstream fields(line.substr(10));
    std::string links, uid, gid;
    fields >> links >> uid >> gid >> entry.size;
    tree[path] = entry;
  }
  return tree;
}

// Two lines per file, image path and then host path, as the shell loop in sevenZipStreamed reads
// them. Neither path may contain a line break.
std::string listFile(const std::vector<std::pair<std::string, std::string>>& files) {
  std::string list;
  for (const auto& [iso, hostPath] : files) list += iso + "\n" + hostPath + "\n";
  return list;
}

// 64 MiB. Files above this are piped from 7-Zip straight into cmp instead of being unpacked to
// disk; a file of exactly this size still counts as small.
constexpr uint64_t kLargeFile = 64ull << 20;

uint64_t fileSize(const std::string& path) {
  std::error_code ec;
  uint64_t size = std::filesystem::file_size(path, ec);
  return ec ? 0 : size;
}

bool sameBytes(const std::string& hostPath, const std::string& image, uint64_t offset,
               uint64_t size) {
  std::ifstream a(hostPath, std::ios::binary), b(image, std::ios::binary);
  b.seekg(static_cast<std::streamoff>(offset));
  std::vector<char> x(1 << 16), y(1 << 16);
  for (uint64_t left = size; left > 0;) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(left, x.size()));
    // Comparing whole buffers works even for a short last block: what lies beyond n is left from
    // the previous round, which was equal, or is still the initial zeros.
    if (!a.read(x.data(), n) || !b.read(y.data(), n) || x != y) return false;
    left -= n;
  }
  // The host file must end here too, or it is longer than size. The image is not checked this way,
  // since other data may follow the extent.
  return a.peek() == std::ifstream::traits_type::eof();
}

// Files by the extents isoinfo lists: the image's bytes there against the host file. (isoinfo's
// own -x gives only the last extent of a multi-extent file.)
std::vector<std::string> isoinfoFiles(
    Reader reader, const std::string& image,
    const std::vector<std::pair<std::string, std::string>>& files) {
  SeenTree tree = isoinfoTree(image, reader == Reader::IsoinfoJoliet);
  std::vector<std::string> differing;
  for (const auto& [iso, hostPath] : files) {
    auto it = tree.find(iso);
    // The size test comes first, so a tree entry marked as broken is never read. The block number
    // is widened before multiplying, because block 3,000,000 already lies past 4 GiB.
    if (it == tree.end() || it->second.folder || it->second.size != fileSize(hostPath) ||
        !sameBytes(hostPath, image, uint64_t{it->second.lba} * 2048, it->second.size))
      differing.push_back(iso);
  }
  return differing;
}

// Small files by one extraction of 7-Zip into a scratch folder (the large ones left out).
std::vector<std::string> sevenZipSmallFiles(
    const std::string& image, const std::vector<std::pair<std::string, std::string>>& files,
    const std::vector<std::pair<std::string, std::string>>& large) {
  ScratchDir out;
  std::vector<std::string> args = {
      "-c", "dir=$1 img=$2; shift 2; LC_ALL=C.UTF-8 7z x -y -o\"$dir\" \"$img\" \"$@\" >/dev/null",
      "sh", out.path(), image};
  // After the shift these switches are all that remains in "$@". 7-Zip names have no leading
  // slash, hence the substr(1).
  for (const auto& f : large) args.push_back("-x!" + f.first.substr(1));
  ToolRun run = runTool("/bin/sh", args);
  std::vector<std::string> differing;
  for (const auto& [iso, hostPath] : files) {
    std::string extracted = out.path() + iso;
    // A failed extraction counts against every file in the list, because any of them may be
    // incomplete.
    if (run.exitCode != 0 || fileSize(extracted) != fileSize(hostPath) ||
        !sameBytes(hostPath, extracted, 0, fileSize(hostPath)))
      differing.push_back(iso);
  }
  return differing;
}

// Large files streamed by 7-Zip into cmp.
std::vector<std::string> sevenZipStreamed(
    const std::string& image, const std::vector<std::pair<std::string, std::string>>& files) {
  if (files.empty()) return {};
  ScratchDir scratch;
  std::string list = scratch.write("list", listFile(files));
  std::string extract = "LC_ALL=C.UTF-8 7z x -so \"$1\" \"${p#/}\" 2>/dev/null";
  // Reads the list two lines at a time and prints the image path whenever cmp sees a difference.
  // If 7-Zip fails, its output is too short, and cmp reports that as well.
  std::string script = "while IFS= read -r p && IFS= read -r h; do { " + extract +
                       "; } | cmp -s - \"$h\" || echo \"$p\"; done < \"$2\"";
  return lines(shell(script, {image, list}).out);
}

}  // namespace

const char* readerName(Reader reader) {
  switch (reader) {
    case Reader::Isoinfo:
      return "isoinfo";
    case Reader::IsoinfoJoliet:
      return "isoinfo -J";
    case Reader::SevenZip:
      return "7-Zip";
    case Reader::Xorriso:
      return "xorriso";
  }
  return "?";
}

SeenTree seenTree(Reader reader, const std::string& image) {
  switch (reader) {
    case Reader::Isoinfo:
      return isoinfoTree(image, false);
    case Reader::IsoinfoJoliet:
      return isoinfoTree(image, true);
    case Reader::SevenZip:
      return sevenZipTree(image);
    case Reader::Xorriso:
      return xorrisoTree(image);
  }
  return SeenTree();
}

std::vector<std::string> differingFiles(
    Reader reader, const std::string& image,
    const std::vector<std::pair<std::string, std::string>>& files) {
  // The message stands in for a path, so a test that expects an empty list fails instead of
  // passing with nothing compared.
  if (reader == Reader::Xorriso) return {"xorriso compares whole trees (xorrisoDifferences)"};
  if (reader != Reader::SevenZip) return isoinfoFiles(reader, image, files);
  std::vector<std::pair<std::string, std::string>> small, large;
  for (const auto& f : files) (fileSize(f.second) > kLargeFile ? large : small).push_back(f);
  std::vector<std::string> differing = sevenZipSmallFiles(image, small, large);
  std::vector<std::string> streamed = sevenZipStreamed(image, large);
  differing.insert(differing.end(), streamed.begin(), streamed.end());
  return differing;
}

std::vector<std::string> xorrisoDifferences(const std::string& image, const std::string& hostRoot,
                                            const std::string& isoRoot) {
  ToolRun run = runTool("/usr/bin/xorriso", {"-indev", image, "-compare_r", hostRoot, isoRoot});
  std::vector<std::string> found;
  // Differences in permissions, times, owners and link counts are dropped; other lines that start
  // with "- '" or "? '" are kept, whichever output stream they came from.
  const char* ignored[] = {" : st_mode", " : st_mtime", " : st_ctime", " : st_atime",
                           " : st_uid",  " : st_gid",   " : st_nlink"};
  for (const std::string& line : lines(run.out + run.err)) {
    if (line.rfind("- '", 0) != 0 && line.rfind("? '", 0) != 0) continue;
    bool skip = false;
    for (const char* field : ignored) skip = skip || line.find(field) != std::string::npos;
    if (!skip) found.push_back(line);
  }
  // Without this entry, a run that never started would print nothing and look like a perfect
  // match.
  if (run.exitCode < 0) found.push_back("xorriso did not run");
  return found;
}

}  // namespace keldan::tools::test
