/*
 * Shows the latest valid depth of a single device in a read-only field. addDevice ties the widget
 * to one depth model, whose records then arrive in onProcessDepthRec. Each valid record stores the
 * unconverted depth, restarts the stale timer and rewrites the text; when the timer runs out,
 * onTimer greys the text. Because the stored value is unconverted, a change of units can redraw it
 * without a new record.
 */
#include "devices/depth/views/DeviceDepthWidget.h"

#include "devices/depth/model/DeviceDepth.h"

#include "application/units/AppUnits.h"
#include "application/widgets/ShowIfChanged.h"
#include "framework/base/AliveTimer.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <boost/property_tree/ptree.hpp>

namespace gui {

namespace {

// Copies the widget's own font and changes only the size, so family and weight still follow the
// widget.
QFont pointFont(const QWidget* widget, int points)
{
    QFont font = widget->font();
    font.setPointSize(points);
    return font;
}

} // namespace

DeviceDepthWidget::DeviceDepthWidget(QWidget* parent)
    : ViewWidget(parent), m_staleTimer(makeAliveTimer([this] { onTimer(); }))
{
    setObjectName(QStringLiteral("DeviceDepthWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(134, 30);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMaximumSize(134, 30);
    setFont(pointFont(this, 10));
    auto* outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_2"));
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setVerticalSpacing(0);
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("widget_Body"));
    outer->addWidget(body, 0, 0);
    auto* inner = new QGridLayout(body);
    inner->setObjectName(QStringLiteral("gridLayout"));
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setVerticalSpacing(4);
    auto* label = new QLabel(QStringLiteral("Depth"), body);
    label->setObjectName(QStringLiteral("label"));
    label->setFont(pointFont(this, 12));
    label->setScaledContents(true);
    label->setIndent(0);
    inner->addWidget(label, 0, 0);
    // The parent widget owns the field, so m_depth is a plain pointer and is not deleted here.
    m_depth = new QLineEdit(body);
    m_depth->setObjectName(QStringLiteral("lineEdit_Depth"));
    m_depth->setReadOnly(true);
    m_depth->setMinimumHeight(25);
    m_depth->setFont(pointFont(this, 12));
    inner->addWidget(m_depth, 0, 1);
    setProperty("controlsOwnVisibility", true);

    connect(AppUnits::instance(), &AppUnits::unitSystemChanged, this, &DeviceDepthWidget::onUnitSystemChanged);
}

// Defined here because AliveTimer is only forward-declared in the header, and unique_ptr needs the
// complete type to delete it.
DeviceDepthWidget::~DeviceDepthWidget() = default;

bool DeviceDepthWidget::acceptsDevice(const views::ViewDevicePtr& device)
{
    const DeviceBasePtr model = modelOf(device);
    // One widget holds one device: once m_device is set, every further device is declined until
    // removeDevice clears it.
    return !m_device && model && model->typeId() == DeviceDepth::kTypeId;
}

void DeviceDepthWidget::addDevice(const views::ViewDevicePtr& device)
{
    auto depth = std::dynamic_pointer_cast<DeviceDepth>(modelOf(device));
    if (!depth || m_device)
        return;
    m_device = depth;
    m_viewDevice = device;
    // Deletion is deferred to the event loop, so the widget is not destroyed while the model is
    // still delivering this signal.
    connect(depth.get(), &DeviceBase::deviceRemoved, this, &QObject::deleteLater);
    connect(depth.get(), &DeviceDepth::processDepthRec, this, &DeviceDepthWidget::onProcessDepthRec);
    if (!m_devices.contains(device))
        m_devices.append(device);
}

void DeviceDepthWidget::removeDevice(const views::ViewDevicePtr& device)
{
    if (m_viewDevice == device) {
        // Must come before the reset, which may drop the last reference to the model. It cuts both
        // connections made in addDevice, so a later deviceRemoved no longer deletes this widget.
        if (m_device)
            disconnect(m_device.get(), nullptr, this, nullptr);
        m_device.reset();
        m_viewDevice.reset();
    }
    ViewWidget::removeDevice(device);
}

void DeviceDepthWidget::saveSettings(boost::property_tree::ptree& node)
{
    node.put("type", kLayoutType);
    saveDevices(node);
}

void DeviceDepthWidget::loadSettings(const boost::property_tree::ptree& node, const views::ViewDeviceList& devices)
{
    loadDevices(node, devices);
}

views::ViewDevicePtr DeviceDepthWidget::getDevice() const { return m_viewDevice; }

void DeviceDepthWidget::onProcessDepthRec(VQF::DepthDataRecord depthRec)
{
    // An invalid record leaves before the timer is restarted, so a stream of invalid records still
    // turns the text grey after 3000 ms.
    if (depthRec.valid == 0)
        return;
    m_lastDepth = depthRec.depthM;
    m_staleTimer->start(kStaleMs);
    app::setStyleSheetIfChanged(m_depth, QStringLiteral("color: white;"));
    app::setTextIfChanged(m_depth, QStringLiteral("%1%2")
                                       .arg(QString::number(AppUnits::toDisplay(units::length, m_lastDepth), 'f', 1))
                                       .arg(AppUnits::unitSuffix(units::length)));
}

void DeviceDepthWidget::onTimer()
{
    // The timer then rests until the next valid record starts it again.
    m_staleTimer->stop();
    app::setStyleSheetIfChanged(m_depth, QStringLiteral("color: grey;"));
}

void DeviceDepthWidget::onUnitSystemChanged()
{
    // Only the text is redone; colour and timer stay as they are, so a stale reading remains grey.
    m_depth->setText(QStringLiteral("%1 %2")
                         .arg(QString::number(AppUnits::toDisplay(units::length, m_lastDepth), 'f', 2))
                         .arg(AppUnits::unitSuffix(units::length)));
}

} // namespace gui
