// One Qt widget per control of the main window: which widget a control kind becomes, and how a
// control's geometry, caption and state are put on it. The window (main_window.h) owns the
// widgets and decides when to apply; nothing here reads the model by itself.
#pragma once
#include <string>
#include <vector>

#include "app/window_model.h"

class QWidget;

namespace keldan {

// The widget of the control's kind, a child of parent, with its fixed look (Label1 bold in the
// highlight colour, the bar's busy cursor, a read-only memo, ...). Geometry and state come from
// applyControl.
QWidget* createControlWidget(const Control& control, QWidget* parent);

// Geometry (pixels at 96 dpi times scale), caption, enabled, visible, checked and hint.
void applyControl(QWidget* widget, const Control& control, double scale);

// Memo1's lines and ProgressBar1's position.
void applyMemoLines(QWidget* memo, const std::vector<std::string>& lines);
void applyProgress(QWidget* bar, int position);

}  // namespace keldan
