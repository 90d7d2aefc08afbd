#include "OutputPagesFixture.h"

#include "pages/output/FormCinemaVol.h"
#include "pages/output/Formdelaycompress.h"

namespace {
constexpr int SETTLE_MS = 30;

QList<QByteArray> asHex(const QList<QByteArray> &frames)
{
    QList<QByteArray> texts;
    for (const QByteArray &frame : frames)
        texts.append(frame.toHex(' ').toUpper());
    return texts;
}
} // namespace

OutputPagesFixture::OutputPagesFixture(bool chinese) : PageWindowFixture(chinese)
{
    m_cinema = new FormCinemaVol(window());
    for (Formdelaycompress *&page : m_delayPages)
        page = new Formdelaycompress(window());
    m_delayPages[0]->setObjectName(QStringLiteral("widget_delaycompress"));
    m_delayPages[1]->setObjectName(QStringLiteral("formdelaycompress"));
    showPages({m_cinema, m_delayPages[0], m_delayPages[1]});
}

QList<QByteArray> OutputPagesFixture::takeFrames(const std::set<int> &codes)
{
    return asHex(takeWireFrames(codes));
}

QList<QByteArray> OutputPagesFixture::waitForFrames(const std::set<int> &codes, int count)
{
    return asHex(waitForWireFrames(codes, count, SETTLE_MS));
}
