// The ASCII text helpers: trimming.
#include <gtest/gtest.h>

#include "support/ascii_text.h"

namespace keldan {
namespace {

// Each row goes through trimControls: blanks, tabs and line ends are cut from both ends, inner
// double blanks stay, and all-blank input gives "".
TEST(AsciiText, TrimControls) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"  Intel(R) Xeon(R) CPU  ", "Intel(R) Xeon(R) CPU"},
      {"\t FPU  SSE3\r\n", "FPU  SSE3"},
      {"   ", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(trimControls(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace keldan
