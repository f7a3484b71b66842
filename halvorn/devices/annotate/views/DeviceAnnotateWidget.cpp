/*
 * Fills the view with one text browser and appends to it each text line that the device signals.
 * Taking a device replaces the previous one along with its connections, and the device's removal
 * signal deletes the view. Restoring a layout brings back the devices first and then the size.
 */
#include "devices/annotate/views/DeviceAnnotateWidget.h"

#include "devices/annotate/model/DeviceAnnotate.h"
#include "framework/base/DeviceFactory.h"

#include <boost/property_tree/ptree.hpp>

#include <QFont>
#include <QHBoxLayout>
#include <QTextBrowser>

namespace views {

DeviceAnnotateWidget::DeviceAnnotateWidget(QWidget* parent) : ViewWidget(parent)
{
    buildForm();
}

DeviceAnnotateWidget::~DeviceAnnotateWidget() = default;

void DeviceAnnotateWidget::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("DeviceAnnotateWidget"));
    resize(400, 300);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setWindowTitle(QStringLiteral("Form"));
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_textBrowser = new QTextBrowser(this);
    m_textBrowser->setObjectName(QStringLiteral("textBrowser"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(16);
    m_textBrowser->setFont(font);
    m_textBrowser->setPlaceholderText(QString());
    layout->addWidget(m_textBrowser);
}

void DeviceAnnotateWidget::addDevice(const ViewDevicePtr& device)
{
    // Without this the previous device could still print here, or delete the view when it is
    // removed. It also keeps a device added twice from printing each line twice.
    if (m_device)
        disconnect(m_device.get(), nullptr, this, nullptr);
    m_device = std::dynamic_pointer_cast<gui::DeviceAnnotate>(gui::modelOf(device));
    // Emptied before the cast's result is checked, so a device of another kind leaves both the
    // list and m_device empty.
    m_devices.clear();
    if (!m_device)
        return;
    m_devices.append(device);
    // The deletion waits for the event loop, so the view is not destroyed while the device is
    // still emitting the signal.
    connect(m_device.get(), &gui::DeviceBase::deviceRemoved, this, &QObject::deleteLater);
    connect(m_device.get(), &gui::DeviceGeneric::processAsciiString, this,
            &DeviceAnnotateWidget::onProcessAsciiString);
}

void DeviceAnnotateWidget::onProcessAsciiString(QString str)
{
    if (isEnabled())
        m_textBrowser->append(str);
}

void DeviceAnnotateWidget::saveSettings(boost::property_tree::ptree& node)
{
    node.put("type", kLayoutType);
    node.put("width", width());
    node.put("height", height());
    saveDevices(node);
}

void DeviceAnnotateWidget::loadSettings(const boost::property_tree::ptree& node, const ViewDeviceList& devices)
{
    loadDevices(node, devices);
    // A missing width or height reads as 0, and either one being 0 leaves the current size alone.
    const int w = node.get<int>("width", 0);
    const int h = node.get<int>("height", 0);
    if (w != 0 && h != 0)
        resize(w, h);
}

void registerDeviceAnnotateWidget()
{
    gui::registerViewWidget(QString::fromLatin1(DeviceAnnotateWidget::kLayoutType),
                            [](QWidget* parent) -> QWidget* { return new DeviceAnnotateWidget(parent); });
}

} // namespace views
