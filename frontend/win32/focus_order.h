// Keyboard focus among the main window's controls, as the window library moves it: Tab and
// Shift+Tab follow the table's tab order over the controls that can take the focus and stop
// there; the arrow keys move among the enabled radio items of the group, in tab order, wrapping
// around. Pure: it reads the model and names the control to focus; the window does the rest.
#pragma once
#include <string>

#include "app/window_model.h"

namespace keldan {

// Visible, enabled, with a tab order, and not the group frame, the label or the bar.
bool canTakeFocus(const Control& control);

// A Tab stop: a control that can take the focus; of the radio items only the checked one.
bool isTabStop(const Control& control);

// The next Tab stop after `current` (forward) or before it; `current` may be "" or a control
// without a tab stop. "" when no control is a Tab stop.
std::string nextTabStop(const WindowModel& model, const std::string& current, bool forward);

// The next enabled, visible radio item after (or before) the radio item `current`; "" when
// `current` is not a radio item or no other item can take the focus.
std::string nextRadioItem(const WindowModel& model, const std::string& current, bool forward);

}  // namespace keldan
