/*
 * Draws the dynamic range of a sonar as a window on a vertical slider: the handle's height,
 * m_contrast in pixels, stands for the width of the window and its position for the lower limit,
 * with two level bars beside it. User input flows from the slider or the event filter into
 * applyWindow, which writes the limits to all sonars of the view. Changes from a model flow
 * through onPropertyChanged into showWindow, which moves the handle with signals blocked so that
 * nothing is written back. Because the height is in pixels, fitToFrame derives it again from the
 * first sonar when the surrounding widget is resized.
 */
#include "devices/mechanical/views/SignalIndicator.h"

#include "views/ViewFrame.h"

#include "application/widgets/ShowIfChanged.h"

#include "devices/mechanical/model/DeviceMechanicalSonar.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSlider>

#include <boost/property_tree/ptree.hpp>

#include <cmath>

namespace views {

// Builds the handle as a gradient that runs from palette entry 0 at the bottom to entry 255 at the
// top. The table holds three consecutive colour values per entry: i = 128 reads indexes 384 to 386
// and becomes the stop at 0.50. An unknown palette name gives black to white, and getPalette is
// never called for it.
QString indicatorStyleSheet(const opengl::Palettes& palettes, const QString& palette, int height)
{
    QString gradient;
    if (palettes.hasPalette(palette)) {
        const auto& table = palettes.getPalette(palette);
        QStringList stops;
        for (int i = 0; i < 256; ++i)
            stops << QStringLiteral("stop:%1 rgba(%2, %3, %4, 255)")
                         .arg(QString::number(i / 256.0, 'f', 2))
                         .arg(table[std::size_t(i) * 3])
                         .arg(table[std::size_t(i) * 3 + 1])
                         .arg(table[std::size_t(i) * 3 + 2]);
        gradient = QStringLiteral("qlineargradient(x1:0, y1:1, x2:0, y2:0, %1)").arg(stops.join(QStringLiteral(", ")));
    } else {
        gradient = QStringLiteral(
            "qlineargradient(x1:0, y1:1, x2:0, y2:0, stop:0 rgba(0, 0, 0, 255), stop:1 rgba(255, 255, 255, 255))");
    }
    return QStringLiteral("QSlider::groove:vertical { width: 8px; background: #00000000; }"
                          "QSlider::handle:vertical { width: 8px; height: %1px; margin-top: 5px; margin-bottom: 5px; "
                          "background: %2; }")
        .arg(height)
        .arg(gradient);
}

SignalIndicator::SignalIndicator(QWidget* parent) : ViewWidget(parent)
{
    setObjectName(QStringLiteral("SignalIndicator"));
    setWindowTitle(tr("Form"));
    resize(22, 368);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setMinimumSize(0, 256);
    setMaximumWidth(22);
    setToolTip(tr("<html><head/><body><p>Sensitivity (LMB) / Contrast (Ctrl+LMB)</p></body></html>"));
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_slider = new QSlider(Qt::Vertical, this);
    m_slider->setObjectName(QStringLiteral("verticalSlider"));
    m_slider->setMaximumWidth(16);
    // The value is the handle's place within its free travel, not a signal level; showWindow and
    // applyWindow convert between the two.
    m_slider->setRange(0, 255);
    m_slider->setValue(0);
    m_slider->setInvertedAppearance(false);
    layout->addWidget(m_slider);
    const auto bar = [this, layout](const char* name, const char* colour) {
        auto* b = new QProgressBar(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setOrientation(Qt::Vertical);
        b->setMaximumWidth(3);
        b->setValue(0);
        b->setTextVisible(false);
        // Qt reads eight-digit colours with alpha first, so "#ffffff00" is opaque yellow and
        // "#ffff0000" opaque red.
        b->setStyleSheet(QStringLiteral(".QProgressBar { margin-bottom: 4px; margin-top: 4px; } "
                                        ".QProgressBar::chunk { background-color: %1; }")
                             .arg(QLatin1String(colour)));
        layout->addWidget(b);
        return b;
    };
    m_average = bar("progressBar_average", "#ffffff00");
    m_peak = bar("progressBar_peak", "#ffff0000");
    // A quarter of the height set above, 368 / 4 = 92 pixels, until the first sonar supplies its
    // limits.
    m_contrast = height() / 4;
    applyStyle();
    m_slider->installEventFilter(this);
    // Finds on_verticalSlider_valueChanged through the object name "verticalSlider", so the slider
    // must exist and be named by now. Connecting after setValue(0) also keeps that call from
    // reaching applyWindow.
    QMetaObject::connectSlotsByName(this);
}

bool SignalIndicator::acceptsDevice(const ViewDevicePtr& device)
{
    // A null device counts as type 0, which the list below refuses.
    const int type = device ? device->deviceType() : 0;
    return type == 7 || type == 8 || type == 10 || type == 26;
}

// Only the first device counts. If there is none, or it is no scanning sonar, the current name
// comes back, so onSetPalette(firstPalette()) then just redraws.
QString SignalIndicator::firstPalette() const
{
    const auto sonar = m_devices.isEmpty() ? nullptr : std::dynamic_pointer_cast<gui::DeviceMechanicalSonar>(m_devices.front());
    return sonar ? sonar->paletteName() : m_palette;
}

void SignalIndicator::addDevice(const ViewDevicePtr& device)
{
    if (!m_devices.contains(device))
        m_devices.append(device);
    // m_bound is kept apart from m_devices so that a device already in the list still gets its
    // first synchronisation, and a repeated call doesn't reset the handle.
    if (!m_bound.contains(device)) {
        m_bound.append(device);
        if (auto sonar = std::dynamic_pointer_cast<gui::DeviceMechanicalSonar>(device)) {
            const app::DynamicRange& range = sonar->dynamicRange();
            showWindow(range.minimum(), range.maximum());
            onSetPalette(sonar->paletteName());
            // The sonar tells its range's switches when it connects; a view
            // made later starts from what the sonar holds, so the handle moves
            // the window only while the window is the user's.
            m_slider->setEnabled(range.enabled() && !range.automatic());
        }
    }
    // Links both directions: the model's changes come in here, and properties this view sends go
    // to the model. UniqueConnection keeps a repeated addDevice from delivering each change twice.
    if (const gui::DeviceBasePtr model = gui::modelOf(device)) {
        connect(model.get(), &gui::DeviceBase::propertyChanged, this, &SignalIndicator::onPropertyChanged,
                Qt::UniqueConnection);
        connect(this, &ViewWidget::propertyChanged, model.get(), &gui::DeviceBase::onSetProperty,
                Qt::UniqueConnection);
    }
}

void SignalIndicator::saveSettings(boost::property_tree::ptree& node)
{
    node.put("type", kLayoutType);
    saveDevices(node);
}

void SignalIndicator::loadSettings(const boost::property_tree::ptree& node, const ViewDeviceList& devices)
{
    loadDevices(node, devices);
}

double SignalIndicator::trackHeight() const { return double(m_slider->height()); }

// A new palette or m_contrast becomes visible only through this call, because the handle's height
// and colours exist only in the style sheet.
void SignalIndicator::applyStyle()
{
    app::setStyleSheetIfChanged(m_slider, indicatorStyleSheet(m_palettes, m_palette, m_contrast));
}

void SignalIndicator::onSetPalette(const QString& name)
{
    m_palette = name;
    applyStyle();
}

// Turns limits in 0..255 into handle height and position and writes nothing to the sonar. With h =
// 360 and limits 64 and 128, b is 90.35, c becomes 90 and the slider value is 255 * 90.35 / 270,
// cut to 85.
void SignalIndicator::showWindow(int lower, int upper)
{
    const double h = trackHeight();
    if (h <= 0.0)
        return;
    const double b = lower / 255.0 * h;
    int c = int(std::trunc(upper / 255.0 * h - b + 0.5));
    // The handle stays between a sixth and half of the track, 60 to 180 pixels at h = 360. Limits
    // 0 and 255 are therefore drawn 180 pixels high, while the sonar keeps its full range until
    // the user moves the handle.
    if (c > h * 0.5)
        c = int(std::trunc(h * 0.5));
    if (c < h / 6.0)
        c = int(std::trunc(h / 6.0));
    m_contrast = c;
    const int span = m_slider->maximum() - m_slider->minimum();
    {
        // Without the blocker, valueChanged would run applyWindow and overwrite the sonar's limits
        // with rounded or clamped ones. A value past the end of the range is clamped by the
        // slider.
        const QSignalBlocker block(m_slider);
        m_slider->setValue(h - c > 0.0 ? int(std::trunc(span * b / (h - c))) : 0);
    }
    onSetPalette(firstPalette());
}

// The inverse of showWindow, for every sonar of the view. With h = 360, m_contrast = 90 and value
// 85, v is a third and d is 90 pixels, giving limits 63 and 127. Truncation makes 64 and 128 come
// back one lower, so don't chain the two functions.
void SignalIndicator::applyWindow()
{
    const double h = trackHeight();
    const int span = m_slider->maximum() - m_slider->minimum();
    if (h <= 0.0 || span <= 0)
        return;
    const double v = double(m_slider->value()) / span;
    const double d = (h - m_contrast) * v;
    const int lower = int(std::trunc(d / h * 255.0));
    const int upper = int(std::trunc((m_contrast + d) / h * 255.0));
    for (const ViewDevicePtr& device : m_devices)
        if (auto sonar = std::dynamic_pointer_cast<gui::DeviceMechanicalSonar>(device)) {
            sonar->dynamicRange().setLimits(lower, upper);
            emit sonar->updated();
        }
}

// Reached by user moves and not by showWindow. The argument can be ignored, since applyWindow
// reads the slider itself.
void SignalIndicator::on_verticalSlider_valueChanged(int) { applyWindow(); }

void SignalIndicator::onPropertyChanged(int key, QVariant value)
{
    using Key = gui::DeviceMechanicalSonar;
    switch (key) {
    case Key::KeyMeanPeak: {
        const QVariantList levels = value.toList();
        if (levels.size() >= 2) {
            // Scales a level of 0..255 to the bar's default range of 0..100; 128 gives 50.
            app::setBarValueIfChanged(m_average, int(std::trunc(levels[0].toDouble() / 255.0 * 100.0)));
            app::setBarValueIfChanged(m_peak, int(std::trunc(levels[1].toDouble() / 255.0 * 100.0)));
        }
        return;
    }
    case Key::KeyDynamicLimits: {
        const QVariantList limits = value.toList();
        if (limits.size() >= 2)
            showWindow(limits[0].toInt(), limits[1].toInt());
        return;
    }
    case Key::KeyDynamicRangeOn:
        m_slider->setEnabled(value.toBool());
        return;
    case Key::KeyDynamicRangeAuto:
        m_slider->setEnabled(!value.toBool());
        return;
    case Key::KeyPalette:
        onSetPalette(value.toString());
        return;
    // Unlike KeyDynamicLimits, which only redraws, this also stores the limits in the first sonar.
    // It passes on the received numbers rather than applyWindow's, so no rounding or clamping
    // creeps in.
    case Key::KeyRemoteDynamicLimits: {
        const QVariantList limits = value.toList();
        if (limits.size() < 2)
            return;
        showWindow(limits[0].toInt(), limits[1].toInt());
        if (!m_devices.isEmpty())
            if (auto sonar = std::dynamic_pointer_cast<gui::DeviceMechanicalSonar>(m_devices.front()))
                sonar->dynamicRange().setLimits(limits[0].toInt(), limits[1].toInt());
        return;
    }
    default:
        return;
    }
}

void SignalIndicator::fitToFrame()
{
    ViewFrame* frame = getViewFrame(this);
    if (frame && m_watched) {
        frame->raise();
        frame->setFixedSize(frame->width(), m_watched->height());
    }
    // The same limits need another pixel height on a new track: 64 to 128 takes about 90 pixels at
    // 360 but 45 at 180.
    if (!m_devices.isEmpty())
        if (auto sonar = std::dynamic_pointer_cast<gui::DeviceMechanicalSonar>(m_devices.front())) {
            showWindow(sonar->dynamicRange().minimum(), sonar->dynamicRange().maximum());
            onSetPalette(sonar->paletteName());
        }
}

void SignalIndicator::changeEvent(QEvent* event)
{
    // Moves the event filter from the old frame's parent to the new one, so the indicator follows
    // the height of the widget it now sits in. Outside a ViewFrame nothing is watched.
    if (event->type() == QEvent::ParentChange) {
        if (m_watched)
            m_watched->removeEventFilter(this);
        ViewFrame* frame = getViewFrame(this);
        m_watched = frame ? frame->parentWidget() : nullptr;
        if (m_watched)
            m_watched->installEventFilter(this);
        fitToFrame();
    }
    ViewWidget::changeEvent(event);
}

// Serves two objects. Events of the frame's parent are only observed and always passed on; for the
// slider, returning true withholds the event, so the handle doesn't move while the contrast is
// dragged.
bool SignalIndicator::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watched && watched != nullptr) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Drop || event->type() == QEvent::UpdateLater)
            fitToFrame();
        return false;
    }
    if (watched != m_slider)
        return false;
    const double h = trackHeight();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        // Ctrl with the left button starts a contrast drag. A plain press goes on to the slider,
        // whose own dragging changes the sensitivity.
        if (e->button() == Qt::LeftButton && (e->modifiers() & Qt::ControlModifier)) {
            m_last = e->pos();
            m_dragging = m_contrastDragging = true;
            return true;
        }
        return false;
    }
    case QEvent::MouseMove: {
        if (!m_dragging)
            return false;
        auto* e = static_cast<QMouseEvent*>(event);
        if (m_contrastDragging) {
            // y grows downwards, so moving up from 200 to 190 makes the handle 10 pixels taller.
            // m_last follows each move even at a clamp, so turning back takes effect at once.
            m_contrast += m_last.y() - e->pos().y();
            m_contrast = std::min(m_contrast, int(std::trunc(h * 0.5)));
            m_contrast = std::max(m_contrast, int(std::trunc(h / 6.0)));
            m_last = e->pos();
            if (!m_devices.isEmpty()) {
                onSetPalette(firstPalette());
                // The slider value stays put while the handle grows, so both limits shift: at h =
                // 360 and mid-travel, going from 90 to 100 pixels changes 95 and 159 to 92 and
                // 162.
                applyWindow();
            }
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!m_dragging)
            return false;
        m_dragging = m_contrastDragging = false;
        return true;
    case QEvent::KeyPress: {
        auto* e = static_cast<QKeyEvent*>(event);
        // Pressing Ctrl during a plain drag turns it into a contrast drag. The current cursor
        // position becomes the reference, so the first move doesn't make the handle jump.
        if (e->key() == Qt::Key_Control && (QApplication::mouseButtons() & Qt::LeftButton) && !m_dragging) {
            m_last = mapFromGlobal(QCursor::pos());
            m_dragging = m_contrastDragging = true;
            return true;
        }
        return false;
    }
    case QEvent::KeyRelease: {
        auto* e = static_cast<QKeyEvent*>(event);
        if (e->key() == Qt::Key_Control && m_contrastDragging && (QApplication::mouseButtons() & Qt::LeftButton)) {
            // m_dragging stays set, so the remaining moves and the button release are still
            // withheld from the slider, and the handle keeps its place after Ctrl is let go.
            m_contrastDragging = false;
            return true;
        }
        return false;
    }
    case QEvent::UpdateLater:
        fitToFrame();
        return false;
    default:
        return false;
    }
}

} // namespace views
