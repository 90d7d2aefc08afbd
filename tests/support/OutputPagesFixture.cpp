/*
 * Builds the cinema page and two delay pages on the shared window, and turns the wire frames that
 * PageWindowFixture collects into text: hex for whole frames, and decimal code and payload for
 * briefs. The two delay pages get distinct object names so that tests can tell them apart.
 */
#include "OutputPagesFixture.h"

#include "pages/output/FormCinemaVol.h"
#include "pages/output/Formdelaycompress.h"

namespace {
// The wait after the expected frames arrive, so that any surplus frames also reach the comparison.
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

QStringList OutputPagesFixture::waitForBriefs(const std::set<int> &codes, int count)
{
    QStringList briefs;
    for (const QByteArray &frame : waitForWireFrames(codes, count, SETTLE_MS)) {
        // 11 22 33 A3 01, code, length, payload…
        QStringList parts{QString::number(quint8(frame.at(5)))};
        for (int i = 0; i < quint8(frame.at(6)); ++i)
            parts << QString::number(quint8(frame.at(7 + i)));
        briefs << parts.join(' ');
    }
    return briefs;
}
