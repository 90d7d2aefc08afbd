#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

// Measures the texts widgets draw, with the font and style they draw them in: every
// visible label, button, check box, radio button, combo box item, group-box title and tab
// is painted into a recording device, and each text's advance and line height must lie
// inside the widget's contents rectangle, as far as that lies inside every ancestor
// (a text cut by a parent's edge is cut for the user too). Checkable buttons are measured
// checked and unchecked: a style sheet may give the checked state a larger font. Widgets
// wholly outside their ancestors' area are not seen by the user and are skipped.
// A dialog's texts must also stand out from the background they are drawn on.
class TextFitCheck
{
public:
    struct DrawnText
    {
        QString text;
        QRectF box; // advance x (ascent + descent), in the painted widget's coordinates
        QFont font;
        QColor colour;
    };

    // `language` only labels the failures.
    explicit TextFitCheck(const QString &language);

    // Every widget in the tree under `root`, `root` included.
    void checkTree(QWidget *root);
    // The dialog's texts as checkTree does, and the contrast of each against the
    // dialog's own pixels under it (at least 4.5 : 1).
    void checkDialog(QDialog *dialog);

    QStringList failures() const { return m_failures; }
    // How many texts were measured, so that a walk that found nothing is noticed.
    int measured() const { return m_measured; }

    // The texts one widget paints itself, children left out.
    static QList<DrawnText> drawnTexts(QWidget *widget);
    // The part of the widget's rectangle that its ancestors leave visible, in its own
    // coordinates.
    static QRect visibleRect(const QWidget *widget);
    static double contrastRatio(const QColor &a, const QColor &b);

private:
    void checkWidget(QWidget *widget);
    void checkTexts(QWidget *widget, const QList<DrawnText> &texts, const QString &state);
    void checkContrast(QDialog *dialog);
    void fail(const QWidget *widget, const QString &what);

    QString m_language;
    QStringList m_failures;
    int m_measured = 0;
};
