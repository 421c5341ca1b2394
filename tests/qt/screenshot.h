// Where the Qt tests save their screenshots: KELDAN_SCREENSHOT_DIR, or the working folder.
#pragma once
#include <QString>
#include <QWidget>

namespace keldan::qttest {

// Saves the widget's rendering as NAME.png; true when written.
inline bool saveScreenshot(QWidget& widget, const QString& name) {
  QString dir = qEnvironmentVariable("KELDAN_SCREENSHOT_DIR");
  if (dir.isEmpty()) dir = ".";
  return widget.grab().save(dir + "/" + name + ".png", "PNG");
}

}  // namespace keldan::qttest
