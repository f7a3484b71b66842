/*
 * Links a control overlay to its devices and fits the frame around it to the area the frame floats
 * in. Each bound model gets two connections, kept in m_links: control changes go out through
 * propertyChanged, model changes come in at onPropertyChanged. Sizing is driven by eventFilter,
 * where a new parent makes followFrames choose which objects to watch and their later events lead
 * to fitFrame. Subclasses have to call buildPaletteForm before palette settings are saved or
 * loaded, because it creates m_palette.
 */
#include "views/overlays/ControlsOverlay.h"

#include "views/ViewFrame.h"
#include "views/ViewDeviceSource.h"
#include "widgets/PaletteWidget.h"

#include "application/cmdline/RunModes.h"
#include "framework/base/DeviceBase.h"
#include "framework/base/DeviceTypeIds.h"

#include <boost/property_tree/ptree.hpp>

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>

namespace views {

// The minimum and maximum given here are more than limits: fitFrame reads them back as the two
// sizes it chooses between.
QGridLayout* ControlsOverlay::buildPaletteForm(const char* name, QSize size, QSize minimum, QSize maximum)
{
    setObjectName(name);
    setWindowTitle(tr("Form"));
    resize(size);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMinimumSize(minimum);
    setMaximumSize(maximum);
    auto* grid = new QGridLayout(this);
    grid->setObjectName("gridLayout");
    grid->setContentsMargins(0, 2, 0, 2);
    m_palette = new widgets::PaletteWidget(this);
    m_palette->setObjectName("widget_Palette");
    m_palette->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    grid->addWidget(m_palette, 0, 0);
    connect(m_palette, &widgets::PaletteWidget::propertyChanged, this, &ControlsOverlay::onControlsChanged);
    return grid;
}

QSize frameBorderSize(const ViewFrame* frame)
{
    const QMargins margins = frame->contentsMargins();
    return frame->borderSize() + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

ControlsOverlay::ControlsOverlay(QWidget* parent) : ViewWidget(parent)
{
    // The overlay filters its own events too, to learn through ParentChange that it was put into a
    // frame.
    installEventFilter(this);
}

ControlsOverlay::~ControlsOverlay()
{
    for (const auto& link : m_links) {
        disconnect(link.first);
        disconnect(link.second);
    }
    stopWatching(m_watchedFrame);
    stopWatching(m_outerFrame);
}

// Null when no frame is watched, and also when the frame's destruction has gone past its ViewFrame
// part, since the cast then fails.
ViewFrame* ControlsOverlay::watchedFrame() const { return qobject_cast<ViewFrame*>(m_watchedFrame.data()); }

bool ControlsOverlay::acceptsDevice(const ViewDevicePtr& device)
{
    return device && acceptsType(device->deviceType());
}

void ControlsOverlay::addDevice(const ViewDevicePtr& device)
{
    // The test is on m_links, because a second pair of connections would deliver every change
    // twice.
    if (!acceptsDevice(device) || m_links.contains(device.get()))
        return;
    // The base's onDeviceAdded lists a device before binding it.
    if (!m_devices.contains(device))
        m_devices.append(device);
    std::pair<QMetaObject::Connection, QMetaObject::Connection> link;
    // A device without a model still gets an entry, with two empty connections, and so counts as
    // bound.
    if (const gui::DeviceBasePtr model = gui::modelOf(device)) {
        link.first = connect(model.get(), &gui::DeviceBase::propertyChanged, this, &ControlsOverlay::onPropertyChanged);
        link.second = connect(this, &ControlsOverlay::propertyChanged, model.get(), &gui::DeviceBase::onSetProperty);
    }
    m_links.insert(device.get(), link);
    // The hooks run last, when the device is both listed and linked, so a subclass can work from
    // m_devices and its control changes already reach the model.
    deviceBound(device);
    devicesChanged();
}

void ControlsOverlay::removeDevice(const ViewDevicePtr& device)
{
    if (m_devices.count(device) != 1)
        return;
    // take answers a pair of empty connections for a device that was listed but never linked, and
    // disconnecting those does nothing.
    const auto link = m_links.take(device.get());
    disconnect(link.first);
    disconnect(link.second);
    m_devices.removeAll(device);
    devicesChanged();
}

void ControlsOverlay::savePaletteAndDevices(boost::property_tree::ptree& node) const
{
    node.put("palette", m_palette->currentPalette().toStdString());
    saveDevices(node);
}

void ControlsOverlay::loadDevicesOrAll(const boost::property_tree::ptree& node, const ViewDeviceList& devices)
{
    loadDevices(node, devices);
    // The bound list decides, not the node: if devices were saved but none of them got bound, the
    // listed ones are taken as well.
    if (!m_devices.isEmpty())
        return;
    // Without saved devices the overlay takes every listed device it accepts:
    // the grid hands its layouts the program's device source.
    if (const auto* all = dynamic_cast<const ViewDeviceSource*>(&devices))
        for (const ViewDevicePtr& device : all->listedDevices())
            addDevice(device);
}

void ControlsOverlay::loadPalette(const boost::property_tree::ptree& node)
{
    m_palette->onSetPalette(QString::fromStdString(node.get<std::string>("palette", "")));
}

void ControlsOverlay::stopWatching(QPointer<QObject>& frame)
{
    if (frame)
        frame->removeEventFilter(this);
    frame = nullptr;
}

void ControlsOverlay::followFrames()
{
    ViewFrame* frame = getViewFrame(this);
    // The area the frame floats in, inside the frame that holds it.
    QWidget* outer = frame ? frame->parentWidget() : nullptr;
    // The old filter comes off before the pointer moves on, as the pointer is the only record of
    // where it was installed. An unchanged frame is left alone.
    if (m_watchedFrame != frame) {
        stopWatching(m_watchedFrame);
        m_watchedFrame = frame;
        if (frame)
            frame->installEventFilter(this);
    }
    if (m_outerFrame != outer) {
        stopWatching(m_outerFrame);
        m_outerFrame = outer;
        if (outer)
            outer->installEventFilter(this);
    }
}

bool ControlsOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched && (watched == m_watchedFrame || watched == m_outerFrame)) {
        QObject* frame = watched;
        switch (event->type()) {
        case QEvent::Resize:
            fitFrame();
            break;
        case QEvent::ParentChange:
            followFrames();
            fitFrame();
            break;
        // The object is about to be deleted, so it is let go of here and later events no longer
        // match it.
        case QEvent::DeferredDelete:
            frame->removeEventFilter(this);
            if (frame == m_watchedFrame)
                m_watchedFrame = nullptr;
            if (frame == m_outerFrame)
                m_outerFrame = nullptr;
            break;
        default:
            break;
        }
    } else if (watched == this && event->type() == QEvent::ParentChange) {
        followFrames();
    }
    return ViewWidget::eventFilter(watched, event);
}

void ControlsOverlay::fitFrame()
{
    ViewFrame* frame = getViewFrame(this);
    if (!m_watchedFrame || !frame || !frame->parentWidget())
        return;
    const QSize area = frame->parentWidget()->size();
    const QSize border = frameBorderSize(frame);
    const ViewDevicePtr first = getDevice();
    // A tall area gets the large form even when narrow, if the first device is a Lumora type. At a
    // width of 600 the height has to exceed 480: 600 by 500 gives the maximum size, 600 by 400 the
    // minimum.
    const bool tall = first && gui::isLumoraType(first->deviceType()) &&
                      static_cast<float>(area.height()) > 0.8f * static_cast<float>(area.width());

    // The previous pass left the frame at a fixed size, which would clamp the resize below, so the
    // limits are lifted first.
    frame->setMinimumSize(0, 0);
    frame->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    QSize target;
    if (app::getDiverMode())
        target = minimumSize() + QSize(minifiedExtraWidth(border.width()), border.height());
    else if (area.width() < 800 && !tall)
        target = minimumSize() + border;
    else
        target = maximumSize() + border;
    // The frame is watched too, so this can lead back into fitFrame. With the same area and border
    // the nested pass finds the same target and resizes nothing, which ends the loop.
    frame->resize(target);
    frame->updateGeometry();
    frame->setFixedSize(frame->size());
}

} // namespace views
