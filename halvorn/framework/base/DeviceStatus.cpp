/*
 * Turns a device's reports, its enable switch and a silence timeout into one status code and
 * colour, raising and clearing alerts on the way. Incoming data passes through onDataReceived to
 * setReceiving, which marks the device alive and restarts the timer; when that timer expires,
 * onTimer takes receiving and alive back. The status code is not stored but computed from the
 * flags at each call, so flags have to be written before statusChanged is emitted.
 */
#include "framework/base/DeviceStatus.h"

#include "framework/base/AliveTimer.h"

#include <utility>

namespace gui {

DeviceStatus::DeviceStatus(QObject* parent) : QObject(parent), m_timer(makeAliveTimer([this] { onTimer(); })) {}

DeviceStatus::~DeviceStatus() = default;

EDeviceStatus DeviceStatus::statusCode() const
{
    if (!m_enabled || !m_alive)
        return StatusOff;
    // Transmit mode ignores reception: a live device with m_receiving true but m_transmitting
    // false still gives StatusWarning.
    const bool good = m_transmitStatusMode ? m_transmitting : (m_receiving && m_valid);
    return good ? StatusOk : StatusWarning;
}

QColor DeviceStatus::statusColour() const
{
    switch (statusCode()) {
    case StatusOk:
        return QColor(0, 150, 0);
    case StatusWarning:
        return QColor(150, 100, 0);
    default:
        return QColor(150, 0, 0);
    }
}

bool DeviceStatus::aliveTimerActive() const { return m_timer->isActive(); }

void DeviceStatus::restartTimer() { m_timer->start(m_timeoutMs); }
void DeviceStatus::stopAliveTimer() { m_timer->stop(); }

void DeviceStatus::onSetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    // On switching off, m_enabled is already false here, so onSetAlive drops the alive state
    // without raising CommsLost.
    onSetAlive(false);
    emit enabledChanged(enabled);
    if (!enabled && m_transmitStatusMode)
        setTransmitting(false);
    emit statusChanged(statusCode());
}

void DeviceStatus::onSetAlive(bool alive)
{
    if (alive != m_alive) {
        m_alive = alive;
        if (alive)
            m_alerts.onRemoveAlert(alert::CommsLost);
        else if (m_enabled)
            m_alerts.onAddAlert(alert::CommsLost);
        // A change of alive state in either direction forgets the last validity verdict, so old
        // bad data does not mark the new state.
        if (!m_valid) {
            m_valid = true;
            m_alerts.onRemoveAlert(alert::InvalidData);
            emit statusChanged(statusCode());
        }
        emit statusChanged(statusCode());
        emit setAlive(alive);
    }
    if (!m_alive || m_replay)
        m_timer->stop();
    else
        restartTimer();
}

void DeviceStatus::onTimer()
{
    if (!m_enabled)
        return;
    // Outside replay setReceiving(false) itself marks the device alive and restarts the timer, so
    // it must run before onSetAlive(false), which stops the timer and raises CommsLost.
    if (m_receiving)
        setReceiving(false);
    if (m_alive)
        onSetAlive(false);
}

void DeviceStatus::setReceiving(bool receiving)
{
    // Being told it is alive restarts the alive timer: one restart, and one
    // clock read, for each record a device takes.
    if (!m_replay)
        onSetAlive(true);
    if (receiving == m_receiving)
        return;
    m_receiving = receiving;
    emit statusChanged(statusCode());
}

void DeviceStatus::setDataValid(bool valid)
{
    if (valid == m_valid)
        return;
    m_valid = valid;
    if (valid)
        m_alerts.onRemoveAlert(alert::InvalidData);
    else if (m_receiving)
        m_alerts.onAddAlert(alert::InvalidData);
    emit statusChanged(statusCode());
}

void DeviceStatus::onDataReceived(bool receiving, bool valid)
{
    // Reception goes first: coming alive resets m_valid to true, and InvalidData is raised only
    // while m_receiving is set. In the reverse order, a first record with valid false would lose
    // its verdict.
    setReceiving(receiving);
    setDataValid(valid);
}

void DeviceStatus::setTransmitting(bool transmitting)
{
    // Only a start needs m_enabled; a stop passes, because onSetEnabled clears m_enabled before it
    // calls setTransmitting(false).
    if ((transmitting && !m_enabled) || !m_transmitStatusMode || m_transmitInhibited || transmitting == m_transmitting)
        return;
    m_transmitting = transmitting;
    emit transmitChanged(transmitting);
    emit statusChanged(statusCode());
}

void DeviceStatus::setTransmitInhibited(bool inhibited)
{
    if (inhibited == m_transmitInhibited)
        return;
    m_transmitInhibited = inhibited;
    if (m_transmitting) {
        m_transmitting = false;
        emit transmitChanged(false);
        emit statusChanged(statusCode());
    }
}

void DeviceStatus::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged(busy);
}

void DeviceStatus::setFirmwareUpdateNeeded(bool needed)
{
    if (needed == m_firmwareUpdateNeeded)
        return;
    m_firmwareUpdateNeeded = needed;
    if (needed)
        m_alerts.onAddAlert(alert::FirmwareUpdate);
    else
        m_alerts.onRemoveAlert(alert::FirmwareUpdate);
}

void DeviceStatus::checkFirmware(std::function<bool()> updateNeeded)
{
    m_firmwareCheck = std::move(updateNeeded);
    // An empty function counts as no update needed and clears the alert.
    setFirmwareUpdateNeeded(m_firmwareCheck && m_firmwareCheck());
}

void DeviceStatus::recheckFirmware()
{
    // Only ever raises: the files can only have added a reason for the update.
    if (m_firmwareCheck && !m_firmwareUpdateNeeded && m_firmwareCheck())
        setFirmwareUpdateNeeded(true);
}

void DeviceStatus::setReplayMode(bool replay)
{
    m_replay = replay;
    if (replay) {
        m_timer->stop();
        // Written directly rather than through onSetAlive, so entering replay raises no CommsLost
        // and emits no setAlive.
        m_alive = false;
    }
    emit statusChanged(statusCode());
}

} // namespace gui
