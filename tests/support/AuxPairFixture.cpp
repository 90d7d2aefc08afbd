/*
 * Hosts the centre and subwoofer pages in the base window and narrows the base's wire-frame
 * capture to their two module commands.
 */
#include "AuxPairFixture.h"

#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/ProgramImage.h"
#include "pages/output/FormCenterParams.h"
#include "pages/output/FormSubParams.h"

namespace {
constexpr int SUB_MODULE = 82;
constexpr int CENTRE_MODULE = 83;
constexpr int AUX_MODE_TAG = 5;
} // namespace

AuxPairFixture::AuxPairFixture(bool chinese) : PageWindowFixture(chinese)
{
    m_centre = new FormCenterParams(window());
    m_sub = new FormSubParams(window());
    showPages({m_centre, m_sub});
}

void AuxPairFixture::loadProgram(const QByteArray &image)
{
    PageWindowFixture::loadProgram(image);
    // The auxiliary-mode byte is read only after the base load has filled programImage; the pages
    // then get EV_SUB_MODE_CHANGED carrying it.
    model()->notifyRefresh(EV_SUB_MODE_CHANGED, AUX_MODE_TAG, programImage[ImageOffset::AUX_MODE]);
}

QList<QByteArray> AuxPairFixture::takeModuleFrames()
{
    return takeWireFrames({SUB_MODULE, CENTRE_MODULE});
}

QList<QByteArray> AuxPairFixture::waitForModuleFrames(int count)
{
    return waitForWireFrames({SUB_MODULE, CENTRE_MODULE}, count);
}
