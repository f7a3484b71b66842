#pragma once
// A device's entry in the device manager's trees; keeps its text, tooltip
// and icon in step with the device.

#include "framework/base/DeviceBase.h"

#include <QObject>
#include <QTreeWidgetItem>

namespace gui {

class DeviceTreeItem : public QObject, public QTreeWidgetItem {
    Q_OBJECT
public:
    explicit DeviceTreeItem(const DeviceBasePtr& device);

    const DeviceBasePtr& device() const { return m_device; }
    virtual bool hasDevice(const DeviceBasePtr& device) const { return device == m_device; }
    void refreshText();

signals:
    void deviceEnabledChanged(gui::DeviceTreeItem* item, bool enabled);

public slots:
    void onDeviceIDChanged(uint deviceID);
    void onDeviceLabelChanged(QString label, QString oldLabel);
    void onDeviceEnabledChanged(bool enabled);
    void onIconChanged();

private:
    void setLabel(const QString& text);

    DeviceBasePtr m_device;
};

} // namespace gui
