// The floor the game's start-up is measured against: a bare Qt Widgets window showing one label
// and a line edit at the game's window size. Prints when its first frame is on screen and its
// peak memory, then quits (HALVANE_PROBE_SMAPS=<file> keeps its memory map, as the game's probe;
// HALVANE_PROBE_LINGER keeps it up until it is killed).

#include "FirstFrame.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdlib>
#include <fstream>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->addWidget(new QLabel(QStringLiteral("RAVI://TERMINAL")));
    column->addWidget(new QLineEdit);
    window.resize(1280, 800);
    window.winId();
    halvane::probe::FirstFrame first(window.windowHandle(), [] {
        std::printf("rss %ld\n", halvane::probe::peakRssKb());
        if (const char* to = std::getenv("HALVANE_PROBE_SMAPS")) {
            std::ifstream from("/proc/self/smaps");
            std::ofstream(to) << from.rdbuf();
        }
        std::fflush(stdout);
        if (!std::getenv("HALVANE_PROBE_LINGER")) QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    });
    window.show();
    return app.exec();
}
