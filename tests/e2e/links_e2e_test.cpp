// A workspace is untrusted input: end to end with the real keldan binary on a small demo
// workspace, each layout an attacker (or an accident) can give it. A canary tree outside the
// workspace is compared entry for entry (bytes, modes, the attribute keldan stores, link
// targets) before and after each run, and so is the workspace itself:
//   - a link among the boot files never passes the start-up attributes on to its target;
//   - a tree, or MYCD\AXPE, that is a link is refused at start-up, named;
//   - a link to a folder outside, inside a tree, is never gone through;
//   - an earlier NT6X.WIM that cannot be set aside (its folder immutable, or held as a mount
//     point holds it) stops the build before the capture, named; it is never mastered again;
//   - an immutable BOOTFIX.BIN that the chosen image must not carry stops the build, named;
//   - an entry of the CD tree the ISO writer cannot read stops the build, its path in the log;
//   - after a whole build no file of the PE trees is writable by all.
// Cases that need root powers (the immutable flag, a mount, dropping the powers of root) are
// skipped where the machine does not give them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "tests/common/demo_workspace.h"
#include "tests/common/immutable.h"
#include "tests/common/shell.h"
#include "tests/common/workspace.h"

namespace keldan {
namespace {

using testkit::shell;
using testkit::shellQuoted;
namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Every entry below a folder as it is on the disk, links not followed.
struct Entry {
  char type = '?';  // d folder, f file, l link, p pipe
  std::string bytes;
  mode_t mode = 0;
  std::string dosAttributes;  // the extended attribute the platform layer keeps
  bool operator==(const Entry& o) const {
    return type == o.type && bytes == o.bytes && mode == o.mode && dosAttributes == o.dosAttributes;
  }
};
using Tree = std::map<std::string, Entry>;

Entry entryAt(const fs::path& path) {
  Entry e;
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return e;
  e.mode = st.st_mode & 07777;
  if (S_ISLNK(st.st_mode)) {
    e.type = 'l';
    e.bytes = fs::read_symlink(path).string();
    e.mode = 0;
    return e;
  }
  char value[64] = {};
  const ssize_t n = ::lgetxattr(path.c_str(), "user.DOSATTRIB", value, sizeof value - 1);
  if (n > 0) e.dosAttributes.assign(value, static_cast<size_t>(n));
  if (S_ISDIR(st.st_mode)) {
    e.type = 'd';
  } else if (S_ISREG(st.st_mode)) {
    e.type = 'f';
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    e.bytes = bytes.str();
  } else {
    e.type = 'p';
  }
  return e;
}

Tree treeAt(const std::string& root) {
  Tree tree;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    tree[fs::relative(it->path(), root).generic_string()] = entryAt(it->path());
  return tree;
}

Strings differences(const Tree& before, const Tree& after, const Strings& keep = {}) {
  Strings out;
  auto note = [&](const std::string& line) {
    if (std::find(keep.begin(), keep.end(), line) == keep.end()) out.push_back(line);
  };
  for (const auto& [name, entry] : before) {
    auto it = after.find(name);
    if (it == after.end())
      note("missing " + name);
    else if (!(it->second == entry))
      note("changed " + name);
  }
  for (const auto& [name, entry] : after)
    if (!before.count(name)) note("added " + name);
  return out;
}

class UntrustedE2E : public ::testing::Test {
 public:  // the cases' own steps reach the fixture
  void TearDown() override {
    immutable.reset();
    for (const std::string& m : mounts) shell("umount -l " + shellQuoted(m) + " 2>/dev/null");
  }

  // The small demo workspace without the UEFI inbox (its files are placed for good), the program
  // copied in, and a canary tree outside it.
  void makeDemo() {
    demo = ws.hostPath("demo");
    ASSERT_TRUE(testkit::makeSmallDemo(KELDAN_MAKE_DEMO, demo));
    fs::copy_file(KELDAN_BINARY, demo + "/keldan");
    fs::remove_all(demo + "/8PE_EFI");
    // The start-up sets the boot files' attributes for good: a first start settles them.
    ASSERT_EQ(run("exit"), 0);
    outside = ws.mkdir("outside");
    ws.write("outside/canary.txt", "canary");
    ws.write("outside/sub/inner.bin", std::string(1000, 'c'));
    fs::permissions(outside + "/canary.txt", fs::perms(0644));
    fs::permissions(outside + "/sub/inner.bin", fs::perms(0644));
  }

  // Replaces a folder of the workspace with a link to an outside folder that holds its contents.
  void linkOut(const std::string& rel) {
    const std::string target = outside + "/linked-" + std::to_string(linked++);
    fs::rename(demo + "/" + rel, target);
    fs::create_symlink(target, demo + "/" + rel);
  }

  void snapshot() {
    workspaceBefore = treeAt(demo);
    outsideBefore = treeAt(outside);
  }

  // A run of keldan; its exit code.
  int run(const std::string& target, const std::string& prefix = "") {
    return shell("cd " + shellQuoted(demo) +
                 " && KELDAN_INSTANCE=" + testkit::uniqueInstance("keldan-untrusted") +
                 " KELDAN_SIBLING_LOG=" + shellQuoted(ws.hostPath("SIBLING.LOG")) + " " + prefix +
                 " ./keldan --headless --target " + target + " --answers y,y,y,y --transcript " +
                 shellQuoted(ws.hostPath("t.jsonl")) + " --log " + shellQuoted(ws.hostPath("log")) +
                 " >/dev/null 2>&1");
  }

  // The texts of the transcript's message and error events, in order.
  Strings reported() const {
    Strings texts;
    for (const nlohmann::json& event : testkit::transcriptEvents(ws.hostPath("t.jsonl"))) {
      const std::string kind = event.value("event", "");
      if (kind == "message" || kind == "error") texts.push_back(event.value("text", ""));
    }
    return texts;
  }

  bool scratchGone() const {
    for (int waited = 0; waited < 30000; waited += 50) {
      if (!fs::exists(demo + "/QIMPETEMP")) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // The workspace and the canary tree as they were found; `keep` lists what a run may change in
  // the workspace for good.
  void expectUnchanged(const Strings& keep = {}) {
    EXPECT_TRUE(scratchGone());
    EXPECT_EQ(differences(workspaceBefore, treeAt(demo), keep), Strings{});
    EXPECT_EQ(differences(outsideBefore, treeAt(outside)), Strings{});
  }

  testkit::TempWorkspace ws;
  std::string demo, outside;
  int linked = 0;
  Tree workspaceBefore, outsideBefore;
  std::unique_ptr<testkit::Immutable> immutable;
  Strings mounts;
};

// The key-press stage kept: a build makes BOOTFIX.BIN read-only, hidden and system for good.
const char* const kBootfixAttributes = "changed MYCD/AXPE/BOOTFIX.BIN";

// Boot files that are links to files outside: the start-up attributes (read-only, hidden,
// system) reach neither the outside file's mode nor its stored attributes.
TEST_F(UntrustedE2E, StartUpAttributesNeverReachALinksTarget) {
  makeDemo();
  for (const char* name : {"BCD", "PXEWIM.0"}) {
    const std::string target = outside + "/" + name;
    fs::copy_file(demo + "/MYCD/AXPE/" + name, target);
    fs::permissions(target, fs::perms(0644));
    fs::remove(demo + "/MYCD/AXPE/" + name);
    fs::create_symlink(target, demo + "/MYCD/AXPE/" + name);
  }
  snapshot();
  EXPECT_EQ(run("exit"), 0);
  expectUnchanged();
}

// A tree, or the CD's boot folder, that is a link to a folder outside: a build used to capture
// 03PE.WIM into the outside folder behind MYCD\AXPE, and to move the multi-core files out of the
// one behind 03PEMUC, grant rights on them and move them back. Start-up refuses the workspace and
// names the folder; nothing changes on either side.
TEST_F(UntrustedE2E, ALinkedTreeIsRefusedAtStartUpNamed) {
  for (const char* rel : {"MYCD/AXPE", "03PEMUC", "03PECORE"}) {
    SCOPED_TRACE(rel);
    ws.remove("demo");
    ws.remove("outside");
    makeDemo();
    linkOut(rel);
    snapshot();
    EXPECT_EQ(run("setupldr"), 1);
    std::string name = "Z:" + demo + "/" + rel;
    for (char& c : name)
      if (c == '/') c = '\\';
    EXPECT_EQ(reported(), Strings{name + "不是真实的文件夹（而是链接、联接点或挂载点）！\r\r" +
                                  "请把它换成真实的文件夹后再运行本程序。"});
    EXPECT_FALSE(fs::exists(demo + "/Mini_DirER.ISO"));
    expectUnchanged();
  }
}

// A folder inside a tree that is a link to a folder outside: the build used to park, rewrite and
// fill the outside folder (the NT6 start-up script, the multi-core files). Now every change that
// would go through the link is refused, and the step that needs it stops the build with its own
// message; the outside folder stays as it was.
TEST_F(UntrustedE2E, ALinkInsideATreeIsNeverGoneThrough) {
  struct Case {
    const char* rel;
    std::string message;  // "{D}" stands for the workspace's Windows-form root
    Strings kept;
  } cases[] = {
      {"NT6XCORE/WINDOWS",
       "无法暂存{D}\\NT6XCORE\\WINDOWS\\SYSTEM32\\PECMD.INI，不能继续安装！",
       {"added MYCD/AXPE/03PE.WIM", kBootfixAttributes}},
      {"03PECORE/WXPE/SYSTEM32", "发现TXTSETUP.SIF配置不当或多核CPU支持文件不完整，必须修复！",
       {kBootfixAttributes}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rel);
    ws.remove("demo");
    ws.remove("outside");
    makeDemo();
    linkOut(c.rel);
    snapshot();
    EXPECT_EQ(run("setupldr"), 1);
    std::string root = "Z:" + demo, message = c.message;
    for (char& ch : root)
      if (ch == '/') ch = '\\';
    if (message.find("{D}") != std::string::npos) message.replace(message.find("{D}"), 3, root);
    EXPECT_EQ(reported(), Strings{message});
    EXPECT_FALSE(fs::exists(demo + "/Mini_DirER.ISO"));
    expectUnchanged(c.kept);
  }
}

// An earlier NT6X.WIM that cannot be set aside would stand under the name after a failed capture,
// and used to be mastered as this run's image with exit code 0. The build stops before the
// capture with the message that names it; the earlier image stays as it was.
TEST_F(UntrustedE2E, AnEarlierImageThatCannotBeSetAsideStopsTheBuild) {
  const std::string earlier = std::string("MSWIM\0\0\0\xD0\0\0\0", 12) + std::string(36, '\0') +
                              "\x01" + std::string(23, '\0') + "\x01" + std::string(135, '\0') +
                              "an earlier build's image";
  struct Case {
    const char* name;
    std::function<bool(UntrustedE2E&)> hold;  // false: not possible here
  } cases[] = {
      {"its folder cannot change",
       [](UntrustedE2E& t) {
         t.immutable = std::make_unique<testkit::Immutable>(t.demo + "/MYCD/AXPE/NT6X");
         return t.immutable->ok();
       }},
      {"held as a mount point holds it",
       [](UntrustedE2E& t) {
         const std::string wim = t.demo + "/MYCD/AXPE/NT6X/NT6X.WIM";
         if (shell("mount --bind " + shellQuoted(wim) + " " + shellQuoted(wim) + " 2>/dev/null"))
           return false;
         t.mounts.push_back(wim);
         return true;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    mounts.clear();
    ws.remove("demo");
    ws.remove("outside");
    makeDemo();
    ws.write("demo/MYCD/AXPE/NT6X/NT6X.WIM", earlier);
    if (!c.hold(*this)) continue;
    snapshot();
    EXPECT_EQ(run("setupldr"), 1);
    EXPECT_EQ(reported(), Strings{"因无法删除MYCD\\AXPE\\NT6X\\NT6X.WIM,程序不能继续！"});
    EXPECT_FALSE(fs::exists(demo + "/Mini_DirER.ISO"));
    expectUnchanged({"added MYCD/AXPE/03PE.WIM", kBootfixAttributes});
    EXPECT_EQ(ws.read("demo/MYCD/AXPE/NT6X/NT6X.WIM"), earlier);
  }
}

// The key-press stage turned off: BOOTFIX.BIN must leave the image. An immutable one cannot, and
// the build stops naming it instead of mastering an image that still holds it.
TEST_F(UntrustedE2E, AnImmutableBootfixStopsTheBuildNamed) {
  makeDemo();
  std::string setting = ws.read("demo/SETTING.INI");
  const std::string line = "Press any key to boot from CD/DVD=N";
  ASSERT_NE(setting.find(line), std::string::npos);
  setting.replace(setting.find(line), line.size(), "Press any key to boot from CD/DVD=Y");
  ws.write("demo/SETTING.INI", setting);
  immutable = std::make_unique<testkit::Immutable>(demo + "/MYCD/AXPE/BOOTFIX.BIN");
  if (!immutable->ok()) GTEST_SKIP() << "no immutable flag on this file system";
  snapshot();
  EXPECT_EQ(run("setupldr"), 1);
  EXPECT_EQ(reported(), Strings{"因无法移动MYCD\\AXPE\\BOOTFIX.BIN,程序不能继续！"});
  EXPECT_FALSE(fs::exists(demo + "/Mini_DirER.ISO"));
  expectUnchanged();
}

// Entries of the CD tree the ISO writer cannot put into the image as they are: a pipe, a link
// (to a file outside), and a folder whose entries cannot be looked at (with the powers of root
// dropped, so that its modes count). Each stops the mastering; the log names the path; no image
// is left. The captured images stay, as after any build that reached the mastering.
TEST_F(UntrustedE2E, WhatTheIsoWriterCannotReadStopsTheBuildNamed) {
  struct Case {
    const char* name;
    std::string entry;  // below MYCD/AXPE
    std::function<void(UntrustedE2E&, const std::string&)> plant;
    std::string prefix;  // of the keldan command
  } cases[] = {
      {"pipe", "PIC/PIPE", [](UntrustedE2E&, const std::string& p) { ::mkfifo(p.c_str(), 0644); },
       ""},
      {"link", "PIC/LINK.TXT",
       [](UntrustedE2E& t, const std::string& p) {
         fs::create_symlink(t.outside + "/canary.txt", p);
       },
       ""},
      {"unsearchable folder", "PIC/LOCKED/INNER.TXT",
       [](UntrustedE2E& t, const std::string& p) {
         t.ws.write("demo/MYCD/AXPE/PIC/LOCKED/INNER.TXT", "inner");
         fs::permissions(fs::path(p).parent_path(), fs::perms(0644));
       },
       "setpriv --bounding-set -dac_override,-dac_read_search --"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ws.remove("demo");
    ws.remove("outside");
    makeDemo();
    const std::string path = demo + "/MYCD/AXPE/" + c.entry;
    c.plant(*this, path);
    if (!c.prefix.empty() && shell(c.prefix + " true 2>/dev/null") != 0) continue;
    snapshot();
    EXPECT_EQ(run("setupldr", c.prefix), 1);
    const Strings texts = reported();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind("制作Mini_DirER.ISO失败：", 0), 0u) << texts[0];
    EXPECT_NE(ws.read("log").find(c.entry.substr(0, c.entry.find('/', 4))), std::string::npos)
        << ws.read("log");
    EXPECT_FALSE(fs::exists(demo + "/Mini_DirER.ISO"));
    expectUnchanged(
        {"added MYCD/AXPE/03PE.WIM", "added MYCD/AXPE/NT6X/NT6X.WIM", kBootfixAttributes});
  }
}

// The access-rights repair on Linux gives the running user what it needs and no one else
// anything: after a whole build no file or folder of the PE trees is writable by all.
TEST_F(UntrustedE2E, NoFileOfThePeTreesIsWorldWritableAfterABuild) {
  makeDemo();
  EXPECT_EQ(run("setupldr"), 0);
  EXPECT_TRUE(fs::exists(demo + "/Mini_DirER.ISO"));
  Strings writable;
  for (const char* tree : {"03PECORE", "NT6XCORE", "MYCD", "03PEMUC"})
    for (const auto& [name, entry] : treeAt(demo + "/" + tree))
      if (entry.type != 'l' && (entry.mode & S_IWOTH)) writable.push_back(tree + ("/" + name));
  EXPECT_EQ(writable, Strings{});
}

}  // namespace
}  // namespace keldan
