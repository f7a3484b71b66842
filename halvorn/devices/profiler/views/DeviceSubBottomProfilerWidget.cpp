/*
 * Shows one sub-bottom profiler in an OpenGL plot that is built when the profiler is added, not in
 * the constructor. addDevice binds the model, creates the plot and its renderer, and aims the
 * camera at the renderers' bounding box; a range change aims it again. The plot is a plain child
 * outside the layouts, so resizeEvent is what keeps it at the view's size. Removing the profiler
 * only unbinds it: the plot stays until another profiler is bound.
 */
#include "devices/profiler/views/DeviceSubBottomProfilerWidget.h"

#include "devices/profiler/model/DeviceSubBottomProfiler.h"
#include "devices/profiler/render/DeviceSubBottomRenderer.h"

#include "opengl/widget/GLWidget.h"
#include "views/ViewFrame.h"

#include <boost/property_tree/ptree.hpp>

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace gui {

DeviceSubBottomProfilerWidget::DeviceSubBottomProfilerWidget(QWidget* parent) : ViewWidget(parent)
{
    setObjectName(QStringLiteral("DeviceSubBottomProfilerWidget"));
    resize(468, 433);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMaximumSize(16777215, 16777215);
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
    setProperty("controlsOwnVisibility", true);
}

DeviceSubBottomProfilerWidget::~DeviceSubBottomProfilerWidget() = default;

bool DeviceSubBottomProfilerWidget::acceptsDevice(const views::ViewDevicePtr& device)
{
    const DeviceBasePtr model = modelOf(device);
    // A bound view refuses further profilers, so m_device doubles as the occupied flag;
    // removeDevice clears it and the view can accept one again.
    return !m_device && model && model->typeId() == DeviceSubBottomProfiler::kTypeId;
}

void DeviceSubBottomProfilerWidget::addDevice(const views::ViewDevicePtr& device)
{
    if (m_device)
        return;   // one profiler a view
    // The cast gives null for a device without a model or with another kind of model; the return
    // below then leaves the view unbound and its old plot untouched.
    m_device = std::dynamic_pointer_cast<DeviceSubBottomProfiler>(modelOf(device));
    if (!m_device)
        return;
    // The picture of a profiler removed earlier goes with its renderer: the
    // view draws only the profiler it is bound to.
    if (m_gl) {
        delete m_gl;
        m_gl = nullptr;
        // Cleared together with the plot, so that renderer() can't hand out the address of a
        // renderer that went with it.
        m_renderer = nullptr;
    }
    m_viewDevice = device;
    // deleteLater waits for the event loop, so the view isn't destroyed while the model is still
    // emitting the signal.
    connect(m_device.get(), &DeviceBase::deviceRemoved, this, &QObject::deleteLater);
    connect(m_device.get(), &DeviceSubBottomProfiler::rangeChanged, this, &DeviceSubBottomProfilerWidget::onRangeChanged);
    m_devices.append(device);
    m_gl = new opengl::GLWidget(this);
    m_gl->setObjectName(QString::fromLatin1(opengl::GLWidget::kProfilerViewName));
    m_gl->installEventFilter(this);
    m_gl->resize(size());
    m_gl->show();
    m_renderer = new opengl::DeviceSubBottomRenderer(m_device);
    m_gl->addRenderer(m_renderer);
    m_gl->lockMeasurements(true);
    // The camera comes last because the bounding box is taken from the renderers the plot already
    // holds.
    m_gl->setCameraFromViewWidget(m_gl->getRenderers().boundingBox());
}

void DeviceSubBottomProfilerWidget::onRangeChanged(ushort)
{
    if (m_gl)
        m_gl->setCameraFromViewWidget(m_gl->getRenderers().boundingBox());
}

void DeviceSubBottomProfilerWidget::onPropertyChanged(int key, QVariant value)
{
    if (m_gl)
        m_gl->onPropertyChanged(key, value);
}

void DeviceSubBottomProfilerWidget::removeDevice(const views::ViewDevicePtr& device)
{
    if (m_device && modelOf(device) == m_device) {
        // Disconnected while m_device still holds the pointer. Otherwise a profiler taken out of
        // this view would still delete the view when the profiler itself is removed later.
        disconnect(m_device.get(), nullptr, this, nullptr);
        m_device.reset();
        m_viewDevice.reset();
    }
    ViewWidget::removeDevice(device);
}

views::ViewDevicePtr DeviceSubBottomProfilerWidget::getDevice() const { return m_viewDevice; }

void DeviceSubBottomProfilerWidget::saveSettings(boost::property_tree::ptree& node)
{
    node.put("type", kLayoutType);
    saveDevices(node);
}

void DeviceSubBottomProfilerWidget::loadSettings(const boost::property_tree::ptree& node,
                                                 const views::ViewDeviceList& devices)
{
    loadDevices(node, devices);
}

void DeviceSubBottomProfilerWidget::onAttachedToView(ViewWidget* host)
{
    if (!host)
        return;
    if (views::ViewFrame* frame = getViewFrame(this))
        frame->onShowOverlays(true);
}

bool DeviceSubBottomProfilerWidget::eventFilter(QObject* watched, QEvent* event)
{
    // A press on the plot selects this view before the plot sees it.
    if (watched == m_gl && event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        QMouseEvent copy(press->type(), press->localPos(), press->windowPos(), press->screenPos(), press->button(),
                         press->buttons(), press->modifiers());
        mousePressEvent(&copy);
    }
    // False lets the press go on to the plot. The handler above got a copy, so accepting or
    // ignoring it there doesn't alter the original event.
    return false;
}

void DeviceSubBottomProfilerWidget::resizeEvent(QResizeEvent* event)
{
    ViewWidget::resizeEvent(event);
    if (m_gl)
        m_gl->resize(event->size());
}

} // namespace gui
