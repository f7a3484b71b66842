#pragma once
// A device's health behind its status light: enabled, alive with a
// timeout, receiving, valid, transmitting, busy, and the alerts these raise.
// GUI thread only; the alive timer runs there (or on a test's clock).

#include "framework/base/DeviceAlerts.h"

#include <QColor>
#include <QObject>

#include <functional>
#include <memory>

namespace gui {

class AliveTimer;

enum EDeviceStatus : int { StatusOk = 0, StatusWarning = 1, StatusOff = 2 };

class DeviceStatus : public QObject {
    Q_OBJECT
public:
    explicit DeviceStatus(QObject* parent = nullptr);
    ~DeviceStatus() override;

    EDeviceStatus statusCode() const;
    QColor statusColour() const;
    bool canTransmit() const { return m_transmitStatusMode && !m_transmitInhibited; }

    bool isEnabled() const { return m_enabled; }
    bool isAlive() const { return m_alive; }
    bool isBusy() const { return m_busy; }
    bool isReceiving() const { return m_receiving; }
    bool isValid() const { return m_valid; }
    bool isTransmitting() const { return m_transmitting; }
    bool isTransmitInhibited() const { return m_transmitInhibited; }
    bool isFirmwareUpdateNeeded() const { return m_firmwareUpdateNeeded; }
    bool isReplay() const { return m_replay; }
    bool transmitStatusMode() const { return m_transmitStatusMode; }
    int timeout() const { return m_timeoutMs; }
    bool aliveTimerActive() const;

    DeviceAlerts& alerts() { return m_alerts; }
    const DeviceAlerts& alerts() const { return m_alerts; }

    void setReceiving(bool receiving);
    void setDataValid(bool valid);
    void onDataReceived(bool receiving, bool valid);
    void setTransmitting(bool transmitting);
    void setTransmitInhibited(bool inhibited);
    void setBusy(bool busy);
    void setFirmwareUpdateNeeded(bool needed);
    // The firmware alert from the comparison of what the device reported with
    // the firmware files. A comparison made while the start-up scan of the
    // files still ran knew none of them: recheckFirmware, once the scan has
    // ended, raises the alert when the files make the reported firmware old.
    // `updateNeeded` is the comparison; it is kept, and may reach the model
    // that owns this status.
    void checkFirmware(std::function<bool()> updateNeeded);
    void recheckFirmware();
    void setReplayMode(bool replay);
    void setTransmitStatusMode(bool on) { m_transmitStatusMode = on; }
    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    void stopAliveTimer();

public slots:
    void onSetEnabled(bool enabled);
    void onSetAlive(bool alive);
    void onSetTransmitting(bool transmitting) { setTransmitting(transmitting); }

signals:
    void enabledChanged(bool isEnabled);
    void busyChanged(bool isBusy);
    void transmitChanged(bool isTransmitting);
    void statusChanged(int status);
    void setAlive(bool isAlive);

private:
    void onTimer();
    void restartTimer();

    bool m_enabled = true;
    bool m_alive = false;
    bool m_busy = false;
    bool m_receiving = false;
    bool m_valid = true;
    bool m_transmitStatusMode = false;
    bool m_transmitting = false;
    bool m_transmitInhibited = false;
    bool m_firmwareUpdateNeeded = false;
    bool m_replay = false;
    int m_timeoutMs = 5000;
    std::function<bool()> m_firmwareCheck;
    DeviceAlerts m_alerts;
    std::unique_ptr<AliveTimer> m_timer;
};

} // namespace gui
