// Where the main window and its controls lie on a screen of a given density: the table's pixels
// are at 96 dpi and scale by dpi / 96. Pure arithmetic; it creates no window.
#pragma once
#include "app/window_model.h"

namespace keldan {

struct PixelRect {
  int left, top, width, height;
};

// pixels at 96 dpi to pixels at dpi, rounded to the nearest pixel.
int scaledPixels(int pixels, int dpi);

// A control's rectangle in the window's client area.
PixelRect controlRect(const Control& control, int dpi);

// The window's outer rectangle (274 x 285 at 96 dpi) centred in the work area; a work area
// smaller than the window puts the window at the work area's corner.
PixelRect centredWindowRect(const PixelRect& workArea, int dpi);

// The font height (negative: character height) of an 8-point font at dpi.
int fontHeight(int points, int dpi);

}  // namespace keldan
