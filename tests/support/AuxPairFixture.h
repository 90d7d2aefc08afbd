#pragma once

#include "PageWindowFixture.h"

class FormCenterParams;
class FormSubParams;

// The centre and subwoofer pages alone, in the page host's attach order (centre first).
class AuxPairFixture : public PageWindowFixture
{
public:
    explicit AuxPairFixture(bool chinese = false);

    FormSubParams *sub() const { return m_sub; }
    FormCenterParams *centre() const { return m_centre; }

    // A program load as the pair sees it: event 453, then the setup page's 450, then the
    // channel bar's auxiliary mode from 2121.
    void loadProgram(const QByteArray &image);

    // Module frames (commands 82 and 83) written to the device since the last call, as
    // the wire carries them.
    QList<QByteArray> takeModuleFrames();
    // Waits until `count` module frames arrived (or five seconds passed) and takes them.
    QList<QByteArray> waitForModuleFrames(int count);

private:
    FormCenterParams *m_centre = nullptr;
    FormSubParams *m_sub = nullptr;
};
