// The UD tool's INI reading and its search-and-copy logic, run natively on folders that
// stand in for drive roots.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "boot/udtool/ud_fetch.h"
#include "boot/udtool/ud_ini.h"

namespace fs = std::filesystem;
using keldan::udtool::DriveAccess;
using keldan::udtool::fetchUdFile;
using keldan::udtool::parseUdLoadIni;
using keldan::udtool::UdLoadRequest;

namespace {

// The loader INI as the program writes it (nine CR LF lines, CP936 text in [TXT]).
std::string loaderIni(const std::string& drive, const std::string& file) {
  // The file name stands between the leading "/" and "@0@E" in entry 0 of [Filelist]. [TXT] has an
  // entry 0 too, so the parser must keep track of the section it is in.
  return "[Readme]\r\n[Base]\r\nDriver=" + drive + "\r\n[Filelist]\r\n0=/" + file +
         "@0@E\r\n[TXT]\r\ntxtstly=#0xFFFFFF L438 T250 R800 B420 $18\r\n0=\xcd\xe2\xd6\xc3\xc8\xed\xbc\xfe\xb0\xfc\xa1\xa3\r\n"
         "[OtherCommand]\r\n";
}

TEST(UdLoadIni, ReadsDriveAndFile) {
  struct Case {
    std::string text;
    char drive;
    std::string file;
  };
  const Case cases[] = {
      {loaderIni("W", "Qim_PE.ISO"), 'W', "Qim_PE.ISO"},
      {loaderIni("X", "NT6XOUT.ISO"), 'X', "NT6XOUT.ISO"},
      // LF lines, lower-case names, blanks and a drive written with colon
      {"[base]\n driver = x: \n[FILELIST]\n0 = /nt6xout.iso@0@E\n", 'X', "nt6xout.iso"},
      // entry 0 of [TXT] does not count as a file
      {"[TXT]\r\n0=/WRONG.ISO@0@E\r\n[Base]\r\nDriver=W\r\n[Filelist]\r\n0=/RIGHT.ISO@0@E\r\n", 'W',
       "RIGHT.ISO"},
  };
  for (const Case& c : cases) {
    UdLoadRequest r;
    std::string error;
    // A fatal check that prints the parser's error and the INI text, as the fields compared next
    // mean nothing after a failed parse.
    ASSERT_TRUE(parseUdLoadIni(c.text, r, error)) << error << " in " << c.text;
    EXPECT_EQ(r.targetDrive, c.drive);
    EXPECT_EQ(r.fileName, c.file);
  }
}

TEST(UdLoadIni, RefusesIncompleteFiles) {
  // The entries without a remark break one value each: a drive of two letters, a drive that is a
  // digit, an empty file name, and a name with a folder in it.
  const std::string cases[] = {
      "",
      "[Filelist]\r\n0=/A.ISO@0@E\r\n",  // no Driver=
      "[Base]\r\nDriver=X\r\n",          // no entry 0
      "[Base]\r\nDriver=XY\r\n[Filelist]\r\n0=/A.ISO@0@E\r\n",
      "[Base]\r\nDriver=1\r\n[Filelist]\r\n0=/A.ISO@0@E\r\n",
      "[Base]\r\nDriver=X\r\n[Filelist]\r\n0=/@0@E\r\n",
      "[Base]\r\nDriver=X\r\n[Filelist]\r\n0=/DIR/A.ISO@0@E\r\n",
      "Driver=X\r\n[Filelist]\r\n0=/A.ISO@0@E\r\n",  // Driver outside [Base]
  };
  for (const std::string& text : cases) {
    // Request and error are new for each text, so a message left by an earlier case cannot satisfy
    // the check below.
    UdLoadRequest r;
    std::string error;
    EXPECT_FALSE(parseUdLoadIni(text, r, error)) << text;
    EXPECT_FALSE(error.empty());
  }
}

// Drive letters mapped to temporary folders.
class UdFetch : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the folder name, which keeps the tests of this fixture out of
    // each other's folders.
    base_ = fs::temp_directory_path() /
            ("keldan-udtool-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run may have left under the same name, so that no old file is
    // found by the search.
    fs::remove_all(base_);
    // W: is left out on purpose: one test adds it and another needs it to be absent.
    for (char d : std::string("CDEX")) addDrive(d);
    // The map keeps its keys sorted, so the letters are handed over in ascending order. It is read
    // at call time, so a drive added after SetUp is seen too.
    access_.drives = [this] {
      std::vector<char> v;
      for (auto& kv : drives_) v.push_back(kv.first);
      return v;
    };
    access_.isFile = [this](const std::string& p) { return fs::is_regular_file(host(p)); };
    access_.copyFile = [this](const std::string& from, const std::string& to) {
      // Counted before the copy is tried, so failed attempts count as well.
      ++copies_;
      std::error_code ec;
      // The error_code form turns a failed copy into a false result instead of an exception.
      fs::copy_file(host(from), host(to), fs::copy_options::overwrite_existing, ec);
      return !ec;
    };
  }
  void TearDown() override { fs::remove_all(base_); }

  void addDrive(char d) {
    drives_[d] = base_ / std::string(1, d);
    fs::create_directories(drives_[d]);
  }
  fs::path host(const std::string& p) const {
    auto it = drives_.find(p[0]);
    // An unknown letter leads to a folder that is never created: isFile answers false there and a
    // copy to it fails. substr(3) drops the "X:\" in front, so paths must begin with a drive and a
    // separator.
    if (it == drives_.end()) return base_ / "no-such-drive" / p.substr(3);
    return it->second / p.substr(3);
  }
  void write(char d, const std::string& name, const std::string& text) {
    // The drive must have been added before, because drives_[d] would insert an empty path for a
    // new letter.
    std::ofstream(drives_[d] / name) << text;
  }
  std::string read(char d, const std::string& name) {
    std::ifstream in(drives_[d] / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path base_;
  std::map<char, fs::path> drives_;
  DriveAccess access_;
  int copies_ = 0;
};

TEST_F(UdFetch, CopiesFromTheIniDriveFirst) {
  write('C', "NT6XOUT.ISO", "from C");
  write('E', "NT6XOUT.ISO", "from E");
  // C: comes first by letter, yet E: wins as the INI's drive. The letter is passed in lower case
  // and still gives "E:\" in the source.
  auto r = fetchUdFile(UdLoadRequest{'X', "NT6XOUT.ISO"}, 'e', access_);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(r.source, "E:\\NT6XOUT.ISO");
  EXPECT_EQ(r.target, "X:\\NT6XOUT.ISO");
  EXPECT_EQ(read('X', "NT6XOUT.ISO"), "from E");
}

TEST_F(UdFetch, SearchesTheOtherDrivesInLetterOrder) {
  write('D', "Qim_PE.ISO", "from D");
  write('E', "Qim_PE.ISO", "from E");
  addDrive('W');
  // The INI lies on X:, the target of the 2003 PE is W:; X: does not hold the file.
  auto r = fetchUdFile(UdLoadRequest{'W', "Qim_PE.ISO"}, 'X', access_);
  ASSERT_TRUE(r.ok) << r.message;
  // X: is tried first and lacks the file, C: lacks it too, and D: comes before E:.
  EXPECT_EQ(r.source, "D:\\Qim_PE.ISO");
  EXPECT_EQ(read('W', "Qim_PE.ISO"), "from D");
}

TEST_F(UdFetch, ReplacesAnOlderCopyOnTheTarget) {
  write('X', "NT6XOUT.ISO", "stale");
  write('D', "NT6XOUT.ISO", "fresh");
  // X: is both the INI's drive and the target. Its stale copy must not be taken as the source, so
  // the search goes on to D:.
  auto r = fetchUdFile(UdLoadRequest{'X', "NT6XOUT.ISO"}, 'X', access_);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(read('X', "NT6XOUT.ISO"), "fresh");
}

TEST_F(UdFetch, FileOnlyOnTheTargetNeedsNoCopy) {
  write('X', "NT6XOUT.ISO", "here");
  auto r = fetchUdFile(UdLoadRequest{'X', "NT6XOUT.ISO"}, 'X', access_);
  EXPECT_TRUE(r.ok) << r.message;
  // The result alone would not show whether the file had been copied onto itself; the counter
  // does.
  EXPECT_EQ(copies_, 0);
}

TEST_F(UdFetch, ReportsAMissingFileAndAFailedCopy) {
  auto missing = fetchUdFile(UdLoadRequest{'X', "NT6XOUT.ISO"}, 'C', access_);
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.message, "Cannot find NT6XOUT.ISO in the root of any drive");

  write('D', "Qim_PE.ISO", "data");
  auto noTarget = fetchUdFile(UdLoadRequest{'W', "Qim_PE.ISO"}, 'C', access_);  // no drive W:
  EXPECT_FALSE(noTarget.ok);
  // The source is filled in once the file is found, even though the copy then fails.
  EXPECT_EQ(noTarget.source, "D:\\Qim_PE.ISO");
}

TEST(UdFetchPath, DriveOfPath) {
  // The letter comes back in upper case; a path without a drive, whether a bare name or a network
  // path, gives 0.
  EXPECT_EQ(keldan::udtool::driveOfPath("x:\\windows\\system32\\TQ8UDLOAD7.INI"), 'X');
  EXPECT_EQ(keldan::udtool::driveOfPath("TQ8UDLOAD7.INI"), 0);
  EXPECT_EQ(keldan::udtool::driveOfPath("\\\\server\\share\\a.ini"), 0);
}

}  // namespace
