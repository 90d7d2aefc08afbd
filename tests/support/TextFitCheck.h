#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QAbstractSpinBox;
class QComboBox;
class QDialog;
class QImage;
class QTabBar;
class QWidget;

// Measures the texts widgets draw, with the font and style they draw them in: every
// visible label, button, check box, radio button, combo box item, group-box title, tab
// and spin box value is painted into a recording device, and each text's advance and line
// height must lie inside the widget's contents rectangle (a tab's text area, a spin box's
// edit field), as far as that lies inside every ancestor (a text cut by a parent's edge is
// cut for the user too), and must not run over a control beside it. A spin box is
// measured at its widest value: every value of its range is shown in turn and the widest
// text is painted. Checkable buttons are measured checked and unchecked: a style sheet may
// give the checked state a larger font. Widgets wholly outside their ancestors' area are
// not seen by the user and are skipped.
// Texts must also stand out from the ground they are drawn on: a tab's text from its tab,
// a list's pictures from the list and from the popup that offers them, and every text of a
// dialog (labels, buttons, lists, headers, fields) from the dialog's own pixels under it.
// A text laid over a tab (a title standing in for the tab's own) must lie inside that tab's
// outline as the tab's own title must. Marks read too: a spin box's step arrows against
// their buttons, and a check box or radio button checked must look plainly unlike itself
// unchecked.
class TextFitCheck
{
public:
    struct DrawnText
    {
        QString text;
        QRectF box; // advance x (ascent + descent), in the painted widget's coordinates
        QFont font;
        QColor colour;
        double baseline = 0;

        // Where the letters' ink lies, in the same coordinates, one rectangle a letter:
        // the box less the side bearings, the room above and below the letters and the
        // gaps between words.
        QList<QRectF> ink() const;
    };

    // `language` only labels the failures.
    explicit TextFitCheck(const QString &language);

    // Every widget in the tree under `root`, `root` included.
    void checkTree(QWidget *root);
    // The dialog's texts as checkTree does, and the contrast of each text any of its
    // widgets draws against the dialog's own pixels under it (at least 4.5 : 1).
    void checkDialog(QDialog *dialog);

    // The contrast part of checkDialog alone, for a dialog Qt lays out itself: a file
    // dialog sizes, elides and scrolls its own lists and fields.
    void checkDialogReads(QDialog *dialog) { checkContrast(dialog); }
    // For such a dialog: nothing cut short, no text drawn elided ("…") and every column of
    // a list inside the list's visible width. A file's type may be cut: it is a description
    // of the file's contents that no width can promise to hold.
    void checkNothingCut(QDialog *dialog);

    // Texts read at 4.5 : 1 or more; a picture's every stroke must reach it too.
    static constexpr double MIN_CONTRAST = 4.5;

    QStringList failures() const { return m_failures; }
    // How many texts were measured, so that a walk that found nothing is noticed.
    int measured() const { return m_measured; }
    // Whether a spin box's values were measured: a walk can tell the boxes it never showed.
    bool measuredSpinBox(const QAbstractSpinBox *box) const { return m_measuredBoxes.contains(box); }

    // The texts one widget paints itself, children left out.
    static QList<DrawnText> drawnTexts(QWidget *widget);
    // The part of the widget's rectangle that its ancestors leave visible, in its own
    // coordinates.
    static QRect visibleRect(const QWidget *widget);
    static double contrastRatio(const QColor &a, const QColor &b);
    // The colour most pixels of `area` have: glyphs and strokes cover only a part of it.
    static QColor groundColour(const QImage &picture, const QRect &area);
    // The ground a text is drawn on: the colour most pixels on the edge of its box have,
    // which glyphs seldom reach (a bold Chinese glyph covers most of the box's inside).
    static QColor groundAround(const QImage &picture, const QRect &box);
    // The weakest stroke of a picture laid on a plain ground: the picture's separate marks
    // (8-connected runs of pixels it covers) are each rated by the mean contrast of their
    // stronger half of pixels, so that a faint sign beside a bright digit is found and a
    // soft edge is not held against a firm stroke. `where` is the weakest mark's top left.
    static double weakestStrokeContrast(const QImage &picture, const QColor &ground, QPoint *where = nullptr);
    // The same rating for the strongest mark: what stands out most of a picture.
    static double strongestStrokeContrast(const QImage &picture, const QColor &ground, QPoint *where = nullptr);

private:
    void checkWidget(QWidget *widget);
    void checkSpinBox(QAbstractSpinBox *box);
    void checkSpinBoxArrows(QAbstractSpinBox *box);
    void checkIndicator(QAbstractButton *button);
    void checkTabBar(QTabBar *tabs);
    void checkTextsOverTabs(QWidget *widget, const QList<DrawnText> &texts, const QString &stateText);
    void checkListPictures(QComboBox *combo);
    void checkTexts(QWidget *widget, const QList<DrawnText> &texts, const QString &state);
    void checkTextContrast(QWidget *widget, const QList<DrawnText> &texts, const QImage &picture, const QPoint &offset);
    void checkContrast(QDialog *dialog);
    void fail(const QWidget *widget, const QString &what);

    QString m_language;
    QStringList m_failures;
    int m_measured = 0;
    QSet<const QAbstractSpinBox *> m_measuredBoxes;
    // The tabs shown in the window of the tree being checked.
    QList<QTabBar *> m_tabBars;
};
