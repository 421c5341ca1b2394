// scaledPixels, controlRect, centredWindowRect and fontHeight (see window_geometry.h).
#include "frontend/win32/window_geometry.h"

namespace keldan {

int scaledPixels(int pixels, int dpi) {
  const long long scaled = static_cast<long long>(pixels) * dpi;
  // Adding half the divisor rounds to nearest. Division truncates towards zero, so negatives are
  // mirrored: at 120 dpi, 2 gives 240 / 96 = 2.5, hence 3, and -2 gives -3.
  return static_cast<int>(scaled >= 0 ? (scaled + 48) / 96 : -((-scaled + 48) / 96));
}

PixelRect controlRect(const Control& control, int dpi) {
  return PixelRect{scaledPixels(control.left, dpi), scaledPixels(control.top, dpi),
                   scaledPixels(control.width, dpi), scaledPixels(control.height, dpi)};
}

PixelRect centredWindowRect(const PixelRect& workArea, int dpi) {
  const int width = scaledPixels(WindowModel::kWidth, dpi);
  const int height = scaledPixels(WindowModel::kHeight, dpi);
  const int left = workArea.width > width ? (workArea.width - width) / 2 : 0;
  const int top = workArea.height > height ? (workArea.height - height) / 2 : 0;
  // The offsets are relative to the work area, so its origin is added; a taskbar at the left or
  // top shifts the window.
  return PixelRect{workArea.left + left, workArea.top + top, width, height};
}

int fontHeight(int points, int dpi) {
  // A point is 1/72 inch: 8 points at 96 dpi give (768 + 36) / 72 = 11, returned as -11.
  return -static_cast<int>((static_cast<long long>(points) * dpi + 36) / 72);
}

}  // namespace keldan
