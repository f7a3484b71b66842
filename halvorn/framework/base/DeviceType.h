#pragma once
// What the GUI knows of one device type: its catalogue entry.

#include <QString>

namespace gui {

class DeviceType {
public:
    DeviceType() = default;
    DeviceType(int id, QString name, QString category, QString icon, int sortGroup, int enabled, int maximumCount);
    virtual ~DeviceType() = default;
    DeviceType(const DeviceType&) = default;
    DeviceType& operator=(const DeviceType&) = default;

    // Compares id, sort group, name, category and icon (not the limit nor the offer).
    virtual bool operator==(const DeviceType& other) const;
    bool operator!=(const DeviceType& other) const { return !(*this == other); }

    void setIcon(const QString& icon) { m_icon = icon; }

    int id() const { return m_id; }
    const QString& name() const { return m_name; }
    const QString& category() const { return m_category; }
    const QString& icon() const { return m_icon; }
    int sortGroup() const { return m_sortGroup; }
    int maximumCount() const { return m_maximumCount; }
    int enabled() const { return m_enabled; }

    static constexpr int kNoLimit = 2147483647;

private:
    int m_id = 0;
    QString m_name;
    QString m_category;
    QString m_icon;
    int m_sortGroup = 0;
    int m_maximumCount = -1;
    int m_enabled = 1;
};

} // namespace gui
