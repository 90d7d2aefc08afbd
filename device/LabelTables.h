#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <array>

// Shared lists of texts and colours, built once and never changed.

// "-50%" .. "0%" .. "+50%" for indexes 0..100; 101..104 repeat "+50%".
extern const QStringList percentLabels;
// Reverb type names by value 0..18, the same in both languages.
extern const QStringList reverbTypeNames;
// Band frequency texts of the text export: a row per channel, an entry per band;
// entries past a row's last text are empty.
extern const std::array<std::array<const char *, 15>, 12> bandFrequencyLabels;
extern const std::array<QColor, 12> channelColors;
extern const QColor graphHighlightColor;

// Bounds-checked access: an index past the end takes the nearest entry.
QString percentLabel(int index);
QString reverbTypeName(int value);
QString bandFrequencyLabel(int channel, int band);
QColor channelColor(int channel);
