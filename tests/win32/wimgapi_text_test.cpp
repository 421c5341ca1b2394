// What our imagex.exe hands WIMGAPI besides paths: compression types and the image information.
#include <gtest/gtest.h>

#include "tools/imagex/wimgapi_text.h"

namespace keldan::tools {
namespace {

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

}  // namespace
}  // namespace keldan::tools
