#include "support/TextFitCheck.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTextItem>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <utility>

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
        texts.append({item.text(), m_transform.mapRect(box), item.font(), m_pen.color(), m_transform.map(p).y()});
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
    void drawPath(const QPainterPath &path) override { polygons.append(path.toFillPolygon(m_transform)); }
    void drawPoints(const QPointF *, int) override {}
    void drawPoints(const QPoint *, int) override {}
    // A style draws a slanted tab's outline as one polygon.
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode) override
    {
        polygons.append(m_transform.map(QPolygonF(QList<QPointF>(points, points + count))));
    }
    void drawPolygon(const QPoint *points, int count, PolygonDrawMode mode) override
    {
        QList<QPointF> exact;
        for (int i = 0; i < count; ++i)
            exact.append(points[i]);
        drawPolygon(exact.constData(), count, mode);
    }

    QList<TextFitCheck::DrawnText> texts;
    QList<QPolygonF> polygons;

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
    QList<QPolygonF> polygons() const { return m_engine.polygons; }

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

// Below this contrast a shade only varies the ground it lies on (a gradient, a bevel).
constexpr double FAINTEST_MARK = 1.5;

// What Qt draws in place of the part of a text that does not fit.
constexpr QChar ELLIPSIS(0x2026);

bool isMeasuredKind(const QWidget *widget)
{
    return qobject_cast<const QLabel *>(widget) || qobject_cast<const QAbstractButton *>(widget) ||
           qobject_cast<const QComboBox *>(widget) || qobject_cast<const QGroupBox *>(widget) ||
           qobject_cast<const QTabBar *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget);
}

// A widget the user works with or reads something from, which a text beside it must not
// run over: the standard controls, and the program's own drawing widgets (a curve, a
// graph) that hold no widgets of their own. Panels, frames and labels may lie under texts.
bool isControl(const QWidget *widget)
{
    if (qobject_cast<const QAbstractSlider *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget) ||
        qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QComboBox *>(widget) ||
        qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractItemView *>(widget) ||
        qobject_cast<const QTabBar *>(widget))
        return true;
    const bool ownClass = !QByteArray(widget->metaObject()->className()).startsWith('Q');
    return ownClass && widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty();
}

// What a tab's text is laid into: the tab less the style's margins, or a style sheet's
// border and padding.
QRect tabTextArea(const QTabBar *tabs, int tab)
{
    QStyleOptionTab option;
    option.initFrom(tabs);
    option.rect = tabs->tabRect(tab);
    option.text = tabs->tabText(tab);
    option.icon = tabs->tabIcon(tab);
    option.iconSize = tabs->iconSize();
    option.shape = tabs->shape();
    option.documentMode = tabs->documentMode();
    option.state &= ~QStyle::State_HasFocus;
    if (tab == tabs->currentIndex())
        option.state |= QStyle::State_Selected;
    const int last = tabs->count() - 1;
    option.position = last == 0     ? QStyleOptionTab::OnlyOneTab
                      : tab == 0    ? QStyleOptionTab::Beginning
                      : tab == last ? QStyleOptionTab::End
                                    : QStyleOptionTab::Middle;
    return tabs->style()->subElementRect(QStyle::SE_TabBarTabText, &option, tabs);
}

// The shapes the style draws for the tabs: a slanted tab's outline is one polygon.
QList<QPolygonF> tabOutlines(QTabBar *tabs)
{
    RecordingDevice device;
    tabs->render(&device, QPoint(), QRegion(), QWidget::RenderFlags());
    return device.polygons();
}

// A slanted tab's outline is narrower at the top than its rectangle: the corner of `box`
// that lies outside the outline drawn for the tab at `tabArea`, if one does.
std::optional<QPointF> cornerOutsideOutline(const QList<QPolygonF> &outlines, const QRectF &tabArea, const QRectF &box)
{
    for (const QPolygonF &outline : outlines) {
        const QRectF bounds = outline.boundingRect();
        const QRectF common = bounds & tabArea;
        if (common.width() * common.height() < 0.5 * tabArea.width() * tabArea.height())
            continue;
        const QRectF inner = box.adjusted(0.5, 0.5, -0.5, -0.5);
        for (const QPointF &corner : {inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight()})
            if (!outline.containsPoint(corner, Qt::OddEvenFill))
                return corner;
    }
    return std::nullopt;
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
        return tab >= 0 ? QRectF(tabTextArea(tabs, tab)) : QRectF(tabs->rect());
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

QList<QRectF> TextFitCheck::DrawnText::ink() const
{
    const QFontMetricsF metrics(font);
    QList<QRectF> letters;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A letter beyond the basic plane is two units; both go into one rectangle.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString letter = text.mid(i, length);
        const double x = box.left() + metrics.horizontalAdvance(text.left(i));
        i += length - 1;
        if (letter.trimmed().isEmpty())
            continue;
        // The outline's own bounds: the metrics' tight rectangle is rounded outwards.
        QPainterPath outline;
        outline.addText(x, baseline, font, letter);
        letters.append(outline.boundingRect() & box);
    }
    return letters;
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

namespace {

QColor commonest(const QHash<QRgb, int> &counts)
{
    if (counts.isEmpty())
        return {};
    QRgb ground = counts.constBegin().key();
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        if (it.value() > counts.value(ground))
            ground = it.key();
    return QColor::fromRgb(ground);
}

} // namespace

QColor TextFitCheck::groundColour(const QImage &picture, const QRect &area)
{
    const QRect box = area & picture.rect();
    QHash<QRgb, int> counts;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            ++counts[picture.pixel(x, y) | 0xFF000000u];
    return commonest(counts);
}

QColor TextFitCheck::groundAround(const QImage &picture, const QRect &area)
{
    const QRect box = area & picture.rect();
    QHash<QRgb, int> counts;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (y == box.top() || y == box.bottom() || x == box.left() || x == box.right())
                ++counts[picture.pixel(x, y) | 0xFF000000u];
    return commonest(counts);
}

namespace {

// Each separate mark of a picture laid on a plain ground (8-connected runs of the pixels it
// covers), rated by the mean contrast of its stronger half of pixels against the ground, so
// that a faint sign beside a bright digit is found and a soft edge is not held against a
// firm stroke; with the mark's top left.
QList<QPair<double, QPoint>> markRatings(const QImage &source, const QColor &ground)
{
    const QImage picture = source.convertToFormat(QImage::Format_ARGB32);
    const int width = picture.width();
    const int height = picture.height();
    QList<bool> seen(qsizetype(width) * height, false);
    QList<QPair<double, QPoint>> ratings;
    for (int startY = 0; startY < height; ++startY) {
        for (int startX = 0; startX < width; ++startX) {
            if (seen[startY * width + startX] || qAlpha(picture.pixel(startX, startY)) == 0)
                continue;
            // One mark: every covered pixel that touches it, corners included.
            QList<QPoint> mark;
            QList<QPoint> pending = {QPoint(startX, startY)};
            seen[startY * width + startX] = true;
            while (!pending.isEmpty()) {
                const QPoint p = pending.takeLast();
                mark.append(p);
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const QPoint q(p.x() + dx, p.y() + dy);
                        if (q.x() < 0 || q.y() < 0 || q.x() >= width || q.y() >= height ||
                            seen[q.y() * width + q.x()] || qAlpha(picture.pixel(q)) == 0)
                            continue;
                        seen[q.y() * width + q.x()] = true;
                        pending.append(q);
                    }
                }
            }
            // The pixels as they show on the ground, strongest first.
            double coverage = 0;
            QList<double> ratios;
            QPoint topLeft(width, height);
            for (const QPoint &p : mark) {
                const QRgb pixel = picture.pixel(p);
                const double alpha = qAlpha(pixel) / 255.0;
                coverage += alpha;
                const auto over = [alpha](int ink, int under) { return qRound(alpha * ink + (1 - alpha) * under); };
                const QColor shown(over(qRed(pixel), ground.red()), over(qGreen(pixel), ground.green()),
                                   over(qBlue(pixel), ground.blue()));
                ratios.append(TextFitCheck::contrastRatio(shown, ground));
                topLeft = QPoint(std::min(topLeft.x(), p.x()), std::min(topLeft.y(), p.y()));
            }
            // Less ink than one whole pixel is a speck of smoothing, not a mark.
            if (coverage < 1.0)
                continue;
            std::sort(ratios.begin(), ratios.end(), std::greater<double>());
            const qsizetype half = (ratios.size() + 1) / 2;
            double sum = 0;
            for (qsizetype i = 0; i < half; ++i)
                sum += ratios.at(i);
            ratings.append({sum / double(half), topLeft});
        }
    }
    return ratings;
}

} // namespace

double TextFitCheck::weakestStrokeContrast(const QImage &source, const QColor &ground, QPoint *where)
{
    double weakest = std::numeric_limits<double>::infinity();
    for (const auto &[rating, topLeft] : markRatings(source, ground)) {
        if (rating < weakest) {
            weakest = rating;
            if (where)
                *where = topLeft;
        }
    }
    return weakest;
}

double TextFitCheck::strongestStrokeContrast(const QImage &source, const QColor &ground, QPoint *where)
{
    double strongest = 0;
    for (const auto &[rating, topLeft] : markRatings(source, ground)) {
        if (rating > strongest) {
            strongest = rating;
            if (where)
                *where = topLeft;
        }
    }
    return strongest;
}

void TextFitCheck::checkTree(QWidget *root)
{
    // The tabs a text of this tree may stand on.
    m_tabBars.clear();
    for (QTabBar *tabs : root->window()->findChildren<QTabBar *>())
        if (tabs->isVisible() && tabs->count() > 0)
            m_tabBars.append(tabs);
    checkWidget(root);
    for (QWidget *widget : root->findChildren<QWidget *>())
        checkWidget(widget);
    m_tabBars.clear();
}

void TextFitCheck::checkWidget(QWidget *widget)
{
    if (!isMeasuredKind(widget) || !widget->isVisible() || visibleRect(widget).isEmpty())
        return;

    if (auto *box = qobject_cast<QAbstractSpinBox *>(widget)) {
        checkSpinBox(box);
        return;
    }
    if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
        checkTabBar(tabs);
        return;
    }
    if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        // Every item may be the one shown.
        const QSignalBlocker blocker(combo);
        const int current = combo->currentIndex();
        for (int i = 0; i < combo->count(); ++i) {
            combo->setCurrentIndex(i);
            checkTexts(widget, drawnTexts(widget), QString());
        }
        combo->setCurrentIndex(current);
        checkListPictures(combo);
        return;
    }
    checkTexts(widget, drawnTexts(widget), QString());
    auto *button = qobject_cast<QAbstractButton *>(widget);
    if (button && button->isCheckable()) {
        {
            const CheckStateFlip flip(button);
            checkTexts(widget, drawnTexts(widget),
                       button->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked"));
        }
        if (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button))
            checkIndicator(button);
    }
}

void TextFitCheck::checkSpinBox(QAbstractSpinBox *box)
{
    // The field the value is typed and shown in (the box's own accessor is protected).
    auto *edit = box->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    if (!edit || !edit->isVisible() || visibleRect(edit).isEmpty())
        return;
    m_measuredBoxes.insert(box);
    auto *spin = qobject_cast<QSpinBox *>(box);
    auto *doubleSpin = qobject_cast<QDoubleSpinBox *>(box);
    if (!spin && !doubleSpin) {
        checkTexts(edit, drawnTexts(edit), QString());
        checkSpinBoxArrows(box);
        return;
    }

    // Nobody hears of the values shown for the measurement.
    const QSignalBlocker boxBlocker(box);
    const QSignalBlocker editBlocker(edit);
    constexpr qsizetype MOST_VALUES = 5000;
    QList<double> values;
    if (spin) {
        const qint64 step = std::max(1, spin->singleStep());
        const qint64 count = (qint64(spin->maximum()) - spin->minimum()) / step + 1;
        const qint64 stride = std::max<qint64>(1, count / MOST_VALUES);
        for (qint64 v = spin->minimum(); v <= spin->maximum(); v += step * stride)
            values.append(double(v));
        values.append(spin->maximum());
    } else {
        const double step = doubleSpin->singleStep() > 0 ? doubleSpin->singleStep() : 1.0;
        const double span = doubleSpin->maximum() - doubleSpin->minimum();
        const qint64 count = qint64(std::floor(span / step + 1e-9)) + 1;
        const qint64 stride = std::max<qint64>(1, count / MOST_VALUES);
        for (qint64 k = 0; k < count; k += stride)
            values.append(doubleSpin->minimum() + double(k) * step);
        values.append(doubleSpin->maximum());
    }
    const auto show = [spin, doubleSpin](double value) {
        if (spin)
            spin->setValue(int(value));
        else
            doubleSpin->setValue(value);
    };

    const double current = spin ? double(spin->value()) : doubleSpin->value();
    const QFontMetricsF metrics(edit->font());
    double widest = current;
    double widestAdvance = -1;
    for (double value : std::as_const(values)) {
        show(value);
        const double advance = metrics.horizontalAdvance(box->text());
        if (advance > widestAdvance) {
            widestAdvance = advance;
            widest = value;
        }
    }
    show(widest);
    checkTexts(edit, drawnTexts(edit), QStringLiteral("widest value"));
    // Both arrows as they look while they can be used: at either end of the range one of
    // them is drawn disabled.
    const double minimum = spin ? spin->minimum() : doubleSpin->minimum();
    const double maximum = spin ? spin->maximum() : doubleSpin->maximum();
    show(minimum + (maximum - minimum) / 2);
    checkSpinBoxArrows(box);
    show(current);
}

void TextFitCheck::checkSpinBoxArrows(QAbstractSpinBox *box)
{
    if (box->buttonSymbols() == QAbstractSpinBox::NoButtons || !box->isEnabled())
        return;
    QStyleOptionSpinBox option;
    option.initFrom(box);
    option.buttonSymbols = box->buttonSymbols();
    option.frame = box->hasFrame();
    option.subControls = QStyle::SC_All;
    // The arrows as the box draws them: a cover a page lays over its controls while they
    // are locked veils them on purpose.
    const QImage shown = box->grab().toImage();
    const QRect visible = visibleRect(box);
    for (const auto &[control, name] : {std::pair(QStyle::SC_SpinBoxUp, QStringLiteral("up")),
                                        std::pair(QStyle::SC_SpinBoxDown, QStringLiteral("down"))}) {
        const QRect button = box->style()->subControlRect(QStyle::CC_SpinBox, &option, control, box) & visible;
        if (button.isEmpty())
            continue;
        ++m_measured;
        // The arrow is what stands out of the button's own ground; a shade that hardly
        // differs from it (a gradient, a bevel) is ground too.
        const QColor ground = groundColour(shown, button);
        QImage marks(button.size(), QImage::Format_ARGB32);
        marks.fill(Qt::transparent);
        for (int y = button.top(); y <= button.bottom(); ++y)
            for (int x = button.left(); x <= button.right(); ++x) {
                const QColor pixel = QColor::fromRgb(shown.pixel(x, y));
                if (contrastRatio(pixel, ground) >= FAINTEST_MARK)
                    marks.setPixel(x - button.left(), y - button.top(), pixel.rgb());
            }
        QPoint where;
        const double ratio = strongestStrokeContrast(marks, ground, &where);
        if (ratio < MIN_CONTRAST)
            fail(box, QStringLiteral("%1 arrow at (%2, %3) on %4: contrast %5 : 1, needs %6 : 1")
                          .arg(name)
                          .arg(button.left() + where.x())
                          .arg(button.top() + where.y())
                          .arg(ground.name())
                          .arg(ratio, 0, 'f', 2)
                          .arg(MIN_CONTRAST, 0, 'f', 1));
    }
}

void TextFitCheck::checkIndicator(QAbstractButton *button)
{
    if (!button->isEnabled())
        return;
    QStyleOptionButton option;
    option.initFrom(button);
    const QStyle::SubElement element =
        qobject_cast<QRadioButton *>(button) ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator;
    const QRect indicator = button->style()->subElementRect(element, &option, button) & visibleRect(button);
    if (indicator.isEmpty())
        return;
    ++m_measured;
    // The indicator as the button draws it: the lock tab veils its options on purpose while
    // the panel is locked.
    const QImage first = button->grab(indicator).toImage();
    QImage second;
    {
        const CheckStateFlip flip(button);
        second = button->grab(indicator).toImage();
    }
    // What tells the states apart is every pixel that changes between them (a tick, a dot,
    // a fill), rated as a picture's stroke: the mean of its stronger half.
    QList<double> ratios;
    const QRect common = first.rect() & second.rect();
    for (int y = common.top(); y <= common.bottom(); ++y)
        for (int x = common.left(); x <= common.right(); ++x)
            if (first.pixel(x, y) != second.pixel(x, y))
                ratios.append(contrastRatio(QColor::fromRgb(first.pixel(x, y)), QColor::fromRgb(second.pixel(x, y))));
    std::sort(ratios.begin(), ratios.end(), std::greater<double>());
    const qsizetype half = (ratios.size() + 1) / 2;
    double sum = 0;
    for (qsizetype i = 0; i < half; ++i)
        sum += ratios.at(i);
    const double ratio = half > 0 ? sum / double(half) : 1.0;
    if (ratio < MIN_CONTRAST)
        fail(button, QStringLiteral("checked and unchecked indicators at (%1, %2) differ by contrast %3 : 1, needs "
                                    "%4 : 1")
                         .arg(indicator.left())
                         .arg(indicator.top())
                         .arg(ratio, 0, 'f', 2)
                         .arg(MIN_CONTRAST, 0, 'f', 1));
}

void TextFitCheck::checkTabBar(QTabBar *tabs)
{
    RecordingDevice device;
    tabs->render(&device, QPoint(), QRegion(), QWidget::RenderFlags());
    QList<DrawnText> texts;
    for (const DrawnText &text : device.texts())
        if (!text.text.trimmed().isEmpty())
            texts.append(text);
    checkTexts(tabs, texts, QString());
    // A title that fits its tab must also lie inside the outline the style draws.
    const QRectF visible = visibleRect(tabs);
    for (const DrawnText &text : std::as_const(texts)) {
        const int tab = tabs->tabAt(text.box.center().toPoint());
        if (tab < 0 || !contains(fitArea(tabs, text) & visible, text.box))
            continue;
        if (const auto corner = cornerOutsideOutline(device.polygons(), tabs->tabRect(tab), text.box))
            fail(tabs, QStringLiteral("\"%1\" runs past the outline of its tab at (%2, %3)")
                           .arg(text.text)
                           .arg(corner->x(), 0, 'f', 1)
                           .arg(corner->y(), 0, 'f', 1));
    }
    // The tabs as the window shows them: their pictures or the style's shapes over what
    // lies behind the bar.
    QWidget *window = tabs->window();
    const QImage picture = window->grab(QRect(tabs->mapTo(window, QPoint()), tabs->size())).toImage();
    checkTextContrast(tabs, texts, picture, QPoint());
}

void TextFitCheck::checkListPictures(QComboBox *combo)
{
    // Items that are pictures instead of words (a picture beside a word only adorns it).
    QList<int> pictured;
    for (int i = 0; i < combo->count(); ++i)
        if (!combo->itemIcon(i).isNull() && combo->itemText(i).trimmed().isEmpty())
            pictured.append(i);
    if (pictured.isEmpty())
        return;
    const auto checkPicture = [this, combo](int item, const QColor &ground, const QString &where) {
        const QImage picture = combo->itemIcon(item).pixmap(combo->iconSize()).toImage();
        QPoint mark;
        const double ratio = weakestStrokeContrast(picture, ground, &mark);
        ++m_measured;
        if (ratio < MIN_CONTRAST)
            fail(combo, QStringLiteral("picture of item %1 %2: the mark at (%3, %4) on %5: contrast %6 : 1, needs "
                                       "%7 : 1")
                            .arg(item)
                            .arg(where)
                            .arg(mark.x())
                            .arg(mark.y())
                            .arg(ground.name())
                            .arg(ratio, 0, 'f', 2)
                            .arg(MIN_CONTRAST, 0, 'f', 1));
    };

    // The chosen item's picture in the closed list, on the list's own ground.
    QWidget *window = combo->window();
    {
        const QSignalBlocker blocker(combo);
        const int current = combo->currentIndex();
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        option.subControls = QStyle::SC_All;
        const QRect field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        for (int item : pictured) {
            combo->setCurrentIndex(item);
            const QImage shown = window->grab(QRect(combo->mapTo(window, QPoint()), combo->size())).toImage();
            checkPicture(item, groundColour(shown, field), QStringLiteral("shown in the list"));
        }
        combo->setCurrentIndex(current);
    }

    // Every picture in the open popup, on its row.
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    for (int item : pictured) {
        const QModelIndex index = combo->model()->index(item, combo->modelColumn(), combo->rootModelIndex());
        view->scrollTo(index);
        const QImage rows = view->viewport()->grab().toImage();
        checkPicture(item, groundColour(rows, view->visualRect(index)), QStringLiteral("in the open list"));
    }
    combo->hidePopup();
}

void TextFitCheck::checkTexts(QWidget *widget, const QList<DrawnText> &texts, const QString &state)
{
    const QRectF visible = visibleRect(widget);
    const QString stateText = state.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(state);
    QList<QWidget *> neighbours;
    if (!widget->isWindow() && widget->parentWidget())
        for (QWidget *sibling : widget->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (sibling != widget && !sibling->isWindow() && sibling->isVisible() && isControl(sibling))
                neighbours.append(sibling);
    for (const DrawnText &text : texts) {
        ++m_measured;
        const QRectF area = fitArea(widget, text) & visible;
        if (!contains(area, text.box)) {
            fail(widget, QStringLiteral("\"%1\"%2 needs %3 at (%4, %5), has %6 at (%7, %8)")
                             .arg(text.text, stateText, sizeText(text.box.size()))
                             .arg(text.box.left(), 0, 'f', 1)
                             .arg(text.box.top(), 0, 'f', 1)
                             .arg(sizeText(area.size()))
                             .arg(area.left(), 0, 'f', 1)
                             .arg(area.top(), 0, 'f', 1));
        }
        // The letters the user sees, in the parent's coordinates, must not lie on what a
        // control beside the widget paints.
        const QList<QRectF> letters = text.ink();
        for (QWidget *neighbour : std::as_const(neighbours)) {
            QImage painted;
            QRect overlaps;
            int paintedPixels = 0;
            for (const QRectF &letter : letters) {
                // Less than half a pixel of smoothing at a letter's edge is not a letter.
                const QRectF inner = (letter & visible).adjusted(0.5, 0.5, -0.5, -0.5);
                if (inner.isEmpty())
                    continue;
                const QRect seen = inner.translated(widget->pos()).toAlignedRect();
                const QRect overlap = seen & neighbour->geometry();
                if (overlap.isEmpty())
                    continue;
                if (painted.isNull()) {
                    // What the neighbour paints itself: grab() would fill its whole
                    // rectangle with the window's colour first.
                    painted = QImage(neighbour->size(), QImage::Format_ARGB32_Premultiplied);
                    painted.fill(Qt::transparent);
                    neighbour->render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
                }
                const QRect under = overlap.translated(-neighbour->pos()) & painted.rect();
                for (int y = under.top(); y <= under.bottom(); ++y)
                    for (int x = under.left(); x <= under.right(); ++x)
                        if (qAlpha(painted.pixel(x, y)) > 0) {
                            ++paintedPixels;
                            overlaps |= QRect(x, y, 1, 1).translated(neighbour->pos());
                        }
            }
            if (paintedPixels > 0)
                fail(widget, QStringLiteral("\"%1\"%2 runs over %3 at (%4, %5) for %6 (%7 of its pixels)")
                                 .arg(text.text, stateText, objectPath(neighbour))
                                 .arg(overlaps.left())
                                 .arg(overlaps.top())
                                 .arg(sizeText(overlaps.size()))
                                 .arg(paintedPixels));
        }
    }
    if (!qobject_cast<QTabBar *>(widget))
        checkTextsOverTabs(widget, texts, stateText);
}

void TextFitCheck::checkTextsOverTabs(QWidget *widget, const QList<DrawnText> &texts, const QString &stateText)
{
    QWidget *window = widget->window();
    for (QTabBar *tabs : std::as_const(m_tabBars)) {
        if (tabs->window() != window || tabs->isAncestorOf(widget) || widget->isAncestorOf(tabs))
            continue;
        // The widget's texts in the tab bar's coordinates.
        const QPoint offset = tabs->mapFrom(window, widget->mapTo(window, QPoint()));
        QList<QPolygonF> outlines;
        bool outlinesDrawn = false;
        for (const DrawnText &text : texts) {
            const QRectF box = text.box.translated(offset);
            const int tab = tabs->tabAt(box.center().toPoint());
            if (tab < 0)
                continue;
            ++m_measured;
            const QRectF tabArea = tabs->tabRect(tab);
            if (!contains(tabArea, box)) {
                fail(widget, QStringLiteral("\"%1\"%2 stands on tab %3 of %4 and needs %5 at (%6, %7), the tab has %8 "
                                            "at (%9, %10)")
                                 .arg(text.text, stateText)
                                 .arg(tab)
                                 .arg(objectPath(tabs), sizeText(box.size()))
                                 .arg(box.left(), 0, 'f', 1)
                                 .arg(box.top(), 0, 'f', 1)
                                 .arg(sizeText(tabArea.size()))
                                 .arg(tabArea.left(), 0, 'f', 1)
                                 .arg(tabArea.top(), 0, 'f', 1));
                continue;
            }
            if (!outlinesDrawn) {
                outlines = tabOutlines(tabs);
                outlinesDrawn = true;
            }
            if (const auto corner = cornerOutsideOutline(outlines, tabArea, box))
                fail(widget, QStringLiteral("\"%1\"%2 stands on tab %3 of %4 and runs past its outline at (%5, %6)")
                                 .arg(text.text, stateText)
                                 .arg(tab)
                                 .arg(objectPath(tabs))
                                 .arg(corner->x(), 0, 'f', 1)
                                 .arg(corner->y(), 0, 'f', 1));
        }
    }
}

void TextFitCheck::checkTextContrast(QWidget *widget, const QList<DrawnText> &texts, const QImage &picture,
                                     const QPoint &offset)
{
    // A disabled control's pale text says that it cannot be used.
    if (!widget->isEnabled())
        return;
    for (const DrawnText &text : texts) {
        ++m_measured;
        const QRect box = text.box.toAlignedRect().translated(offset) & picture.rect();
        if (box.isEmpty())
            continue;
        const QColor ground = groundAround(picture, box);
        const double ratio = contrastRatio(text.colour, ground);
        if (ratio < MIN_CONTRAST)
            fail(widget, QStringLiteral("\"%1\" in %2 on %3: contrast %4 : 1, needs %5 : 1")
                             .arg(text.text, text.colour.name(), ground.name())
                             .arg(ratio, 0, 'f', 2)
                             .arg(MIN_CONTRAST, 0, 'f', 1));
    }
}

void TextFitCheck::checkDialog(QDialog *dialog)
{
    checkTree(dialog);
    checkContrast(dialog);
}

void TextFitCheck::checkNothingCut(QDialog *dialog)
{
    // A file's type ("Genesis ROM", "OpenDocument Text Document") may be cut; its name, size
    // and date, and the folder's path, must show whole.
    constexpr int FILE_TYPE_COLUMN = 2;
    const bool fileDialog = qobject_cast<QFileDialog *>(dialog);
    for (QWidget *widget : dialog->findChildren<QWidget *>()) {
        if (!widget->isVisible() || widget->isWindow() || visibleRect(widget).isEmpty())
            continue;
        auto *rows = qobject_cast<QTreeView *>(widget->parentWidget());
        if (rows && rows->viewport() != widget)
            rows = nullptr;
        for (const DrawnText &text : drawnTexts(widget)) {
            ++m_measured;
            if (!text.text.contains(ELLIPSIS))
                continue;
            const int column = rows ? rows->header()->logicalIndexAt(qRound(text.box.center().x())) : -1;
            if (fileDialog && column == FILE_TYPE_COLUMN)
                continue;
            fail(widget, QStringLiteral("\"%1\" is cut short").arg(text.text));
        }
        // A list's columns: one that lies past the list's right edge is not seen at all.
        auto *view = qobject_cast<QTreeView *>(widget);
        if (!view || view->isHeaderHidden())
            continue;
        const QHeaderView *header = view->header();
        const int width = view->viewport()->width();
        for (int section = 0; section < header->count(); ++section) {
            if (header->isSectionHidden(section))
                continue;
            ++m_measured;
            const int left = header->sectionViewportPosition(section);
            const int right = left + header->sectionSize(section);
            if (left < 0 || right > width)
                fail(view, QStringLiteral("column \"%1\" lies at %2 to %3, the list shows 0 to %4")
                               .arg(view->model()->headerData(section, Qt::Horizontal).toString())
                               .arg(left)
                               .arg(right)
                               .arg(width));
        }
    }
}

void TextFitCheck::checkContrast(QDialog *dialog)
{
    const QImage picture = dialog->grab().toImage();
    // Every widget, a list's or a header's viewport included: Qt's own dialogs draw most of
    // their texts in item views.
    for (QWidget *widget : dialog->findChildren<QWidget *>()) {
        if (!widget->isVisible() || widget->isWindow())
            continue;
        checkTextContrast(widget, drawnTexts(widget), picture, widget->mapTo(dialog, QPoint()));
    }
}

void TextFitCheck::fail(const QWidget *widget, const QString &what)
{
    const QString failure = QStringLiteral("%1 [%2]: %3").arg(objectPath(widget), m_language, what);
    if (!m_failures.contains(failure))
        m_failures.append(failure);
}
