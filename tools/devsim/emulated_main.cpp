// The editor in front of the in-process device emulator. Besides the editor's own
// options it takes the emulator's faults, from --fault SPEC (repeatable) and from the
// variable ORVEX_DEVICE_FAULTS (specs separated by blanks or commas), so that a person
// can watch the editor meet a misbehaving device. --close-on CODE[:PAYLOAD] and
// --close-after MS close the editor's window as a person would at that moment: when the
// device takes that command for the first time, or that long after the program started.
// --no-device starts it with the device unplugged, as with no device attached.
// --answer-boxes writes out each message box the editor shows (its title, buttons and
// text, as the box shows them) and closes it with its Escape button, as a person would:
// a test started in another process sees what the boxes said.
#include "FaultSpec.h"
#include "HidEmulator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

int runEditor(int argc, char *argv[]);

namespace {

constexpr const char *FAULTS_VARIABLE = "ORVEX_DEVICE_FAULTS";

int closeAfterMs = -1;

// Set on a box once it has been written out and answered.
constexpr const char *ANSWERED_PROPERTY = "orvexEmulatedAnswered";

void answerBoxes()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(window);
        if (!box || !box->isVisible() || box->property(ANSWERED_PROPERTY).toBool())
            continue;
        box->setProperty(ANSWERED_PROPERTY, true);
        QStringList buttons;
        for (QAbstractButton *button : box->buttons())
            buttons.append(button->text());
        QString text = box->text();
        text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        // UTF-8 whatever the locale: the Chinese texts must come out as they are.
        std::fprintf(stderr, "orvex-emulated: box \"%s\" [%s]: %s\n", box->windowTitle().toUtf8().constData(),
                     buttons.join(QLatin1String(" | ")).toUtf8().constData(), text.toUtf8().constData());
        QAbstractButton *answer = box->escapeButton();
        if (!answer)
            answer = box->defaultButton();
        if (!answer && !box->buttons().isEmpty())
            answer = box->buttons().constFirst();
        if (answer)
            answer->click();
    }
}

// The boxes are modal and run their own event loops, in which this timer goes on.
void startAnsweringBoxes()
{
    QMetaObject::invokeMethod(
        qApp,
        [] {
            auto *timer = new QTimer(qApp);
            QObject::connect(timer, &QTimer::timeout, qApp, answerBoxes);
            timer->start(50);
        },
        Qt::QueuedConnection);
}

// Asked from any thread; the window closes on the GUI thread at its next look at events,
// also inside a wait of a procedure that runs before the event loop.
void closeEditorWindow(const QString &moment)
{
    QMetaObject::invokeMethod(
        qApp,
        [moment] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (!qobject_cast<QMainWindow *>(window))
                    continue;
                std::fprintf(stderr, "orvex-emulated: closing the window %s\n", moment.toLocal8Bit().constData());
                window->close();
            }
        },
        Qt::QueuedConnection);
}

void startCloseTimer()
{
    QMetaObject::invokeMethod(
        qApp,
        [] {
            QTimer::singleShot(closeAfterMs, qApp,
                               [] { closeEditorWindow(QStringLiteral("after %1 ms").arg(closeAfterMs)); });
        },
        Qt::QueuedConnection);
}

// The value of an option given as "--name VALUE" or "--name=VALUE" at argv[i].
bool takeOption(const char *name, int argc, char *argv[], int &i, QString &value)
{
    const std::size_t length = std::strlen(name);
    if (std::strcmp(argv[i], name) == 0 && i + 1 < argc) {
        value = QString::fromLocal8Bit(argv[++i]);
        return true;
    }
    if (std::strncmp(argv[i], name, length) == 0 && argv[i][length] == '=') {
        value = QString::fromLocal8Bit(argv[i] + length + 1);
        return true;
    }
    return false;
}

int usage(const QString &error)
{
    std::fprintf(stderr,
                 "orvex-emulated: %s\nfaults (--fault SPEC or %s):\n%s"
                 "closing the window: --close-on CODE[:PAYLOAD] or --close-after MS\n"
                 "no device attached: --no-device; message boxes written out and closed: --answer-boxes\n",
                 error.toLocal8Bit().constData(), FAULTS_VARIABLE, devsim::faultSpecHelp().toLocal8Bit().constData());
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList faults = devsim::faultSpecsFromEnvironment(FAULTS_VARIABLE);
    std::vector<char *> editorArguments{argv[0]};
    QString value;
    std::optional<devsim::CommandSpec> closeOn;
    bool noDevice = false;
    bool answeringBoxes = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-device") == 0) {
            noDevice = true;
        } else if (std::strcmp(argv[i], "--answer-boxes") == 0) {
            answeringBoxes = true;
        } else if (takeOption("--fault", argc, argv, i, value)) {
            faults.append(value);
        } else if (takeOption("--close-on", argc, argv, i, value)) {
            QString error;
            closeOn = devsim::parseCommandSpec(value, &error);
            if (!closeOn)
                return usage(error);
        } else if (takeOption("--close-after", argc, argv, i, value)) {
            bool ok = false;
            closeAfterMs = value.toInt(&ok);
            if (!ok || closeAfterMs < 0)
                return usage(QStringLiteral("\"%1\" is no number of milliseconds").arg(value));
        } else {
            editorArguments.push_back(argv[i]);
        }
    }
    devsim::DeviceEmulator &device = devsim::HidEmulator::instance().device();
    QString error;
    if (!devsim::applyFaultSpecs(device, faults, &error))
        return usage(error);
    if (closeOn) {
        device.setCommandObserver([spec = *closeOn, closed = std::make_shared<std::atomic<bool>>(false)](
                                      const devsim::ReceivedCommand &command) {
            if (spec.matches(command) && !closed->exchange(true))
                closeEditorWindow(QStringLiteral("on command %1").arg(command.code));
        });
    }
    if (noDevice)
        devsim::HidEmulator::instance().unplug();
    // The timers start with the application object, which the editor creates.
    if (closeAfterMs >= 0)
        qAddPreRoutine(startCloseTimer);
    if (answeringBoxes)
        qAddPreRoutine(startAnsweringBoxes);
    int editorArgc = int(editorArguments.size());
    editorArguments.push_back(nullptr);
    return runEditor(editorArgc, editorArguments.data());
}
