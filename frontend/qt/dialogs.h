// The window's dialogs: the plain message box (caption, text, 确定), the error box and the yes/no
// question box (caption, text, question icon, 是(Y) and 否(N), the default button of the style).
//
// Boxes have no owner window and are application-modal. A question cannot be dismissed without
// an answer (no close button, Escape does nothing), as on Windows. These build and run boxes;
// they know nothing of the main window or the build.
#pragma once
#include <memory>
#include <string>

class QMessageBox;

namespace keldan {

std::unique_ptr<QMessageBox> makeMessageBox(const std::string& caption, const std::string& text);
std::unique_ptr<QMessageBox> makeErrorBox(const std::string& caption, const std::string& text);
std::unique_ptr<QMessageBox> makeQuestionBox(const std::string& caption, const std::string& text,
                                             unsigned style);

// Shows the box until it is dismissed.
void showMessageBox(const std::string& caption, const std::string& text);
void showErrorBox(const std::string& caption, const std::string& text);
// True when Yes was pressed.
bool askQuestionBox(const std::string& caption, const std::string& text, unsigned style);

}  // namespace keldan
