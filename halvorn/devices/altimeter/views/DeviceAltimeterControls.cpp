/*
 * Relays edits from a palette chooser and the sonar controls to the listed altimeters, and brings
 * the models' property changes back into both widgets. addDevice links both directions and
 * removeDevice cuts them for the altimeter that leaves; m_device holds the one added last and
 * passes to the last remaining entry when it goes. Separately, the overlay keeps its enclosing
 * frame at its own size: event() finds the frame after a reparenting, eventFilter() follows it,
 * and fitFrame() works out the size from m_compact.
 */
#include "devices/altimeter/views/DeviceAltimeterControls.h"

#include "devices/altimeter/model/DeviceAltimeter.h"

#include "application/units/AppUnits.h"

#include "views/ViewFrame.h"

#include "widgets/ControlKeys.h"
#include "widgets/PaletteWidget.h"
#include "widgets/SonarControls.h"

#include <QEvent>
#include <QGridLayout>

#include <boost/property_tree/ptree.hpp>

namespace gui {

DeviceAltimeterControls::DeviceAltimeterControls(QWidget* parent) : ViewWidget(parent)
{
    setObjectName(QStringLiteral("DeviceAltimeterControls"));
    // The minimum and maximum double as the compact and the full size: onAdjustSize4Display and
    // fitFrame read them back, so changing them changes both modes.
    setMinimumSize(178, 48);
    setMaximumSize(300, 60);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    resize(300, 48);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    m_palette = new widgets::PaletteWidget(this);
    m_palette->setObjectName(QStringLiteral("widget_paletteAltimeterMk2"));
    m_palette->setMinimumWidth(19);
    m_palette->setMaximumWidth(21);
    m_controls = new widgets::SonarControls(this);
    m_controls->setObjectName(QStringLiteral("widget_SonarControls"));
    grid->addWidget(m_palette, 0, 0);
    grid->addWidget(m_controls, 0, 1);
    // Signal to signal: the edits come out as this view's own propertyChanged, which addDevice
    // connects to the models, so they need no slot here.
    connect(m_controls, &widgets::SonarControls::propertyChanged, this, &ViewWidget::propertyChanged);
    connect(m_palette, &widgets::PaletteWidget::propertyChanged, this, &ViewWidget::propertyChanged);
    connect(AppUnits::instance(), &AppUnits::unitSystemChanged, this, &DeviceAltimeterControls::onUnitSystemChanged);
}

DeviceAltimeterControls::~DeviceAltimeterControls() = default;

bool DeviceAltimeterControls::acceptsDevice(const views::ViewDevicePtr& device)
{
    const DeviceBasePtr model = modelOf(device);
    return model && model->typeId() == DeviceAltimeter::kMk2TypeId;
}

void DeviceAltimeterControls::addDevice(const views::ViewDevicePtr& device)
{
    auto altimeter = std::dynamic_pointer_cast<DeviceAltimeter>(modelOf(device));
    // The cast alone lets a first-generation unit through, so acceptsDevice narrows it to the
    // second; a device already listed is turned away because its connections would be made twice.
    if (!altimeter || !acceptsDevice(device) || m_devices.contains(device))
        return;
    m_device = altimeter;
    m_devices.append(device);
    DeviceAltimeter* model = m_device.get();
    connect(model, &DeviceBase::deviceRemoved, this, &QObject::deleteLater);
    connect(model, SIGNAL(propertyChanged(int, QVariant)), this, SLOT(takeProperty(int, QVariant)));
    connect(model, &DeviceAltimeter::adjustSize4Display, this, &DeviceAltimeterControls::onAdjustSize4Display);
    connect(this, &ViewWidget::propertyChanged, model, &DeviceBase::onSetProperty, Qt::UniqueConnection);
    m_controls->setDevice(device);
    m_controls->updateRangeLimits(devices());
    // The model counts in millimetres and the control in metres: 30000 arrives as 30.
    m_controls->onSetRange(static_cast<double>(model->endRangeMm() / 1000));
    QString name = model->paletteName();
    m_palette->onSetPalette(name);
}

void DeviceAltimeterControls::removeDevice(const views::ViewDevicePtr& device)
{
    if (!m_devices.contains(device))
        return;
    // An altimeter that left the view is no longer driven by the controls,
    // and its going no longer takes them away from the altimeters that stay.
    const DeviceBasePtr model = modelOf(device);
    if (model) {
        disconnect(model.get(), nullptr, this, nullptr);
        disconnect(this, &ViewWidget::propertyChanged, model.get(), nullptr);
    }
    ViewWidget::removeDevice(device);
    // Only the loss of the current altimeter moves m_device: with A, B and C added in turn,
    // removing C hands over to B, while removing A leaves C in place.
    if (m_device && m_device == model)
        m_device = m_devices.isEmpty() ? nullptr : std::dynamic_pointer_cast<DeviceAltimeter>(modelOf(m_devices.last()));
    if (!m_devices.isEmpty()) {
        m_controls->setDevice(m_devices.last());
        m_controls->updateRangeLimits(devices());
    }
}

void DeviceAltimeterControls::saveSettings(boost::property_tree::ptree& node)
{
    node.put("type", kLayoutType);
    node.put("palette", m_palette->currentPalette().toStdString());
    saveDevices(node);
}

void DeviceAltimeterControls::loadSettings(const boost::property_tree::ptree& node, const views::ViewDeviceList& devices)
{
    // addDevice sets the palette and range from the model, so the saved values go in after the
    // devices to have the last word.
    loadDevices(node, devices);
    QString name = QString::fromStdString(node.get<std::string>("palette", ""));
    m_palette->onSetPalette(name);
    // A layout that names no gain or range (or an unreadable one) leaves the sliders as they are.
    m_controls->onSetGain(node.get<double>("gain", m_controls->getGain()));
    m_controls->onSetRange(node.get<double>("range", m_controls->getRange()));
}

void DeviceAltimeterControls::takeProperty(int key, const QVariant& value)
{
    m_controls->onPropertyChanged(key, value);
    m_palette->onPropertyChanged(key, value);
    if (key == widgets::keyMaximumRange)
        m_controls->updateRangeLimits(devices());
}

void DeviceAltimeterControls::onUnitSystemChanged() { m_controls->updateRangeLimits(devices()); }

// Compact gives 178 by 48 pixels, full 300 by 60. m_compact has to be set first, because fitFrame
// reads it for the frame's size.
void DeviceAltimeterControls::onAdjustSize4Display(bool compact)
{
    m_compact = compact;
    fitFrame();
    setGeometry(0, 0, compact ? minimumWidth() : maximumWidth(), compact ? minimumHeight() : maximumHeight());
}

void DeviceAltimeterControls::watch(views::ViewFrame* frame)
{
    if (frame)
        frame->installEventFilter(this);
}

bool DeviceAltimeterControls::event(QEvent* event)
{
    // The overlay itself moved: the first frame round it is the one to fit;
    // when that frame sits in another, the outer one's moves count too.
    if (event->type() == QEvent::ParentChange) {
        if (views::ViewFrame* frame = getViewFrame(this)) {
            if (auto* outer = qobject_cast<views::ViewFrame*>(frame->parentWidget()))
                watch(outer);
            // Without this the frame left behind would keep triggering fitFrame through its
            // resizes.
            if (m_frame && m_frame != frame)
                m_frame->removeEventFilter(this);
            m_frame = frame;
            watch(frame);
        }
    }
    return ViewWidget::event(event);
}

bool DeviceAltimeterControls::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* frame = qobject_cast<views::ViewFrame*>(watched)) {
        switch (event->type()) {
        case QEvent::Resize:
            fitFrame();
            break;
        case QEvent::ParentChange:
            if (m_frame && m_frame != frame)
                m_frame->removeEventFilter(this);
            m_frame = frame;
            watch(frame);
            fitFrame();
            break;
        // The frame is about to be destroyed. If it is the one in m_frame, the pointer is cleared
        // now, so that fitFrame does nothing until another frame is found.
        case QEvent::DeferredDelete:
            frame->removeEventFilter(this);
            if (m_frame == frame)
                m_frame = nullptr;
            break;
        default:
            break;
        }
    }
    return ViewWidget::eventFilter(watched, event);
}

void DeviceAltimeterControls::fitFrame()
{
    // m_frame only tells whether a frame is being followed; the one to size is looked up again
    // below.
    if (!m_frame)
        return;
    views::ViewFrame* frame = getViewFrame(this);
    if (!frame || !frame->parentWidget())
        return;
    frame->setFixedSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // setFixedSize above raises the minimum together with the maximum, so the minimum drops back
    // to zero, or the resize below would be held at that value.
    frame->setMinimumSize(0, 0);
    // The frame's own line is decoration too, or the overlay ends up squeezed.
    const int line = 2 * frame->frameWidth();
    const QSize own = m_compact ? minimumSize() : maximumSize();
    frame->resize(own + frame->borderSize() + QSize(line, line));
    frame->updateGeometry();
    frame->setFixedSize(frame->size());
}

} // namespace gui
