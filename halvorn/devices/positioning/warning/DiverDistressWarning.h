#pragma once
// The diver distress warning of the positioning system: a red panel over the
// main window whose background pulses, listing each unit in distress with
// its acknowledgement state, with a chirp every two seconds per unit. The
// operator acknowledges a unit by clicking its line. The alarms themselves
// belong to the device model (its alarm book): the panel only shows them, so
// hiding the panel, or the window it sits in, loses none. GUI thread only.

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <map>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QSound;
class QVBoxLayout;

namespace gui {

class DeviceZephalNav;

class DiverDistressWarning : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPulseIntervalMs = 25;
    static constexpr int kSoundIntervalMs = 2000;
    static constexpr int kLineHeight = 32;

    DiverDistressWarning(DeviceZephalNav* device, QWidget* parent);
    ~DiverDistressWarning() override;

    // The device calls these after its alarm book changed.
    void setDistress(std::uint16_t unit, std::uint8_t status);
    void clearDistress(std::uint16_t unit);
    // The device is going: the panel shows what it last had and asks nothing more of it.
    void detachFromDevice();

    // The pulse phase after one step.
    static int nextPulse(int pulse);
    int pulse() const { return m_pulse; }
    bool needsAcknowledgement() const { return m_needsAck; }
    bool soundRunning() const { return m_soundTimer.isActive(); }
    int soundsPlayed() const { return m_soundsPlayed; }
    QListWidget* list() const { return m_list; }
    // The unit of a line of the list; -1 for none.
    int unitOfItem(const QListWidgetItem* item) const;

public slots:
    void onSoundTimeout();
    void onPulseTimeout();
    void onItemChanged(QListWidgetItem* item);
    void onItemClicked(QListWidgetItem* item);
    void onDiverAlarmAck(uchar unitID);
    // Advances the pulse by n steps (the pulse timer passes the steps its clock measured).
    void pulseSteps(int n);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshList();
    void placeOnParent();
    QString lineText(std::uint16_t unit, std::uint8_t status, bool acknowledged, bool passive) const;
    bool passive() const;

    QVBoxLayout* m_layout = nullptr;
    QLabel* m_label = nullptr;
    QListWidget* m_list = nullptr;
    QTimer m_pulseTimer;
    QElapsedTimer m_pulseClock;
    int m_pulse = -60;
    QPointer<DeviceZephalNav> m_device;
    std::map<QListWidgetItem*, std::uint16_t> m_itemUnits;
    QTimer m_soundTimer;
    QSound* m_sound = nullptr;
    bool m_needsAck = false;
    bool m_placing = false;
    int m_soundsPlayed = 0;
};

} // namespace gui
