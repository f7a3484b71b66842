/*
 * Shows one bathymetric sensor's chart in an OpenGL widget and registers the makers of this view.
 * Binding a device connects its signals and builds a fresh GL widget with its renderer; unbinding
 * cuts the connections but leaves the last chart up until the next binding replaces it. The GL
 * widget belongs to neither layout, so its size is set at binding and again on each resize. Mouse
 * presses on it reach the view through an event filter.
 */
#include "devices/bathy/views/DeviceBathyWidget.h"

#include "devices/bathy/model/DeviceBathy.h"
#include "devices/bathy/render/DeviceBathyRenderer.h"
#include "framework/base/DeviceFactory.h"

#include "opengl/widget/GLWidget.h"

#include <boost/property_tree/ptree.hpp>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace bathy {

DeviceBathyWidget::DeviceBathyWidget(QWidget* parent) : ViewWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("DeviceBathyWidget"));
    resize(587, 411);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QFont f = font();
    f.setPointSize(10);
    setFont(f);
    setWindowTitle(QStringLiteral("Form"));
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("widget_Body"));
    auto* bodyLayout = new QHBoxLayout(body);
    bodyLayout->setObjectName(QStringLiteral("horizontalLayout"));
    bodyLayout->setSpacing(0);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(body);
}

DeviceBathyWidget::~DeviceBathyWidget() = default;

// A view that is already bound refuses every further device; an unbound one takes only a model
// whose type id equals kTypeId.
bool DeviceBathyWidget::acceptsDevice(const views::ViewDevicePtr& device)
{
    const gui::DeviceBasePtr model = gui::modelOf(device);
    return !m_device && model && model->typeId() == gui::DeviceBathy::kTypeId;
}

void DeviceBathyWidget::addDevice(const views::ViewDevicePtr& device)
{
    auto bathy = std::dynamic_pointer_cast<gui::DeviceBathy>(gui::modelOf(device));
    if (!bathy || m_device)
        return;   // one sensor a view
    m_device = bathy;
    // The chart of a sensor removed earlier goes with its renderer: the view
    // draws only the sensor it is bound to.
    if (m_gl) {
        delete m_gl;
        m_gl = nullptr;
        m_renderer = nullptr;
    }
    // Removal of the device closes the whole view. deleteLater puts the deletion off to the event
    // loop, so the view is not destroyed while the signal is still being delivered.
    connect(m_device.get(), &gui::DeviceBase::deviceRemoved, this, &QObject::deleteLater);
    connect(m_device.get(), &gui::DeviceBase::propertyChanged, this, &ViewWidget::onPropertyChanged);
    m_devices.append(device);
    m_gl = new opengl::GLWidget(this);
    m_gl->setObjectName(QStringLiteral("GLWidget_Bathy"));
    m_gl->installEventFilter(this);
    m_gl->resize(size());
    m_gl->show();
    m_renderer = new DeviceBathyRenderer(m_device);
    m_gl->addRenderer(m_renderer);
}

void DeviceBathyWidget::removeDevice(const views::ViewDevicePtr& device)
{
    // Without the disconnect, a device already taken out of this view could still delete it later
    // through deviceRemoved.
    if (m_device && gui::modelOf(device) == m_device) {
        disconnect(m_device.get(), nullptr, this, nullptr);
        m_device.reset();
    }
    ViewWidget::removeDevice(device);
}

void DeviceBathyWidget::saveSettings(boost::property_tree::ptree& node)
{
    // The same string is registered in registerDeviceBathyWidget, which ties a saved layout to the
    // maker of this view.
    node.put("type", kLayoutType);
    saveDevices(node);
}

void DeviceBathyWidget::loadSettings(const boost::property_tree::ptree& node, const views::ViewDeviceList& devices)
{
    loadDevices(node, devices);
}

void DeviceBathyWidget::onAttachedToView(ViewWidget* host)
{
    // A frame turned into an overlay names the view itself as the host; only
    // another sensor's view beneath gives up its CT readout.
    if (!host || host == this)
        return;
    if (auto* bathy = dynamic_cast<gui::DeviceBathy*>(gui::modelOf(host->getDevice()).get()))
        bathy->onSetDisplayCTData(false);
}

// The GL widget starts at the view's origin, so the local position holds for the view without
// translation. The view gets a copy, which leaves the original event's accepted flag alone, and
// returning false lets the GL widget handle the press too.
bool DeviceBathyWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_gl && event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        QMouseEvent copy(press->type(), press->localPos(), press->windowPos(), press->screenPos(), press->button(),
                         press->buttons(), press->modifiers());
        mousePressEvent(&copy);
    }
    return false;
}

void DeviceBathyWidget::resizeEvent(QResizeEvent* event)
{
    // Resizes can arrive before the first device is added, when there is no GL widget yet.
    ViewWidget::resizeEvent(event);
    if (m_gl)
        m_gl->resize(event->size());
}

void registerDeviceBathyWidget()
{
    // Only the default view: the family's panel and node makers registered before stay.
    gui::registerDefaultView({gui::DeviceBathy::kVariantTypeId, gui::DeviceBathy::kTypeId},
                             [](QWidget* parent) -> QWidget* { return new DeviceBathyWidget(parent); });
    gui::registerViewWidget(QString::fromLatin1(DeviceBathyWidget::kLayoutType),
                            [](QWidget* parent) -> QWidget* { return new DeviceBathyWidget(parent); });
}

} // namespace bathy
