#pragma once

#include "PageWindowFixture.h"

#include <QStringList>

class FormCinemaVol;
class Formdelaycompress;

// The cinema page and both delay and limiter pages, as the page host builds them (the
// delay pages after the cinema page).
class OutputPagesFixture : public PageWindowFixture
{
public:
    explicit OutputPagesFixture(bool chinese = false);

    FormCinemaVol *cinema() const { return m_cinema; }
    // 0: the instance on the output channel page, 1: the page host's own.
    Formdelaycompress *delayPage(int instance) const { return m_delayPages[instance]; }

    // Frames of these commands written to the device since the last call, as hex text of
    // the whole frame ("11 22 33 A3 01 51 02 …").
    QList<QByteArray> takeFrames(const std::set<int> &codes);
    // Waits until `count` such frames arrived (or five seconds passed) and takes them, and
    // whatever else trickles in just after, so that the comparison shows it as well.
    QList<QByteArray> waitForFrames(const std::set<int> &codes, int count);
    // The same frames as "code payload…" in decimal, the way the tests' rows write them.
    QStringList waitForBriefs(const std::set<int> &codes, int count);

private:
    FormCinemaVol *m_cinema = nullptr;
    Formdelaycompress *m_delayPages[2] = {};
};
