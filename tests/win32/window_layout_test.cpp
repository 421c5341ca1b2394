// The Win32 window's pure parts: scaling to the screen's density, keyboard focus over the
// table's tab order, and texts as the system controls show them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/window_model.h"
#include "frontend/win32/focus_order.h"
#include "frontend/win32/window_geometry.h"
#include "frontend/win32/window_text.h"

namespace keldan {
namespace {

TEST(Win32Geometry, ScalesAndRoundsToTheNearestPixel) {
  struct Case {
    int pixels, dpi, expected;
  } cases[] = {{25, 96, 25}, {25, 120, 31}, {25, 144, 38}, {185, 192, 370}, {0, 144, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(scaledPixels(c.pixels, c.dpi), c.expected) << c.pixels << " at " << c.dpi;
}

TEST(Win32Geometry, ControlRectanglesFollowTheTableAtEveryDensity) {
  const WindowModel model;
  const PixelRect at96 = controlRect(model.control("RadioButton1"), 96);
  EXPECT_EQ(at96.left, 40);
  EXPECT_EQ(at96.top, 41);
  EXPECT_EQ(at96.width, 180);
  EXPECT_EQ(at96.height, 25);
  const PixelRect at144 = controlRect(model.control("RadioButton1"), 144);
  EXPECT_EQ(at144.left, 60);
  EXPECT_EQ(at144.top, 62);
  EXPECT_EQ(at144.width, 270);
  EXPECT_EQ(at144.height, 38);
}

TEST(Win32Geometry, WindowIsCentredInTheWorkArea) {
  struct Case {
    PixelRect area;
    int dpi;
    PixelRect expected;
  } cases[] = {
      {{0, 0, 1024, 768}, 96, {375, 241, 274, 285}},
      {{100, 30, 1024, 738}, 96, {475, 256, 274, 285}},
      {{0, 0, 1920, 1080}, 192, {686, 255, 548, 570}},
      {{10, 20, 200, 200}, 96, {10, 20, 274, 285}},  // smaller than the window: its corner
  };
  for (const Case& c : cases) {
    const PixelRect r = centredWindowRect(c.area, c.dpi);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.width, c.expected.width);
    EXPECT_EQ(r.height, c.expected.height);
  }
}

TEST(Win32Geometry, EightPointFontHeight) {
  EXPECT_EQ(fontHeight(8, 96), -11);
  EXPECT_EQ(fontHeight(8, 120), -13);
  EXPECT_EQ(fontHeight(8, 144), -16);
}

// The window as start-up leaves a SETUPLDR workspace: items 1, 2, 3 and 5 enabled, 5 checked.
WindowModel idleWindow() {
  WindowModel model;
  for (const char* name : {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton5"})
    model.setEnabled(name, true);
  model.setChecked("RadioButton5", true);
  return model;
}

TEST(Win32Focus, TabStopsAreTheCheckedItemAndTheButtonInTabOrder) {
  const WindowModel model = idleWindow();
  struct Case {
    const char* from;
    bool forward;
    const char* expected;
  } cases[] = {
      {"", true, "RadioButton5"},              // the first Tab stop when the window opens
      {"RadioButton5", true, "Button1"},       // unchecked items, the frame skipped
      {"Button1", true, "RadioButton5"},       // the disabled item 6 and the hidden memo skipped
      {"RadioButton5", false, "Button1"},      // Shift+Tab wraps backwards
      {"RadioButton1", true, "RadioButton5"},  // from an item that is no Tab stop
  };
  for (const Case& c : cases)
    EXPECT_EQ(nextTabStop(model, c.from, c.forward), c.expected)
        << c.from << (c.forward ? " Tab" : " Shift+Tab");
}

TEST(Win32Focus, DuringABuildOnlyTheShownReportTakesTheFocus) {
  WindowModel model = idleWindow();
  std::vector<std::string> names;
  for (const Control& c : model.controls()) names.push_back(c.name);
  for (const std::string& name : names) model.setEnabled(name, false);
  model.setVisible("Button1", false);
  model.setEnabled("Memo1", true);
  model.setVisible("Memo1", true);
  EXPECT_EQ(nextTabStop(model, "", true), "Memo1");
  EXPECT_EQ(nextTabStop(model, "Memo1", true), "");  // nothing else to go to
  EXPECT_EQ(nextRadioItem(model, "RadioButton5", true), "");
}

TEST(Win32Focus, ArrowsWalkTheEnabledItemsOfTheGroupAndWrap) {
  const WindowModel model = idleWindow();
  struct Case {
    const char* from;
    bool forward;
    const char* expected;
  } cases[] = {
      {"RadioButton5", true, "RadioButton3"},
      {"RadioButton3", true, "RadioButton4"},  // the exit item is enabled
      {"RadioButton4", true, "RadioButton1"},  // item 6 is disabled: wrap to the first
      {"RadioButton1", false, "RadioButton4"},
      {"Button1", true, ""},  // not on an item: the arrows are not ours
      {"Memo1", false, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(nextRadioItem(model, c.from, c.forward), c.expected)
        << c.from << (c.forward ? " down" : " up");
}

TEST(Win32Text, LineBreaksBecomeCarriageReturnLineFeed) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"a\rb", "a\r\nb"},       {"a\r\nb", "a\r\nb"},     {"a\nb", "a\r\nb"},
      {"\r\r", "\r\n\r\n"},     {"a\n\rb", "a\r\n\r\nb"}, {"", ""},
      {"没有换行", "没有换行"},
  };
  for (const Case& c : cases) EXPECT_EQ(windowsLineBreaks(c.in), c.out) << c.in;
}

TEST(Win32Text, MemoLinesAreOneText) {
  EXPECT_EQ(memoText({""}), "");
  EXPECT_EQ(memoText({"", "x"}), "\r\nx");
  EXPECT_EQ(memoText({"CPU指令集：SSE", "", "a\rb"}), "CPU指令集：SSE\r\n\r\na\r\nb");
}

}  // namespace
}  // namespace keldan
