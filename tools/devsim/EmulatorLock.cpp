// The device's front-panel lock: a lock record locks the chosen option groups behind its
// password, and only a record with that password changes or lifts the lock again. The
// connect reply reports the state.
#include "DeviceEmulator.h"

namespace devsim {

namespace {
constexpr std::uint8_t LOCK_ON = 0x01;
constexpr int FIRST_MASK = 1;
constexpr int LAST_MASK = 3;
constexpr int PASSWORD_AT = 4;
constexpr int PASSWORD_LENGTH = 4;
} // namespace

QByteArray DeviceEmulator::answerPanelLock(const QByteArray &payload)
{
    QByteArray record = payload.leftJustified(static_cast<qsizetype>(m_panelLock.size()), '\0', true);
    const bool locked = m_panelLock[0] & LOCK_ON;
    const QByteArray heldPassword = bytesOfLock().mid(PASSWORD_AT, PASSWORD_LENGTH);
    // A device that is locked takes no record from someone who does not know the password;
    // it still acknowledges the command, and the next connect reply shows it locked.
    if (!locked || record.mid(PASSWORD_AT, PASSWORD_LENGTH) == heldPassword) {
        for (int i = 0; i < record.size(); ++i)
            m_panelLock[i] = static_cast<std::uint8_t>(record.at(i));
        const bool nowLocked = m_panelLock[0] & LOCK_ON;
        m_info[0] = static_cast<std::uint8_t>((m_info[0] & ~LOCK_ON) | (nowLocked ? LOCK_ON : 0));
        for (int i = FIRST_MASK; i <= LAST_MASK; ++i)
            m_info[i] = nowLocked ? m_panelLock[i] : 0;
    }
    return QByteArray(1, '\x01');
}

QByteArray DeviceEmulator::bytesOfLock() const
{
    return QByteArray(reinterpret_cast<const char *>(m_panelLock.data()), static_cast<qsizetype>(m_panelLock.size()));
}

} // namespace devsim
