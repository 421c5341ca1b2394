// keldan_screen_grab FILE [DELAY_MS]: waits, then saves the whole X screen as a PNG. A helper for
// screenshots of the program running under Xvfb; not part of the program.
#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: keldan_screen_grab FILE [DELAY_MS]\n");
    return 2;
  }
  if (argc > 2) QThread::msleep(static_cast<unsigned long>(std::atol(argv[2])));
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen || !screen->grabWindow(0).save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "keldan_screen_grab: cannot grab or save\n");
    return 1;
  }
  return 0;
}
