#pragma once
// A frameless box with a pulsing red background shown over the top of an
// imaging sonar's view while the sonar has a critical alert; one centred row
// per alert. It keeps itself horizontally centred, 60 pixels below the top of
// its parent view. GUI thread only.

#include "framework/base/DeviceBase.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

class QListWidget;

namespace gui {

// Breaks `text` into lines no wider than `limit` (as `width` measures them),
// after the last space that fits or, inside a word, with "..." standing for
// the three characters that start the next line. Always ends: a limit too
// narrow for the dots still takes at least one character per line.
QString wrapAlertText(const QString& text, int limit, const std::function<int(const QString&)>& width);

class LumoraCriticalAlert : public QWidget {
    Q_OBJECT
public:
    // Milliseconds of a monotonic clock.
    using Clock = std::function<qint64()>;

    LumoraCriticalAlert(DeviceBasePtr device, QWidget* parent);
    ~LumoraCriticalAlert() override;

    const std::vector<EDeviceAlertType>& alertIds() const { return m_alertIds; }
    int pulse() const { return m_pulse; }
    bool pulseRunning() const { return m_pulseTimer.isActive(); }
    // Replaces the pulse clock; the next show or tick reads it.
    void setPulseClock(Clock clock);

public slots:
    void onAlertsChanged(const gui::DeviceAlerts& alerts);
    void onPulseTimeout();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addAlertText(const QString& text);
    void centreInParent();
    int wrapLimit() const;
    static void fixSize(QWidget* widget, int width, int height);

    QListWidget* m_list = nullptr;
    DeviceBasePtr m_device;
    std::vector<EDeviceAlertType> m_alertIds;
    QTimer m_pulseTimer;
    Clock m_clock;
    qint64 m_pulseStart = 0;
    int m_pulse = -60;
};

} // namespace gui
