/*
 * Turns profiler properties into two intensity bars and a slider handle, and turns handle moves
 * back into dynamic-range limits. Values from a model enter through onPropertyChanged and
 * setDynamicRange, which moves the slider with its signals blocked; moves by the user go through
 * applySlider to the bound profilers. The slider's value and m_handleHeight together describe the
 * window, so both must be current before applySlider runs. watchFrame and fitToFrame follow the
 * enclosing frame and its parent, and place the handle again from the first profiler's limits when
 * the height changes.
 */
#include "devices/profiler/views/PSBPSignalIndicator.h"

#include "devices/altimeter/views/AltimeterSignalIndicator.h"
#include "devices/profiler/model/DeviceSubBottomProfiler.h"

#include "application/widgets/ShowIfChanged.h"
#include "opengl/palettes/Palettes.h"
#include "views/ViewFrame.h"

#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSlider>

#include <boost/property_tree/ptree.hpp>

namespace gui {

namespace {

constexpr int kScale = 255;
using Model = DeviceSubBottomProfiler;

Model* profilerOf(const views::ViewDevicePtr& device) { return dynamic_cast<Model*>(modelOf(device).get()); }

} // namespace

// The slider starts hidden and its signals are connected last, so nothing set up here reaches
// applySlider.
PSBPSignalIndicator::PSBPSignalIndicator(QWidget* parent) : ViewWidget(parent)
{
    setObjectName(QStringLiteral("PSBPSignalIndicator"));
    resize(22, 368);
    setMinimumSize(0, 256);
    setMaximumSize(22, 16777215);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setWindowTitle(QStringLiteral("Form"));
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_slider = new QSlider(Qt::Vertical, this);
    m_slider->setObjectName(QStringLiteral("verticalSlider"));
    m_slider->setMaximumWidth(16);
    m_slider->setRange(0, kScale);
    m_slider->setValue(0);
    m_slider->setInvertedAppearance(false);
    m_average = new QProgressBar(this);
    m_average->setObjectName(QStringLiteral("progressBar_average"));
    m_peak = new QProgressBar(this);
    m_peak->setObjectName(QStringLiteral("progressBar_peak"));
    for (QProgressBar* bar : {m_average, m_peak}) {
        bar->setMaximumWidth(3);
        bar->setOrientation(Qt::Vertical);
        bar->setTextVisible(false);
        bar->setRange(0, 100);
        bar->setValue(0);
    }
    layout->addWidget(m_slider);
    layout->addWidget(m_average);
    layout->addWidget(m_peak);
    // Eight-digit colours put alpha first: #ffffff00 is opaque yellow and #ffff0000 opaque red.
    m_average->setStyleSheet(QStringLiteral(
        ".QProgressBar { margin-bottom: 4px; margin-top: 4px; } .QProgressBar::chunk { background-color: #ffffff00; }"));
    m_peak->setStyleSheet(QStringLiteral(
        ".QProgressBar { margin-bottom: 4px; margin-top: 4px; } .QProgressBar::chunk { background-color: #ffff0000; }"));
    // A starting height until a window is placed: the 368 pixels set above give 92.
    m_handleHeight = height() / 4;
    opengl::Palettes::ensureLoaded();
    paintHandle(QStringLiteral("Spectrum"));
    m_slider->installEventFilter(this);
    m_slider->hide();
    setIndicatorToolTip(false);
    connect(m_slider, &QSlider::valueChanged, this, &PSBPSignalIndicator::on_verticalSlider_valueChanged);
    connect(m_slider, &QSlider::sliderMoved, this, &PSBPSignalIndicator::on_verticalSlider_sliderMoved);
}

PSBPSignalIndicator::~PSBPSignalIndicator() = default;

bool PSBPSignalIndicator::acceptsDevice(const views::ViewDevicePtr& device)
{
    const DeviceBasePtr model = modelOf(device);
    return model && model->typeId() == Model::kTypeId;
}

void PSBPSignalIndicator::addDevice(const views::ViewDevicePtr& device)
{
    if (!acceptsDevice(device))
        return;
    // A device added twice is listed once and doesn't place the handle again; the connections
    // below are unique for the same reason.
    if (!m_devices.contains(device)) {
        const bool first = m_devices.isEmpty();
        m_devices.append(device);
        if (Model* profiler = profilerOf(device)) {
            setDynamicRange(profiler->dynamicRange().minimum(), profiler->dynamicRange().maximum());
            paintHandle(profiler->paletteName());
            if (first)
                takeSliderState(*profiler);
        }
    }
    DeviceBase* model = modelOf(device).get();
    connect(model, &DeviceBase::propertyChanged, this, &PSBPSignalIndicator::onPropertyChanged, Qt::UniqueConnection);
    connect(this, &ViewWidget::propertyChanged, model, &DeviceBase::onSetProperty, Qt::UniqueConnection);
}

// The model announces whether its dynamic range is on, and automatic, when
// its head connects. A profiler that never connects (one replayed) or that
// connected before this indicator was made (a view opened later) would leave
// the slider hidden: the indicator takes the state the model holds.
void PSBPSignalIndicator::takeSliderState(Model& profiler)
{
    const app::DynamicRange& range = profiler.dynamicRange();
    // The on state goes before the automatic one: its handler enables the slider, and the
    // automatic handler then disables it if the range is automatic. In the other order an
    // automatic range would end with an enabled slider.
    onPropertyChanged(Model::KeyDynamicRangeOn, range.enabled());
    if (range.enabled())
        onPropertyChanged(Model::KeyDynamicRangeAuto, range.automatic());
}

void PSBPSignalIndicator::removeDevice(const views::ViewDevicePtr& device)
{
    // A profiler that left the view no longer moves the bars, nor the slider it.
    if (m_devices.contains(device))
        if (DeviceBase* model = modelOf(device).get()) {
            disconnect(model, nullptr, this, nullptr);
            disconnect(this, &ViewWidget::propertyChanged, model, nullptr);
        }
    ViewWidget::removeDevice(device);
}

void PSBPSignalIndicator::saveSettings(boost::property_tree::ptree& node)
{
    node.put("type", kLayoutType);
    saveDevices(node);
}

void PSBPSignalIndicator::loadSettings(const boost::property_tree::ptree& node, const views::ViewDeviceList& devices)
{
    loadDevices(node, devices);
}

void PSBPSignalIndicator::setDynamicRange(double minimum, double maximum)
{
    if (m_slider->height() <= 0)
        return;   // before layout: nothing to place
    // The result depends on the slider's present height, which is why fitToFrame calls this method
    // again after a resize.
    const IndicatorHandle handle = handleForWindow(minimum, maximum, m_slider->height());
    m_handleHeight = handle.band;
    {
        // Blocked so that placing the handle doesn't run applySlider, which would write a window
        // worked back from the handle into every bound profiler.
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(handle.value);
    }
    if (!m_devices.isEmpty() && profilerOf(m_devices.first()))
        paintHandle(firstPalette());
}

void PSBPSignalIndicator::paintHandle(const QString& paletteName)
{
    // Each trace of an automatic range places the handle again: the sheet
    // changes only with the palette and the handle's height.
    app::setStyleSheetIfChanged(m_slider, indicatorStyleSheet(paletteName, m_handleHeight));
}

void PSBPSignalIndicator::setIndicatorToolTip(bool gestures)
{
    app::setToolTipIfChanged(
        this, gestures ? QStringLiteral("<html><head/><body><p>Sensitivity (LMB) / Contrast (Ctrl+LMB)</p></body></html>")
                       : QStringLiteral("<html><head/><body><p>Yellow = Average Intensity, Red = Peak Intensity</p></body></html>"));
}

QString PSBPSignalIndicator::firstPalette() const
{
    if (m_devices.isEmpty())
        return {};
    const Model* profiler = profilerOf(m_devices.first());
    return profiler ? profiler->paletteName() : QString();
}

// Keeps the handle between a sixth and a half of the slider's height. On a slider 300 pixels high,
// 200 becomes 150, 20 becomes 50 and 100 stays. Stretching by drag passes through here, while
// setDynamicRange takes the band as calculated.
void PSBPSignalIndicator::clampHandle()
{
    const double height = m_slider->height();
    if (m_handleHeight > height * 0.5)
        m_handleHeight = static_cast<int>(height * 0.5);
    if (height / 6.0 > m_handleHeight)
        m_handleHeight = static_cast<int>(height / 6.0);
}

void PSBPSignalIndicator::on_verticalSlider_valueChanged(int) { applySlider(); }

void PSBPSignalIndicator::applySlider()
{
    // The window depends on the handle's height as well as its position, so the value carried by
    // the slider's signal isn't enough and the current state is read instead.
    const IndicatorWindow window = windowForHandle(m_slider->value(), m_handleHeight, m_slider->height());
    if (!window.valid)
        return;
    for (const views::ViewDevicePtr& device : m_devices)
        if (Model* profiler = profilerOf(device)) {
            // The casts drop the fraction, so 99.8 becomes 99. updated() follows setLimits so that
            // its listeners find the new limits in place.
            profiler->dynamicRange().setLimits(static_cast<int>(window.lower), static_cast<int>(window.upper));
            emit profiler->updated();
        }
}

bool PSBPSignalIndicator::eventFilter(QObject* watched, QEvent* event)
{
    // The frame has got another parent, so the widget whose height it follows has changed too, and
    // both filters must be set again.
    if (watched != nullptr && watched == m_frame && event->type() == QEvent::ParentChange) {
        watchFrame();
        return false;
    }
    if (watched != nullptr && watched == m_watched) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Drop || event->type() == QEvent::UpdateLater)
            fitToFrame();
        return false;
    }
    if (watched == m_slider) {
        if (event->type() == QEvent::UpdateLater)
            fitToFrame();
        // When the band drag claims an event, returning true keeps it from the slider, which would
        // otherwise act on it as well.
        if (filterSlider(event))
            return true;
    }
    return ViewWidget::eventFilter(watched, event);
}

void PSBPSignalIndicator::changeEvent(QEvent* event)
{
    // This is the indicator's own change of parent; a change of the frame's parent arrives through
    // eventFilter.
    if (event->type() == QEvent::ParentChange)
        watchFrame();
    ViewWidget::changeEvent(event);
}

// The view grid puts the indicator into its frame before it places that
// frame over the view, so the frame's own moves are followed as well.
void PSBPSignalIndicator::watchFrame()
{
    // The filters come off before the members are overwritten, or the old widgets would keep
    // sending their events here. Both members are QPointers and read as null once their widget is
    // destroyed, so these tests also cover a deleted frame.
    if (m_watched)
        m_watched->removeEventFilter(this);
    if (m_frame)
        m_frame->removeEventFilter(this);
    views::ViewFrame* frame = getViewFrame(this);
    m_frame = frame;
    m_watched = frame ? frame->parentWidget() : nullptr;
    if (m_frame)
        m_frame->installEventFilter(this);
    if (m_watched)
        m_watched->installEventFilter(this);
    fitToFrame();
}

void PSBPSignalIndicator::fitToFrame()
{
    views::ViewFrame* frame = getViewFrame(this);
    if (frame && m_watched) {
        frame->raise();
        // The previous call pinned the size, and resize is held within the limits: a frame fixed
        // at 400 high would stay at 400 when the area grows to 600. So the limits are lifted first
        // and setFixedSize pins the new size afterwards.
        frame->setMinimumSize(0, 0);
        frame->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        frame->resize(frame->width(), m_watched->height());
        frame->setFixedSize(frame->size());
    }
    if (!m_devices.isEmpty())
        if (Model* profiler = profilerOf(m_devices.front())) {
            setDynamicRange(profiler->dynamicRange().minimum(), profiler->dynamicRange().maximum());
            paintHandle(profiler->paletteName());
        }
}

// A left drag moves the window (the slider's own handling); with Ctrl held it
// stretches the window upward or shrinks it downward instead.
bool PSBPSignalIndicator::filterSlider(QEvent* event)
{
    return m_bandDrag.filter(m_slider, event, [this](int upward) {
        // Stretching changes m_handleHeight but not the slider's value, so valueChanged doesn't
        // fire and applySlider has to be called here. Clamping goes first so that the painted
        // handle and the limits use the same height.
        m_handleHeight += upward;
        clampHandle();
        if (!m_devices.isEmpty()) {
            paintHandle(firstPalette());
            applySlider();
        }
    });
}

void PSBPSignalIndicator::onPropertyChanged(int key, QVariant value)
{
    // A value that isn't a list, such as a single number, gives an empty list here, and the size
    // tests below then drop it.
    const QVariantList pair = value.toList();
    switch (key) {
    case Model::KeyMeanPeak:
        if (pair.size() == 2) {
            // Intensities on the 0-255 scale become whole percent: 128 / 255.0 * 100.0 is about
            // 50.2 and shows as 50, while 255 shows as 100.
            m_average->setValue(static_cast<int>(pair[0].toUInt() / 255.0 * 100.0));
            m_peak->setValue(static_cast<int>(pair[1].toUInt() / 255.0 * 100.0));
        }
        return;
    case Model::KeyDynamicLimits:
        if (pair.size() == 2)
            setDynamicRange(pair[0].toUInt(), pair[1].toUInt());
        return;
    case Model::KeyDynamicRangeOn:
        m_slider->setVisible(value.toBool());
        m_slider->setEnabled(value.toBool());
        setIndicatorToolTip(value.toBool());
        return;
    case Model::KeyPalette:
        paintHandle(value.toString());
        return;
    case Model::KeyDynamicRangeAuto:
        // An automatic range locks the slider against the user, yet the handle still follows
        // incoming limits, because setDynamicRange works on a disabled slider too.
        m_slider->setEnabled(!value.toBool());
        return;
    case Model::KeyRemoteDynamicLimits:
        if (pair.size() == 2) {
            // With the slider's signal blocked, setDynamicRange leaves the models alone, so limits
            // under this key are written explicitly, and into the first profiler only.
            setDynamicRange(pair[0].toUInt(), pair[1].toUInt());
            if (!m_devices.isEmpty())
                if (Model* profiler = profilerOf(m_devices.first()))
                    profiler->dynamicRange().setLimits(pair[0].toInt(), pair[1].toInt());
        }
        return;
    default: return;
    }
}

} // namespace gui
