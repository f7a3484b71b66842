/*
 * Draws one altimeter in an OpenGL plot that fills the view. addDevice binds the first altimeter
 * it gets and builds the GL widget with its renderer; removeDevice lets go of the altimeter but
 * leaves the plot, which is replaced when another is added. The plot lies outside the layouts, so
 * resizeEvent keeps it at the view's size, and eventFilter hands its mouse presses to the view as
 * well.
 */
#include "devices/altimeter/views/DeviceAltimeterWidget.h"

#include "devices/altimeter/model/DeviceAltimeter.h"
#include "devices/altimeter/model/DeviceAuxAltimeter.h"
#include "devices/altimeter/render/DeviceAltiRenderer.h"
#include "framework/base/DeviceFactory.h"

#include "opengl/widget/GLWidget.h"

#include <boost/property_tree/ptree.hpp>

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace gui {

DeviceAltimeterWidget::DeviceAltimeterWidget(QWidget* parent) : ViewWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("DeviceAltimeterWidget"));
    resize(468, 433);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setWindowTitle(QStringLiteral("Form"));
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("widget_Body"));
    body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* bodyLayout = new QHBoxLayout(body);
    bodyLayout->setObjectName(QStringLiteral("horizontalLayout"));
    bodyLayout->setSpacing(0);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(body);
    // The frame leaves the overlays' visibility to the view.
    setProperty("controlsOwnVisibility", true);
}

DeviceAltimeterWidget::~DeviceAltimeterWidget() = default;

// A bound view refuses further altimeters; removeDevice clears m_device and so opens it again.
bool DeviceAltimeterWidget::acceptsDevice(const views::ViewDevicePtr& device)
{
    const DeviceBasePtr model = modelOf(device);
    if (m_device || !model)
        return false;
    const int type = model->typeId();
    return type == DeviceAltimeter::kTypeId || type == DeviceAltimeter::kMk2TypeId || type == DeviceAuxAltimeter::kTypeId;
}

void DeviceAltimeterWidget::addDevice(const views::ViewDevicePtr& device)
{
    if (m_device)
        return;   // one altimeter a view
    m_device = std::dynamic_pointer_cast<DeviceAltimeter>(modelOf(device));
    if (!m_device)
        return;
    // The plot of an altimeter removed earlier goes with its renderer: the
    // view draws only the altimeter it is bound to.
    if (m_gl) {
        // The renderer is taken out while its GL widget still exists; after the delete there would
        // be nothing to remove it from.
        if (m_renderer)
            m_gl->removeRenderer(m_renderer);
        m_renderer = nullptr;
        delete m_gl;
        m_gl = nullptr;
    }
    m_viewDevice = device;
    connect(m_device.get(), &DeviceBase::deviceRemoved, this, &QObject::deleteLater);
    m_devices.append(device);
    m_gl = new opengl::GLWidget(this);
    m_gl->setObjectName(QStringLiteral("altimeter_glWidget"));
    m_gl->installEventFilter(this);
    m_gl->resize(size());
    // A child made after its parent became visible stays hidden until shown.
    m_gl->show();
    m_renderer = new opengl::DeviceAltiRenderer(m_device);
    m_gl->addRenderer(m_renderer);
}

void DeviceAltimeterWidget::removeDevice(const views::ViewDevicePtr& device)
{
    if (m_device && modelOf(device) == m_device) {
        // Without this, a deviceRemoved from the released altimeter would still delete the view.
        disconnect(m_device.get(), nullptr, this, nullptr);
        m_device.reset();
        m_viewDevice.reset();
    }
    ViewWidget::removeDevice(device);
}

views::ViewDevicePtr DeviceAltimeterWidget::getDevice() const { return m_viewDevice; }

void DeviceAltimeterWidget::saveSettings(boost::property_tree::ptree& node)
{
    node.put("type", kLayoutType);
    saveDevices(node);
}

void DeviceAltimeterWidget::loadSettings(const boost::property_tree::ptree& node, const views::ViewDeviceList& devices)
{
    loadDevices(node, devices);
}

bool DeviceAltimeterWidget::eventFilter(QObject* watched, QEvent* event)
{
    // A press on the plot selects this view before the plot sees it.
    if (watched == m_gl && event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        // The press is copied so that accepting or ignoring it in the view doesn't alter the event
        // the plot gets. Its local position is relative to the plot, which sits at the view's
        // origin with the same size, so it holds for the view too.
        QMouseEvent copy(press->type(), press->localPos(), press->windowPos(), press->screenPos(), press->button(),
                         press->buttons(), press->modifiers());
        mousePressEvent(&copy);
    }
    // False lets the plot receive the press as well.
    return false;
}

void DeviceAltimeterWidget::resizeEvent(QResizeEvent* event)
{
    ViewWidget::resizeEvent(event);
    // Null until the first altimeter is added, while resizes can come earlier.
    if (m_gl)
        m_gl->resize(event->size());
}

} // namespace gui
