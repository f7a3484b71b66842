/*
 * Binds one unit to a chart made of a GL child widget and two renderers that are built on the same
 * model. Control comes in two ways, through property changes from the model and through an event
 * filter on the GL child, and both end as range and origin signals emitted on the model. Removing
 * the unit only cuts the connections and drops the model; the GL child stays until another unit is
 * added or the view is destroyed.
 */
#include "devices/kestrelahrs/views/DeviceKestrelAHRSWidget.h"

#include "framework/base/DeviceFactory.h"
#include "devices/kestrelahrs/model/DeviceKestrelAHRS.h"
#include "devices/kestrelahrs/render/DeviceKestrelAHRSRenderer.h"
#include "devices/kestrelahrs/render/HeadingKestrelRenderer.h"

#include "opengl/widget/GLWidget.h"

#include <boost/property_tree/ptree.hpp>

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>
#include <cstdlib>

namespace gui {

DeviceKestrelAHRSWidget::DeviceKestrelAHRSWidget(QWidget* parent) : ViewWidget(parent)
{
    setObjectName(QStringLiteral("DeviceKestrelAHRSWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(419, 411);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMaximumSize(16777215, 16777215);
    QFont font = this->font();
    font.setPointSize(10);
    setFont(font);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("widget_Body"));
    body->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* bodyLayout = new QHBoxLayout(body);
    bodyLayout->setObjectName(QStringLiteral("horizontalLayout"));
    bodyLayout->setSpacing(0);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    // The layout manages only this body widget. The GL view is made later as a direct child
    // outside the layout, so its size has to be set by hand.
    layout->addWidget(body);
}

DeviceKestrelAHRSWidget::~DeviceKestrelAHRSWidget() = default;

// Both the bound model and the inherited device list must be empty, so a view that still lists a
// device refuses another even when m_device is null.
bool DeviceKestrelAHRSWidget::acceptsDevice(const views::ViewDevicePtr& device)
{
    const DeviceBasePtr model = modelOf(device);
    return !m_device && m_devices.isEmpty() && model && model->typeId() == DeviceKestrelAHRS::kTypeId;
}

void DeviceKestrelAHRSWidget::addDevice(const views::ViewDevicePtr& device)
{
    if (m_device)
        return;   // one unit a view
    // The cast gives null for a model of another type, and the return below then leaves the
    // existing chart and connections as they were.
    m_device = std::dynamic_pointer_cast<DeviceKestrelAHRS>(modelOf(device));
    if (!m_device)
        return;
    // The chart of a unit removed earlier goes with its renderers: the view
    // draws only the unit it is bound to.
    if (m_gl) {
        // All three pointers are cleared together because the accessors hand them out and
        // eventFilter and resizeEvent test m_gl.
        delete m_gl;
        m_gl = nullptr;
        m_altitude = nullptr;
        m_heading = nullptr;
    }
    m_viewDevice = device;
    // deleteLater waits for the event loop, so the view is not destroyed while the model is still
    // emitting deviceRemoved.
    connect(m_device.get(), &DeviceBase::deviceRemoved, this, &QObject::deleteLater);
    connect(m_device.get(), &DeviceBase::propertyChanged, this, &DeviceKestrelAHRSWidget::onPropertyChanged);
    m_devices.append(device);
    m_gl = new opengl::GLWidget(this);
    m_gl->setObjectName(QStringLiteral("Kestrel_Altimeter_glWidget"));
    // The GL child covers the view and gets the mouse input first; the filter lets the view see it
    // as well.
    m_gl->installEventFilter(this);
    m_gl->resize(size());
    // A child added to a parent that is already on screen stays hidden until it is shown
    // explicitly.
    m_gl->show();
    m_altitude = new opengl::DeviceKestrelAHRSRenderer(m_device);
    m_altitude->setLayer(1);
    m_gl->addRenderer(m_altitude);
    m_heading = new opengl::HeadingKestrelRenderer(m_device);
    m_heading->setLayer(2);
    m_heading->setColour(QColor(0, 255, 0));
    m_gl->addRenderer(m_heading);
}

void DeviceKestrelAHRSWidget::removeDevice(const views::ViewDevicePtr& device)
{
    if (m_device && modelOf(device) == m_device) {
        // Drops both connections made in addDevice, including the one to deleteLater, so the view
        // outlives a unit taken out this way. It must come before the reset, while the pointer is
        // still held.
        disconnect(m_device.get(), nullptr, this, nullptr);
        m_device.reset();
        m_viewDevice.reset();
    }
    ViewWidget::removeDevice(device);
}

views::ViewDevicePtr DeviceKestrelAHRSWidget::getDevice() const { return m_viewDevice; }

void DeviceKestrelAHRSWidget::saveSettings(boost::property_tree::ptree& node)
{
    node.put("type", kLayoutType);
    saveDevices(node);
}

void DeviceKestrelAHRSWidget::loadSettings(const boost::property_tree::ptree& node, const views::ViewDeviceList& devices)
{
    loadDevices(node, devices);
}

void DeviceKestrelAHRSWidget::onPropertyChanged(int key, QVariant value)
{
    if (!m_device)
        return;
    // True sends a step and false sends 0: ZoomIn gives 1 then 0, while ZoomReset gives range 10
    // and origin -10, then 0 for both.
    const bool on = value.toBool();
    switch (key) {
    case ZoomIn:
        emit m_device->setVerticalRange(on ? 1 : 0);
        break;
    case ZoomOut:
        emit m_device->setVerticalRange(on ? -1 : 0);
        break;
    case ZoomReset:
        emit m_device->setVerticalRange(on ? 10 : 0);
        emit m_device->setOriginOfRange(on ? -10 : 0);
        break;
    default:
        break;
    }
}

bool DeviceKestrelAHRSWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_gl)
        return false;
    if (event->type() == QEvent::Wheel && m_device) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint angle = wheel->angleDelta();
        const int angleSteps = static_cast<int>(std::lround(angle.y() / 120.0));
        // The turn along the wheel's main axis, as the event's old single delta gave it.
        const int along = std::abs(angle.x()) > std::abs(angle.y()) ? angle.x() : angle.y();
        // One wheel notch is 120 units, and each event is rounded by itself: 60 gives 1 step, 59
        // gives none. With x = -240 and y = 120 the larger x wins, giving -2.
        const int steps = static_cast<int>(std::lround(along / 120.0));
        if (angleSteps != 0 || steps != 0) {
            if (wheel->modifiers() == Qt::ControlModifier)
                emit m_device->setOriginOfRange(steps);
            else
                emit m_device->setVerticalRange(steps);
        }
        // The view's handler works on a copy, so accepting or ignoring it does not alter the event
        // that goes on to the chart.
        QWheelEvent copy(*wheel);
        wheelEvent(&copy);
    } else if (event->type() == QEvent::MouseButtonPress) {
        // A press on the chart selects this view before the chart sees it.
        auto* press = static_cast<QMouseEvent*>(event);
        // The local position needs no mapping, since the GL child sits at the view's origin.
        QMouseEvent copy(press->type(), press->localPos(), press->windowPos(), press->screenPos(), press->button(),
                         press->buttons(), press->modifiers());
        mousePressEvent(&copy);
    }
    // False lets the GL widget handle the event too.
    return false;
}

void DeviceKestrelAHRSWidget::resizeEvent(QResizeEvent* event)
{
    ViewWidget::resizeEvent(event);
    // There is no GL child until the first unit is added.
    if (m_gl)
        m_gl->resize(event->size());
}

} // namespace gui
