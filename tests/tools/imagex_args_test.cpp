// imagex command lines: the pipeline's capture lines, option words in any case, and the lines
// it must refuse.
#include <gtest/gtest.h>

#include "tools/imagex/capture_args.h"

namespace keldan::tools {
namespace {

// Checks how an imagex command line becomes a capture request, by calling the parser directly.
// Accepted lines are compared field by field; refused ones must come with a message fit for
// printing.
TEST(ImagexArgs, ReadsThePipelineCaptureLine) {
  CaptureArgs parsed =
      parseCaptureArgs({"/capture", "Z:\\W\\03PECORE", "Z:\\W\\MYCD\\AXPE\\03PE.WIM", "QIM03PE",
                        "/boot", "/compress", "maximum"});
  ASSERT_TRUE(parsed.ok) << parsed.error;
  EXPECT_EQ(parsed.request.source, "Z:\\W\\03PECORE");
  EXPECT_EQ(parsed.request.wimFile, "Z:\\W\\MYCD\\AXPE\\03PE.WIM");
  EXPECT_EQ(parsed.request.name, "QIM03PE");
  EXPECT_TRUE(parsed.request.boot);
  EXPECT_EQ(parsed.request.compression, WimCompression::Maximum);
}

TEST(ImagexArgs, OptionWordsIgnoreCaseAndOrder) {
  struct Case {
    std::vector<std::string> args;
    WimCompression compression;
    bool boot;
    std::string description;
  };
  // Words that are not options fill source, WIM file, name and description in that order, wherever
  // the options stand. /compress takes the word after it, so in the third row "none" is the
  // compression and "s" is still the source.
  const Case cases[] = {
      {{"/CAPTURE", "s", "w", "n", "/COMPRESS", "MAXIMUM", "/Boot"},
       WimCompression::Maximum,
       true,
       ""},
      {{"/Capture", "s", "w", "n", "/compress", "Fast"}, WimCompression::Fast, false, ""},
      {{"/capture", "/compress", "none", "s", "w", "n", "desc"},
       WimCompression::None,
       false,
       "desc"},
      {{"/capture", "s", "w", "n"}, WimCompression::Fast, false, ""},  // the Windows tool's default
  };
  for (const Case& c : cases) {
    CaptureArgs parsed = parseCaptureArgs(c.args);
    ASSERT_TRUE(parsed.ok) << c.args[0] << ": " << parsed.error;
    EXPECT_EQ(parsed.request.compression, c.compression) << c.args[0];
    EXPECT_EQ(parsed.request.boot, c.boot) << c.args[0];
    EXPECT_EQ(parsed.request.description, c.description) << c.args[0];
    EXPECT_EQ(parsed.request.name, "n");
  }
}

TEST(ImagexArgs, RefusesWhatItCannotDo) {
  // A fourth plain word is the description, so "d" is allowed and only "extra" is one too many. An
  // empty name is refused as if it were missing.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"/apply", "w", "1", "d"},
      {"/capture", "s", "w"},
      {"/capture", "s", "w", "n", "/compress"},
      {"/capture", "s", "w", "n", "/compress", "lzms"},
      {"/capture", "s", "w", "n", "/verify"},
      {"/capture", "s", "w", "n", "d", "extra"},
      {"/capture", "s", "w", ""},
  };
  for (const auto& args : cases) {
    CaptureArgs parsed = parseCaptureArgs(args);
    EXPECT_FALSE(parsed.ok) << (args.empty() ? "(none)" : args.back());
    EXPECT_FALSE(parsed.error.empty());
    // The message must stay on one line because the program's failures are expected to print as a
    // single line.
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
  }
}

}  // namespace
}  // namespace keldan::tools
