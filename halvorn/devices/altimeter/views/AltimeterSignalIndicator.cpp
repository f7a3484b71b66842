/*
 * Keeps a slider's handle and the altimeters' dynamic-range limits in step. Going in, a model's
 * property reaches takeProperty, which fills the bars, switches the slider or places the handle
 * through setLevels. Going out, a moved slider or a band drag ends in applyLevels, which turns the
 * handle back into limits and writes them to the altimeters. Both directions and the style sheet
 * share m_band, the handle's height in pixels, so it must be current before limits or sheet are
 * derived from it. Since that height depends on the slider's, event filters on the enclosing frame
 * and its parent place everything again after a resize.
 */
#include "devices/altimeter/views/AltimeterSignalIndicator.h"

#include "devices/altimeter/model/DeviceAltimeter.h"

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

#include <algorithm>
#include <cmath>

namespace gui {

namespace {

// Top of both the limits' scale and the slider's range, so one factor serves both conversions.
constexpr int kScale = 255;
// A key handled beside DeviceAltimeter::DynamicLimits in takeProperty: it places the handle too,
// but also writes the limits into the first altimeter.
constexpr int kDynamicLimits = 94;

} // namespace

// Limits 64 and 128 on 300 pixels: the lower lies at 75.3, the band is 75, 225 pixels of travel
// remain, and 75.3 / 225 of 255 gives value 85.
IndicatorHandle handleForWindow(double lower, double upper, double height)
{
    IndicatorHandle handle;
    if (!(height > 0.0))
        return handle;
    const double a = lower / kScale * height;
    const double b = upper / kScale * height;
    // Adding 0.5 before cutting rounds a positive width to the nearest pixel. The clamp comes
    // before the cast because converting a double outside int's range is undefined.
    handle.band = static_cast<int>(std::trunc(std::clamp(b - a + 0.5, -1e6, 1e6)));
    // On 300 pixels the band stays within 50 and 150. A window wider than half the scale is
    // therefore shown narrower than it is: 0 to 255 gets a band of 150 at value 0. A reversed
    // window gives a negative band, which the lower bound raises to 50.
    if (handle.band > height * 0.5)
        handle.band = static_cast<int>(height * 0.5);
    if (height / 6.0 > handle.band)
        handle.band = static_cast<int>(height / 6.0);
    // The handle's travel is the height beside the band; none leaves it at the bottom.
    const double travel = height - handle.band;
    const double p = travel > 0.0 ? a / travel : 0.0;
    // A narrow window near the top can ask for more than the travel: 240 to 255 on 300 pixels has
    // its band raised to 50, which gives about 288, held at 255.
    handle.value = static_cast<int>(std::clamp(std::trunc(kScale * p), 0.0, double(kScale)));
    return handle;
}

// The inverse of handleForWindow, except for what whole pixels and truncation lose: value 85 with
// band 75 on 300 pixels leaves 75 pixels below the handle and gives 63 to 127, where 64 to 128
// went in.
IndicatorWindow windowForHandle(int value, int band, double height)
{
    IndicatorWindow window;
    // With the band not negative and the height above it, the height is positive, so the divisions
    // below are defined.
    if (!(height > band) || band < 0)
        return window;
    const double v = static_cast<double>(value) / kScale;
    const double d = (height - band) * v;
    window.lower = static_cast<unsigned>(std::trunc(d / height * kScale));
    window.upper = static_cast<unsigned>(std::trunc((band + d) / height * kScale));
    window.valid = true;
    return window;
}

QString indicatorStyleSheet(const QString& paletteName, int band)
{
    const QString groove = QStringLiteral(".QSlider::groove:vertical { width: 8px; background: #00000000; }");
    const QString height = QStringLiteral("height: %1;").arg(band);
    const opengl::Palettes palettes;
    if (!palettes.hasPalette(paletteName))
        return groove + QStringLiteral(".QSlider::handle:vertical { width: 8px; ") + height +
               QStringLiteral(" background: qlineargradient(x1:1 y1:1, x2:1 y2:0, stop:0 rgba(0, 0, 0, 255), "
                              "stop:1 rgba(255, 255, 255, 255)); }");
    const opengl::PaletteTable& table = palettes.getPalette(paletteName);
    QString gradient = QStringLiteral("background: qlineargradient(x1:1 y1:1, x2:1 y2:0");
    // The table holds three consecutive components per colour. Positions are written with two
    // decimals, so neighbouring colours can share one: entries 0 and 1 both stand at 0.00, and
    // entry 255 at 1.00.
    for (int i = 0; i < 256; ++i)
        gradient += QStringLiteral(", stop:%1 rgba(%2, %3, %4, 255)")
                        .arg(i / 256.0, 0, 'f', 2)
                        .arg(table[static_cast<std::size_t>(i) * 3])
                        .arg(table[static_cast<std::size_t>(i) * 3 + 1])
                        .arg(table[static_cast<std::size_t>(i) * 3 + 2]);
    gradient += QStringLiteral(");");
    return groove + QStringLiteral(".QSlider::handle:vertical { margin: 5px 0px 5px 0px; width: 8px; ") + height +
           QStringLiteral(" ") + gradient + QStringLiteral("}");
}

AltimeterSignalIndicator::AltimeterSignalIndicator(QWidget* parent) : ViewWidget(parent)
{
    setObjectName(QStringLiteral("AltimeterSignalIndicator"));
    resize(22, 368);
    setMinimumSize(0, 256);
    setMaximumWidth(22);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_slider = new QSlider(Qt::Vertical, this);
    m_slider->setObjectName(QStringLiteral("verticalSlider"));
    m_slider->setMaximumWidth(16);
    m_slider->setRange(0, kScale);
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
    // Qt reads eight-digit colours with alpha first, so these chunks are opaque yellow and, below,
    // opaque red.
    m_average->setStyleSheet(QStringLiteral(
        ".QProgressBar { margin-bottom: 4px; margin-top: 4px; } .QProgressBar::chunk { background-color: #ffffff00; }"));
    m_peak->setStyleSheet(QStringLiteral(
        ".QProgressBar { margin-bottom: 4px; margin-top: 4px; } .QProgressBar::chunk { background-color: #ffff0000; }"));
    layout->addWidget(m_slider);
    layout->addWidget(m_average);
    layout->addWidget(m_peak);
    // A starting height for the first style sheet, 92 of the 368 pixels set above; setLevels
    // replaces it once an altimeter's limits are known.
    m_band = height() / 4;
    opengl::Palettes::ensureLoaded();
    updateStyleSheets(QStringLiteral("Spectrum"));
    m_slider->installEventFilter(this);
    // Hidden until takeProperty learns that a dynamic range is on.
    m_slider->hide();
    setIndicatorToolTip(false);
    connect(m_slider, &QSlider::valueChanged, this, [this](int) { applyLevels(); });
}

AltimeterSignalIndicator::~AltimeterSignalIndicator() = default;

bool AltimeterSignalIndicator::acceptsDevice(const views::ViewDevicePtr& device)
{
    const DeviceBasePtr model = modelOf(device);
    return model && model->typeId() == DeviceAltimeter::kMk2TypeId;
}

void AltimeterSignalIndicator::addDevice(const views::ViewDevicePtr& device)
{
    if (!acceptsDevice(device))
        return;
    // Adding an altimeter again leaves its contrast and the handle alone and only reaches the
    // connections below, which Qt::UniqueConnection keeps from doubling.
    if (!m_devices.contains(device)) {
        const bool first = m_devices.isEmpty();
        m_devices.append(device);
        if (auto* altimeter = dynamic_cast<DeviceAltimeter*>(modelOf(device).get())) {
            // Zeroed before the limits are read, so the handle is placed from the limits as they
            // stand afterwards.
            altimeter->dynamicRange().setContrast(0);
            setLevels(altimeter->dynamicRange().minimum(), altimeter->dynamicRange().maximum());
            updateStyleSheets(altimeter->paletteName());
            if (first)
                takeSliderState(*altimeter);
        }
    }
    DeviceBase* model = modelOf(device).get();
    connect(model, SIGNAL(propertyChanged(int, QVariant)), this, SLOT(takeProperty(int, QVariant)),
            Qt::UniqueConnection);
    connect(this, &ViewWidget::propertyChanged, model, &DeviceBase::onSetProperty, Qt::UniqueConnection);
}

// The model announces whether its dynamic range is on, and automatic, when
// its unit connects. An altimeter that never connects (one replayed) or that
// connected before this indicator was made (a view opened later) would leave
// the slider hidden: the indicator takes the state the model holds.
void AltimeterSignalIndicator::takeSliderState(DeviceAltimeter& altimeter)
{
    const app::DynamicRange& range = altimeter.dynamicRange();
    // The order matters: switching on also enables the slider, and the automatic state may then
    // disable it again. With the range off the automatic state is not passed, since a false one
    // would enable the hidden slider.
    takeProperty(DeviceAltimeter::DynamicRangeOn, range.enabled());
    if (range.enabled())
        takeProperty(DeviceAltimeter::DynamicRangeAuto, range.automatic());
}

void AltimeterSignalIndicator::removeDevice(const views::ViewDevicePtr& device)
{
    // An altimeter that left the view no longer moves the bars, nor the slider it.
    if (m_devices.contains(device))
        if (DeviceBase* model = modelOf(device).get()) {
            // The null signal and slot match every connection from the model to this widget, not
            // only the one addDevice made.
            disconnect(model, nullptr, this, nullptr);
            disconnect(this, &ViewWidget::propertyChanged, model, nullptr);
        }
    ViewWidget::removeDevice(device);
}

// Neither the slider's value nor the band is put here: addDevice places the handle from the limits
// the altimeter holds.
void AltimeterSignalIndicator::saveSettings(boost::property_tree::ptree& node)
{
    node.put("type", kLayoutType);
    saveDevices(node);
}

void AltimeterSignalIndicator::loadSettings(const boost::property_tree::ptree& node, const views::ViewDeviceList& devices)
{
    loadDevices(node, devices);
}

void AltimeterSignalIndicator::setLevels(double lower, double upper)
{
    // A slider without height yields an empty handle, so the return below keeps the earlier band
    // instead of storing zero.
    const IndicatorHandle handle = handleForWindow(lower, upper, m_slider->height());
    if (m_slider->height() <= 0)
        return;   // before layout: nothing to place
    m_band = handle.band;
    {
        // Unblocked, the new value would run applyLevels and write the handle's truncated window
        // back into every altimeter: limits of 64 and 128 would return as 63 and 127.
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(handle.value);
    }
    if (!m_devices.isEmpty() && dynamic_cast<DeviceAltimeter*>(modelOf(m_devices.first()).get()))
        updateStyleSheets(firstPalette());
}

void AltimeterSignalIndicator::updateStyleSheets(const QString& paletteName)
{
    // Each reading of an automatic range places the handle again: the sheet
    // changes only with the palette and the handle's height.
    app::setStyleSheetIfChanged(m_slider, indicatorStyleSheet(paletteName, m_band));
}

void AltimeterSignalIndicator::setIndicatorToolTip(bool gestures)
{
    app::setToolTipIfChanged(
        this, gestures ? QStringLiteral("<html><head/><body><p>Sensitivity (LMB) / Contrast (Ctrl+LMB)</p></body></html>")
                       : QStringLiteral("<html><head/><body><p>Yellow = Average Intensity, Red = Peak Intensity</p></body></html>"));
}

QString AltimeterSignalIndicator::firstPalette() const
{
    if (m_devices.isEmpty())
        return {};
    auto* altimeter = dynamic_cast<DeviceAltimeter*>(modelOf(m_devices.first()).get());
    return altimeter ? altimeter->paletteName() : QString();
}

// The same bounds as in handleForWindow. Were they to differ, a band stretched by dragging would
// jump when its limits came back through setLevels.
void AltimeterSignalIndicator::clampBand()
{
    const double height = m_slider->height();
    if (m_band > height * 0.5)
        m_band = static_cast<int>(height * 0.5);
    if (height / 6.0 > m_band)
        m_band = static_cast<int>(height / 6.0);
}

bool AltimeterSignalIndicator::eventFilter(QObject* watched, QEvent* event)
{
    // An event the band drag has taken stops here, so the slider does not also move its handle for
    // it.
    if (watched == m_slider && filterSlider(event))
        return true;
    // Both pointers are QPointers and turn null when their widget is destroyed, so a stale address
    // is never compared.
    if (m_watched && watched == m_watched.data() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Drop || event->type() == QEvent::UpdateLater))
        fitToFrame();
    else if (m_frame && watched == m_frame.data() && event->type() == QEvent::ParentChange)
        watchFrame();
    return ViewWidget::eventFilter(watched, event);
}

void AltimeterSignalIndicator::changeEvent(QEvent* event)
{
    // Covers this widget's own change of parent; a move of the frame around it arrives through
    // eventFilter.
    if (event->type() == QEvent::ParentChange)
        watchFrame();
    ViewWidget::changeEvent(event);
}

void AltimeterSignalIndicator::watchFrame()
{
    // The old filters go first and both pointers are cleared, so a walk that finds no placed frame
    // leaves nothing watched.
    if (m_watched)
        m_watched->removeEventFilter(this);
    if (m_frame)
        m_frame->removeEventFilter(this);
    m_watched = nullptr;
    m_frame = nullptr;
    // A frame not yet placed anywhere does not end the walk.
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        if (qobject_cast<views::ViewFrame*>(up) && up->parentWidget()) {
            m_frame = up;
            m_frame->installEventFilter(this);
            m_watched = up->parentWidget();
            m_watched->installEventFilter(this);
            // Fitted at once, because the newly found widget may already have its final size and
            // send no resize.
            fitToFrame();
            return;
        }
    }
}

void AltimeterSignalIndicator::fitToFrame()
{
    views::ViewFrame* frame = getViewFrame(this);
    if (frame && m_watched) {
        frame->raise();
        // The size fixed by the previous call would hold the frame back, as resize stays within
        // the minimum and maximum: a frame fixed at 400 pixels would stay so in a widget grown to
        // 600. Both limits are lifted, the height is taken over, and the size is fixed again.
        frame->setFixedSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        frame->setMinimumSize(0, 0);
        frame->resize(frame->width(), m_watched->height());
        frame->setFixedSize(frame->size());
    }
    if (m_devices.isEmpty())
        return;
    // The same limits need another band in pixels once the height has changed, so the handle is
    // computed anew from the model and not scaled.
    if (auto* altimeter = dynamic_cast<DeviceAltimeter*>(modelOf(m_devices.front()).get())) {
        setLevels(altimeter->dynamicRange().minimum(), altimeter->dynamicRange().maximum());
        updateStyleSheets(altimeter->paletteName());
    }
}

// A left drag moves the window (the slider's own handling); with Ctrl held it
// stretches the window upward or shrinks it downward instead.
bool AltimeterSignalIndicator::filterSlider(QEvent* event)
{
    // The slider's value does not change here, so valueChanged stays silent and applyLevels has to
    // be called directly. Both limits can move: at value 85 on 300 pixels, a band grown from 75 to
    // 105 turns 63 to 127 into 55 to 144.
    return m_bandDrag.filter(m_slider, event, [this](int upward) {
        m_band += upward;
        clampBand();
        if (!m_devices.isEmpty()) {
            updateStyleSheets(firstPalette());
            applyLevels();
        }
    });
}

void AltimeterSignalIndicator::applyLevels()
{
    const IndicatorWindow window = windowForHandle(m_slider->value(), m_band, m_slider->height());
    // Without room beside the band the altimeters keep the limits they have.
    if (!window.valid)
        return;
    // Every altimeter in the view gets the same window, and updated follows setLimits so that its
    // receivers find the new limits in place.
    for (const views::ViewDevicePtr& device : m_devices)
        if (auto* altimeter = dynamic_cast<DeviceAltimeter*>(modelOf(device).get())) {
            altimeter->dynamicRange().setLimits(static_cast<int>(window.lower), static_cast<int>(window.upper));
            emit altimeter->updated();
        }
}

namespace {

// The two numbers of a list property, read in place when the value holds a
// list (as the model's do) and converted otherwise; false unless two.
bool pairOf(const QVariant& value, unsigned& first, unsigned& second)
{
    const auto read = [&](const QVariantList& list) {
        if (list.size() != 2)
            return false;
        first = list[0].toUInt();
        second = list[1].toUInt();
        return true;
    };
    if (value.userType() == QMetaType::QVariantList)
        return read(*static_cast<const QVariantList*>(value.constData()));
    return read(value.toList());
}

} // namespace

void AltimeterSignalIndicator::takeProperty(int key, const QVariant& value)
{
    unsigned first = 0;
    unsigned second = 0;
    switch (key) {
    case DeviceAltimeter::ScanMeanPeak:
        if (pairOf(value, first, second)) {
            // From the 0-255 scale to the bar's percent, cut to a whole number: 64 shows as 25 and
            // 255 as 100.
            app::setBarValueIfChanged(m_average, static_cast<int>(first / 255.0 * 100.0));
            app::setBarValueIfChanged(m_peak, static_cast<int>(second / 255.0 * 100.0));
        }
        return;
    case DeviceAltimeter::DynamicLimits:
        // Only places the handle; nothing is written back to the model the limits came from.
        if (pairOf(value, first, second))
            setLevels(first, second);
        return;
    case DeviceAltimeter::DynamicRangeOn:
        m_slider->setVisible(value.toBool());
        m_slider->setEnabled(value.toBool());
        setIndicatorToolTip(value.toBool());
        return;
    case DeviceAltimeter::PaletteName:
        updateStyleSheets(value.toString());
        return;
    case DeviceAltimeter::DynamicRangeAuto:
        // Disabled but not hidden: setLevels goes on moving the handle as new limits arrive.
        m_slider->setEnabled(!value.toBool());
        return;
    case kDynamicLimits:
        if (pairOf(value, first, second)) {
            setLevels(first, second);
            // The numbers are written as received, not read back from the handle, so they escape
            // its rounding. Only the first altimeter takes them, whereas applyLevels writes to
            // all.
            if (!m_devices.isEmpty())
                if (auto* altimeter = dynamic_cast<DeviceAltimeter*>(modelOf(m_devices.first()).get()))
                    altimeter->dynamicRange().setLimits(static_cast<int>(first), static_cast<int>(second));
        }
        return;
    default: return;
    }
}

} // namespace gui
