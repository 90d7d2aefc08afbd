#include "app/Skin.h"

#include <QApplication>
#include <QColorDialog>
#include <QErrorMessage>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QWidget>

namespace {

QString resourceText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

bool isQtDialog(const QObject *object)
{
    return qobject_cast<const QFileDialog *>(object) || qobject_cast<const QMessageBox *>(object) ||
           qobject_cast<const QInputDialog *>(object) || qobject_cast<const QProgressDialog *>(object) ||
           qobject_cast<const QColorDialog *>(object) || qobject_cast<const QFontDialog *>(object) ||
           qobject_cast<const QErrorMessage *>(object);
}

// Whether a style sheet reaches the widget: the application's or one on a widget above it.
bool styleSheetReaches(const QWidget *widget)
{
    if (!qApp->styleSheet().isEmpty())
        return true;
    for (const QWidget *above = widget->parentWidget(); above; above = above->parentWidget())
        if (!above->styleSheet().isEmpty())
            return true;
    return false;
}

// Gives each of Qt's own dialogs the plain sheet before it is first shown. A sheet on the
// dialog itself is the only one that outweighs the sheets above it: the skin's and a
// page's rules reach a dialog whatever their selectors, and no rule can take back what
// another has set.
class PlainQtDialogs : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish && isQtDialog(watched)) {
            auto *dialog = static_cast<QWidget *>(watched);
            if (dialog->styleSheet().isEmpty() && styleSheetReaches(dialog))
                dialog->setStyleSheet(plainDialogStyleSheet());
        }
        return false;
    }
};

void keepQtDialogsPlain()
{
    QCoreApplication *application = QCoreApplication::instance();
    application->installEventFilter(new PlainQtDialogs(application));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(keepQtDialogsPlain)

QString skinStyleSheet()
{
    return resourceText(QStringLiteral(":/stylesheet/styleSheet.txt"));
}

QString plainDialogStyleSheet()
{
    // What a sheet cannot take from the palette by name: the greyed text of a disabled
    // control (a colour in a sheet holds for every state) and the program's font, which a
    // page's sheet may have changed for its labels.
    const QPalette palette = QApplication::palette();
    const QFont font = QApplication::font();
    const QString size = font.pointSizeF() > 0 ? QStringLiteral("%1pt").arg(font.pointSizeF())
                                               : QStringLiteral("%1px").arg(font.pixelSize());
    return resourceText(QStringLiteral(":/stylesheet/qtDialogs.txt")) +
           QStringLiteral("QWidget:disabled { color: %1; }\n"
                          "QPushButton:disabled { color: %2; }\n"
                          "QWidget { font-family: \"%3\"; font-size: %4; font-weight: normal; font-style: normal; }\n")
               .arg(palette.color(QPalette::Disabled, QPalette::Text).name(),
                    palette.color(QPalette::Disabled, QPalette::ButtonText).name(), font.family(), size);
}

QString disabledButtonRule(const QString &selector)
{
    return selector + QStringLiteral(":disabled{color: rgb(112, 115, 124);}");
}

void applySkin(QWidget *window)
{
    const QString sheet = skinStyleSheet();
    // Setting the same sheet again would still polish the whole tree once more.
    if (!sheet.isEmpty() && window->styleSheet() != sheet)
        window->setStyleSheet(sheet);
}
