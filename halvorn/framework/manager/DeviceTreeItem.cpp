/*
 * Fills a tree entry from its device and follows the device's signals, so changes reach the row
 * without rebuilding the tree. The entry shares ownership of the device, which therefore lives at
 * least as long as the row.
 */
#include "framework/manager/DeviceTreeItem.h"

#include "framework/base/DeviceStatus.h"

#include <QIcon>

namespace gui {

// The device must not be null; it is used at once.
DeviceTreeItem::DeviceTreeItem(const DeviceBasePtr& device) : QTreeWidgetItem(0), m_device(device)
{
    refreshText();
    if (!m_device->getDeviceType().icon().isEmpty())
        setIcon(0, QIcon(m_device->getDeviceType().icon()));
    connect(m_device.get(), &DeviceBase::deviceIDChanged, this, &DeviceTreeItem::onDeviceIDChanged);
    connect(m_device.get(), &DeviceBase::deviceLabelChanged, this, &DeviceTreeItem::onDeviceLabelChanged);
    connect(m_device.get(), &DeviceBase::deviceTypeChanged, this, &DeviceTreeItem::onIconChanged);
    connect(&m_device->getStatus(), &DeviceStatus::enabledChanged, this, &DeviceTreeItem::onDeviceEnabledChanged);
}

void DeviceTreeItem::setLabel(const QString& text)
{
    setText(0, text);
    setToolTip(0, text);
}

void DeviceTreeItem::refreshText()
{
    setLabel(m_device->displayName(false));
}

void DeviceTreeItem::onDeviceIDChanged(uint)
{
    refreshText();
}

void DeviceTreeItem::onDeviceLabelChanged(QString label, QString)
{
    setLabel(label);
}

// Passes the entry along, so one receiver can serve many rows.
void DeviceTreeItem::onDeviceEnabledChanged(bool enabled)
{
    emit deviceEnabledChanged(this, enabled);
}

void DeviceTreeItem::onIconChanged()
{
    const QString path = m_device->getDeviceType().icon();
    // An empty path clears the icon of the former type.
    setIcon(0, path.isEmpty() ? QIcon() : QIcon(path));
}

} // namespace gui
