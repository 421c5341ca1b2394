// What our imagex.exe hands WIMGAPI besides paths (compression types, the image information with
// our record) and its decision to keep an earlier WIM.
#include <gtest/gtest.h>

#include <functional>

#include "tools/imagex/wimgapi_reuse.h"
#include "tools/imagex/wimgapi_text.h"

namespace keldan::tools {
namespace {

// Checks the text and numbers given to WIMGAPI, and the rule that decides whether an existing WIM
// can stand in for a new capture. The first tests compare the compression codes and the image
// information, byte order mark included, with literal values. The last one starts from an earlier
// WIM and a request that agree, changes one fact per row, and compares the refusal text. The parts
// meet in the record: the tool name and tree digest that imageInformation writes are the facts
// reuseRefusal later weighs.
TEST(WimgapiText, CompressionTypesOfTheCommandLineWords) {
  EXPECT_EQ(wimgapiCompression(WimCompression::None), 0u);
  EXPECT_EQ(wimgapiCompression(WimCompression::Fast), 1u);     // XPRESS
  EXPECT_EQ(wimgapiCompression(WimCompression::Maximum), 2u);  // LZX
}

TEST(WimgapiText, ImageInformationStartsWithTheByteOrderMarkAndEscapes) {
  struct Case {
    const wchar_t* name;
    const wchar_t* description;
    const wchar_t* expected;
  } cases[] = {
      {L"QIM03PE", L"", L"\xFEFF<IMAGE><NAME>QIM03PE</NAME></IMAGE>"},
      {L"QIMNT6XPE", L"PE",
       L"\xFEFF<IMAGE><NAME>QIMNT6XPE</NAME><DESCRIPTION>PE</DESCRIPTION></IMAGE>"},
      {L"a&b<c>", L"", L"\xFEFF<IMAGE><NAME>a&amp;b&lt;c&gt;</NAME></IMAGE>"},
      {L"中文", L"", L"\xFEFF<IMAGE><NAME>中文</NAME></IMAGE>"},
  };
  for (const Case& c : cases) EXPECT_EQ(imageInformation(c.name, c.description), c.expected);
}

// The record follows the name and description in a KELDAN element. An empty part leaves out its
// element, as the missing DESCRIPTION and TREEDIGEST show.
TEST(WimgapiText, ImageInformationCarriesOurRecordOfTheCapture) {
  EXPECT_EQ(imageInformation(L"QIM03PE", L"", L"keldan imagex 1 (WIMGAPI)", L"0a1b"),
            L"\xFEFF<IMAGE><NAME>QIM03PE</NAME><KELDAN><TOOL>keldan imagex 1 (WIMGAPI)</TOOL>"
            L"<TREEDIGEST>0a1b</TREEDIGEST></KELDAN></IMAGE>");
  // A tree that could not be described: the tool without a digest.
  EXPECT_EQ(imageInformation(L"QIMNT6XPE", L"PE", L"keldan imagex 1 (WIMGAPI)", L""),
            L"\xFEFF<IMAGE><NAME>QIMNT6XPE</NAME><DESCRIPTION>PE</DESCRIPTION><KELDAN>"
            L"<TOOL>keldan imagex 1 (WIMGAPI)</TOOL></KELDAN></IMAGE>");
}

// One whole single-image WIM of ours for this tree is kept; any other fact gives a capture.
TEST(WimgapiReuse, KeepsOnlyOurImageOfTheSameTreeAndSettings) {
  // A readable digest here is 64 lower-case characters; the same length in upper case is refused
  // as unreadable, not as a changed tree.
  const std::string digest(64, 'a');
  CaptureRequest request;
  request.name = "QIM03PE";
  request.boot = true;
  request.compression = WimCompression::Maximum;
  // These facts must match the request in all that reuseRefusal checks, or a row could be refused
  // for something other than its own change.
  EarlierWimFacts ours;
  ours.imageCount = 1;
  ours.totalParts = 1;
  // The earlier WIM holds the WIMGAPI number, so 2 here matches WimCompression::Maximum in the
  // request.
  ours.compression = 2;
  ours.bootIndex = 1;
  ours.information = {"QIM03PE", "", "keldan imagex 1 (WIMGAPI)", digest};
  struct Case {
    const char* what;
    // A row may alter either side. The refusal quotes the requested name, so asking for QIMNT6XPE
    // puts that name in the text.
    std::function<void(EarlierWimFacts&, CaptureRequest&)> change;
    const char* why;
  } cases[] = {
      {"nothing", [](EarlierWimFacts&, CaptureRequest&) {}, ""},
      {"two images", [](EarlierWimFacts& e, CaptureRequest&) { e.imageCount = 2; },
       "the earlier image is not a single image named QIM03PE"},
      {"another name", [](EarlierWimFacts&, CaptureRequest& r) { r.name = "QIMNT6XPE"; },
       "the earlier image is not a single image named QIMNT6XPE"},
      {"a split part", [](EarlierWimFacts& e, CaptureRequest&) { e.totalParts = 2; },
       "the earlier image is not a whole WIM"},
      {"resource only", [](EarlierWimFacts& e, CaptureRequest&) { e.attributes = 0x1; },
       "the earlier image is not a whole WIM"},
      {"a read-only mark alone", [](EarlierWimFacts& e, CaptureRequest&) { e.attributes = 0x20; },
       ""},
      {"fast asked", [](EarlierWimFacts&, CaptureRequest& r) { r.compression = WimCompression::Fast; },
       "the earlier image was written with other compression settings"},
      {"the wimlib build's",
       [](EarlierWimFacts& e, CaptureRequest&) { e.information.tool = "keldan imagex 1 (wimlib)"; },
       "the earlier image was made by another tool"},
      {"no record", [](EarlierWimFacts& e, CaptureRequest&) { e.information.tool.clear(); },
       "the earlier image was made by another tool"},
      {"an upper-case digest",
       [](EarlierWimFacts& e, CaptureRequest&) { e.information.digest = std::string(64, 'A'); },
       "the earlier image has an unreadable record of its capture"},
      {"no boot image asked", [](EarlierWimFacts&, CaptureRequest& r) { r.boot = false; },
       "the earlier image has another boot flag or description"},
      {"another description", [](EarlierWimFacts&, CaptureRequest& r) { r.description = "PE"; },
       "the earlier image has another boot flag or description"},
      {"another tree",
       [](EarlierWimFacts& e, CaptureRequest&) { e.information.digest = std::string(64, 'b'); },
       "the tree has changed since the earlier image"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Fresh copies keep one row's change out of the next.
    EarlierWimFacts earlier = ours;
    CaptureRequest asked = request;
    c.change(earlier, asked);
    // An empty reason means the earlier WIM is kept. The current digest stays fixed, so the
    // changed tree is played by altering the recorded digest.
    EXPECT_EQ(reuseRefusal(earlier, asked, digest), c.why);
  }
}

}  // namespace
}  // namespace keldan::tools
