#pragma once
// A device's current alerts: at most one per code, in the order raised.
// The list is a value: it can be copied into another list and compared.
// GUI thread only.

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

namespace gui {

using EDeviceAlertType = int;
using EDeviceAlertLevel = int;

namespace alert {
constexpr EDeviceAlertType CommsLost = 0;
constexpr EDeviceAlertType NoData = 1;
constexpr EDeviceAlertType InvalidData = 2;
constexpr EDeviceAlertType FirmwareUpdate = 11;
constexpr EDeviceAlertLevel Information = 0;
constexpr EDeviceAlertLevel Warning = 1;
constexpr EDeviceAlertLevel Error = 2;
constexpr EDeviceAlertLevel Critical = 3;
} // namespace alert

struct DeviceAlertEntry {
    EDeviceAlertType type = 0;
    EDeviceAlertLevel level = 0;
    QString text;
    QDateTime time;

    bool operator==(const DeviceAlertEntry& o) const
    {
        return type == o.type && level == o.level && text == o.text && time == o.time;
    }
};

class DeviceAlerts : public QObject {
    Q_OBJECT
public:
    explicit DeviceAlerts(QObject* parent = nullptr) : QObject(parent) {}

    // Copies the entries of `other` (no signal).
    void assign(const DeviceAlerts& other) { m_entries = other.m_entries; }
    bool sameEntries(const DeviceAlerts& other) const { return m_entries == other.m_entries; }
    const std::vector<DeviceAlertEntry>& entries() const { return m_entries; }

    static void alertText(EDeviceAlertType type, EDeviceAlertLevel& level, QString& text);
    static QString iconForLevel(EDeviceAlertLevel level);
    static QString tableIconForLevel(EDeviceAlertLevel level);
    bool hasAlert(EDeviceAlertType type) const;
    // False for an empty list; else the most severe entry (the first of equals).
    bool highestAlert(EDeviceAlertLevel& level, QString& text, QString& icon) const;

    // The clock that stamps new entries; an empty one restores the local time.
    static void setClock(std::function<QDateTime()> clock);

public slots:
    void onAddAlert(gui::EDeviceAlertType type);
    void onAddAlert(gui::EDeviceAlertType type, gui::EDeviceAlertLevel level, const QString& message);
    void onRemoveAlert(gui::EDeviceAlertType type);

signals:
    void alertsChanged(const gui::DeviceAlerts& alerts);

private:
    std::vector<DeviceAlertEntry> m_entries;
};

} // namespace gui
