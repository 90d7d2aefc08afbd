#include "app/FileDialogSize.h"

#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTreeView>

#include <algorithm>
#include <initializer_list>

namespace {

// The columns of the dialog's detail list.
constexpr int SIZE_COLUMN = 1;
constexpr int DATE_COLUMN = 3;

int widestText(const QTreeView *list, const QStringList &texts)
{
    const QFontMetrics metrics(list->font());
    int widest = 0;
    for (const QString &text : texts)
        widest = std::max(widest, metrics.horizontalAdvance(text));
    // The room an item view leaves around a text, and a blank to spare.
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    return widest + 2 * margin + metrics.horizontalAdvance(QLatin1Char(' '));
}

void widen(QFileDialog *dialog)
{
    // Qt's own dialog names its list so; a platform dialog has none.
    auto *list = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!list)
        return;
    QHeaderView *header = list->header();
    if (header->count() <= DATE_COLUMN)
        return;

    // The list shows sizes and dates as the system locale writes them.
    const QLocale locale = QLocale::system();
    QStringList sizes;
    for (qint64 bytes : {Q_INT64_C(1023), Q_INT64_C(1048565), Q_INT64_C(1073731461), Q_INT64_C(1099500000000)})
        sizes.append(locale.formattedDataSize(bytes));
    QStringList dates;
    for (int month = 1; month <= 12; ++month)
        dates.append(locale.toString(QDateTime(QDate(2000, month, 28), QTime(23, 59, 59)), QLocale::ShortFormat));
    const int sizeWidth = std::max(header->sectionSize(SIZE_COLUMN), widestText(list, sizes));
    const int dateWidth = std::max(header->sectionSize(DATE_COLUMN), widestText(list, dates));
    header->resizeSection(SIZE_COLUMN, sizeWidth);
    header->resizeSection(DATE_COLUMN, dateWidth);

    // The last column stretches to the list's edge; it needs at least the date's width.
    int needed = 0;
    for (int section = 0; section < header->count(); ++section)
        if (!header->isSectionHidden(section))
            needed += section == DATE_COLUMN ? dateWidth : header->sectionSize(section);
    int missing = needed - list->viewport()->width();
    // The folder the dialog opens in, in the list of folders above: Qt cuts its path to the
    // list's field less room for an icon.
    if (auto *folders = dialog->findChild<QComboBox *>(QStringLiteral("lookInCombo"))) {
        QStyleOptionComboBox option;
        option.initFrom(folders);
        option.editable = folders->isEditable();
        option.frame = folders->hasFrame();
        option.subControls = QStyle::SC_All;
        const QRect field =
            folders->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, folders);
        constexpr int ICON_GAP = 4;
        const int room = field.width() - folders->iconSize().width() - ICON_GAP;
        const QFontMetrics metrics(folders->font());
        missing = std::max(missing, metrics.horizontalAdvance(folders->currentText() + QLatin1Char(' ')) - room);
    }
    if (missing <= 0)
        return;
    const int room = dialog->screen() ? dialog->screen()->availableGeometry().width() : dialog->width() + missing;
    dialog->resize(std::min(dialog->width() + missing, room), dialog->height());
}

// Widens the dialog once, as it is first shown.
class WidenOnShow : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            widen(static_cast<QFileDialog *>(watched));
            deleteLater();
        }
        return false;
    }
};

} // namespace

void openWideEnough(QFileDialog &dialog)
{
    dialog.installEventFilter(new WidenOnShow(&dialog));
}
