#include "support/TextFitCheck.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTextItem>
#include <QToolButton>

#include <cmath>

namespace {

// Keeps the texts a painter draws, placed by the painter's transform; draws nothing.
class RecordingEngine : public QPaintEngine
{
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & QPaintEngine::DirtyTransform)
            m_transform = state.transform();
        if (state.state() & QPaintEngine::DirtyPen)
            m_pen = state.pen();
    }

    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        const QRectF box(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        texts.append({item.text(), m_transform.mapRect(box), item.font(), m_pen.color()});
    }

    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override {}
    void drawRects(const QRect *, int) override {}
    void drawRects(const QRectF *, int) override {}
    void drawLines(const QLine *, int) override {}
    void drawLines(const QLineF *, int) override {}
    void drawEllipse(const QRectF &) override {}
    void drawEllipse(const QRect &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPoints(const QPointF *, int) override {}
    void drawPoints(const QPoint *, int) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}

    QList<TextFitCheck::DrawnText> texts;

private:
    QTransform m_transform;
    QPen m_pen;
};

// A paint device of the screen's resolution, so that fonts take the pixel sizes they
// take on screen.
class RecordingDevice : public QPaintDevice
{
public:
    QPaintEngine *paintEngine() const override { return &m_engine; }
    QList<TextFitCheck::DrawnText> texts() const { return m_engine.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        const int dpi = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch());
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 8000;
        case PdmWidthMM:
        case PdmHeightMM:
            return 8000 * 254 / (10 * dpi);
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return dpi;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    mutable RecordingEngine m_engine;
};

bool isMeasuredKind(const QWidget *widget)
{
    return qobject_cast<const QLabel *>(widget) || qobject_cast<const QAbstractButton *>(widget) ||
           qobject_cast<const QComboBox *>(widget) || qobject_cast<const QGroupBox *>(widget) ||
           qobject_cast<const QTabBar *>(widget);
}

QString objectPath(const QWidget *widget)
{
    QStringList names;
    for (const QWidget *w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            names.prepend(w->objectName());
    if (!widget->objectName().isEmpty() && widget->objectName().startsWith(QLatin1String("qt_")))
        names.append(widget->objectName());
    return names.isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : names.join(QLatin1Char('/'));
}

QString sizeText(const QSizeF &size)
{
    return QStringLiteral("%1 x %2").arg(std::ceil(size.width() - 0.01)).arg(std::ceil(size.height() - 0.01));
}

// Where the text must stay: the contents, or the field, tab or title it belongs to.
QRectF fitArea(QWidget *widget, const TextFitCheck::DrawnText &text)
{
    if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        option.currentText = combo->currentText();
        option.subControls = QStyle::SC_All;
        // The style clips an item's text to the edit field.
        return combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    }
    if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
        const int tab = tabs->tabAt(text.box.center().toPoint());
        return tab >= 0 ? QRectF(tabs->tabRect(tab)) : QRectF(tabs->rect());
    }
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        // The style's contents: a style sheet's border and padding are taken off, and the
        // label is clipped to what remains.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        option.state |= button->isChecked() ? QStyle::State_On : QStyle::State_Off;
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        if (qobject_cast<QCheckBox *>(button))
            contents = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<QRadioButton *>(button))
            contents = QStyle::SE_RadioButtonContents;
        auto *push = qobject_cast<QPushButton *>(button);
        if (push && push->isFlat())
            option.features |= QStyleOptionButton::Flat;
        if (push && push->menu())
            option.features |= QStyleOptionButton::HasMenu;
        QRectF area = button->style()->subElementRect(contents, &option, button);
        if (qobject_cast<QToolButton *>(button))
            area = button->contentsRect();
        // A menu button's arrow is drawn over the end of the label.
        if (option.features & QStyleOptionButton::HasMenu)
            area.setRight(area.right() - button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, button));
        return area;
    }
    // A group's title sits above its contents, in the frame.
    if (qobject_cast<QGroupBox *>(widget))
        return widget->rect();
    return widget->contentsRect();
}

bool contains(const QRectF &area, const QRectF &box)
{
    constexpr double slack = 0.5;
    return box.left() >= area.left() - slack && box.top() >= area.top() - slack &&
           box.right() <= area.right() + slack && box.bottom() <= area.bottom() + slack;
}

double luminance(const QColor &colour)
{
    const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

// Sets a checkable button's state for a moment without telling anyone: no signal, and
// neither its group nor its auto-exclusive siblings change.
class CheckStateFlip
{
public:
    explicit CheckStateFlip(QAbstractButton *button)
        : m_button(button), m_blocker(button), m_exclusive(button->autoExclusive()),
          m_groupExclusive(button->group() && button->group()->exclusive())
    {
        m_button->setAutoExclusive(false);
        if (m_groupExclusive)
            m_button->group()->setExclusive(false);
        m_button->setChecked(!m_button->isChecked());
    }
    ~CheckStateFlip()
    {
        m_button->setChecked(!m_button->isChecked());
        if (m_groupExclusive)
            m_button->group()->setExclusive(true);
        m_button->setAutoExclusive(m_exclusive);
    }

private:
    QAbstractButton *m_button;
    QSignalBlocker m_blocker;
    bool m_exclusive;
    bool m_groupExclusive;
};

} // namespace

TextFitCheck::TextFitCheck(const QString &language) : m_language(language)
{
}

QList<TextFitCheck::DrawnText> TextFitCheck::drawnTexts(QWidget *widget)
{
    RecordingDevice device;
    widget->render(&device, QPoint(), QRegion(), QWidget::RenderFlags());
    QList<DrawnText> texts;
    for (const DrawnText &text : device.texts())
        if (!text.text.trimmed().isEmpty())
            texts.append(text);
    return texts;
}

QRect TextFitCheck::visibleRect(const QWidget *widget)
{
    QRect visible = widget->rect();
    QPoint origin; // the widget's origin in the current ancestor's coordinates
    for (const QWidget *child = widget; !child->isWindow() && child->parentWidget(); child = child->parentWidget()) {
        origin += child->pos();
        visible &= child->parentWidget()->rect().translated(-origin);
    }
    return visible;
}

double TextFitCheck::contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void TextFitCheck::checkTree(QWidget *root)
{
    checkWidget(root);
    for (QWidget *widget : root->findChildren<QWidget *>())
        checkWidget(widget);
}

void TextFitCheck::checkWidget(QWidget *widget)
{
    if (!isMeasuredKind(widget) || !widget->isVisible() || visibleRect(widget).isEmpty())
        return;

    if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        // Every item may be the one shown.
        const QSignalBlocker blocker(combo);
        const int current = combo->currentIndex();
        for (int i = 0; i < combo->count(); ++i) {
            combo->setCurrentIndex(i);
            checkTexts(widget, drawnTexts(widget), QString());
        }
        combo->setCurrentIndex(current);
        return;
    }
    checkTexts(widget, drawnTexts(widget), QString());
    auto *button = qobject_cast<QAbstractButton *>(widget);
    if (button && button->isCheckable()) {
        const CheckStateFlip flip(button);
        checkTexts(widget, drawnTexts(widget),
                   button->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked"));
    }
}

void TextFitCheck::checkTexts(QWidget *widget, const QList<DrawnText> &texts, const QString &state)
{
    const QRectF visible = visibleRect(widget);
    for (const DrawnText &text : texts) {
        ++m_measured;
        const QRectF area = fitArea(widget, text) & visible;
        if (contains(area, text.box))
            continue;
        fail(widget, QStringLiteral("\"%1\"%2 needs %3 at (%4, %5), has %6 at (%7, %8)")
                         .arg(text.text, state.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(state),
                              sizeText(text.box.size()))
                         .arg(text.box.left(), 0, 'f', 1)
                         .arg(text.box.top(), 0, 'f', 1)
                         .arg(sizeText(area.size()))
                         .arg(area.left(), 0, 'f', 1)
                         .arg(area.top(), 0, 'f', 1));
    }
}

void TextFitCheck::checkDialog(QDialog *dialog)
{
    checkTree(dialog);
    checkContrast(dialog);
}

void TextFitCheck::checkContrast(QDialog *dialog)
{
    const QImage picture = dialog->grab().toImage();
    QList<QWidget *> widgets = dialog->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (!(qobject_cast<QLabel *>(widget) || qobject_cast<QAbstractButton *>(widget)) || !widget->isVisible())
            continue;
        const QPoint offset = widget->mapTo(dialog, QPoint());
        for (const DrawnText &text : drawnTexts(widget)) {
            // The background is the colour most pixels under the text have: glyphs cover
            // only a part of their box.
            const QRect box = text.box.toAlignedRect().translated(offset) & picture.rect();
            QHash<QRgb, int> counts;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    ++counts[picture.pixel(x, y) | 0xFF000000u];
            if (counts.isEmpty())
                continue;
            QRgb background = counts.constBegin().key();
            for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
                if (it.value() > counts.value(background))
                    background = it.key();
            const double ratio = contrastRatio(text.colour, QColor::fromRgb(background));
            if (ratio < 4.5)
                fail(widget, QStringLiteral("\"%1\" in %2 on %3: contrast %4 : 1, needs 4.5 : 1")
                                 .arg(text.text, text.colour.name(), QColor::fromRgb(background).name())
                                 .arg(ratio, 0, 'f', 2));
        }
    }
}

void TextFitCheck::fail(const QWidget *widget, const QString &what)
{
    const QString failure = QStringLiteral("%1 [%2]: %3").arg(objectPath(widget), m_language, what);
    if (!m_failures.contains(failure))
        m_failures.append(failure);
}
