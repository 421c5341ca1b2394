// One Win32 child window per control of the main window: which system class and styles a
// control kind becomes, and how a control's geometry, caption and state are put on it. The main
// window (main_window.h) owns the windows, their z-order and tooltips, and decides when to apply.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "app/window_model.h"

namespace keldan {

// The child window of the control's kind (radio item, push button, group frame, static label,
// progress bar 0..100, read-only multi-line edit), hidden until applyControl shows it.
// id: the child's control identifier (WM_COMMAND's id).
HWND createControlWindow(const Control& control, HWND parent, int id);

// Geometry at dpi, caption, enabled, visible and checked.
void applyControl(HWND window, const Control& control, int dpi);

void applyMemoLines(HWND memo, const std::vector<std::string>& lines);
void applyProgress(HWND bar, int position);

}  // namespace keldan
