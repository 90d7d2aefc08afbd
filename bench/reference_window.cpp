// The plain Qt references the editor is measured against: the same Qt, the same compiler
// and the same build type, with none of the editor's work.
//   reference_window idle      a QMainWindow with one 100 ms timer that does nothing
//   reference_window startup   a bare 1024 x 712 QMainWindow
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    const bool idle = argc > 1 && std::strcmp(argv[1], "idle") == 0;
    const bool startup = argc > 1 && std::strcmp(argv[1], "startup") == 0;
    if (!idle && !startup) {
        std::fprintf(stderr, "usage: %s idle|startup\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("reference"));
    window.resize(1024, 712);
    QTimer tick;
    if (idle) {
        QObject::connect(&tick, &QTimer::timeout, [] {});
        tick.start(100);
    }
    window.show();
    return app.exec();
}
