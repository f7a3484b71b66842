/*
 * Shows an altimeter's readings in a strip of widgets and sends the user's choices back to the
 * device. Readings arrive in the two record slots, which mark the readouts live, rewrite those
 * whose content changed and restart a single-shot timer; when that runs out, onTimer greys them.
 * m_altitudeShown and m_inclinationShown remember what was last written, so code that puts other
 * text into a readout has to reset them. Size changes go through applySize, which starts from the
 * compact or the large size. One device at a time is bound in m_device.
 */
#include "devices/altimeter/views/DeviceAltimeterToolBar.h"

#include "devices/altimeter/model/DeviceAltimeter.h"
#include "framework/base/DeviceStatus.h"

#include "application/units/AppUnits.h"
#include "application/widgets/NoSignals.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include <boost/property_tree/ptree.hpp>

namespace gui {

namespace {

// The strip's texts are looked up in its form's translation context, without
// the namespace Qt's own tr() would put in front of it.
QString toolBarText(const char* text) { return QCoreApplication::translate("DeviceAltimeterToolBar", text); }

const QString kLive = QStringLiteral("color: white;  background-color: black");
const QString kStale = QStringLiteral("color: grey;  background-color: black");

// The strip's sizes: compact at first and in a narrow view, large otherwise.
const QSize kCompactSize(517, 36);
const QSize kLargeSize(580, 48);
constexpr int kCompactPoints = 12;
constexpr int kLargePoints = 16;

// Puts the combo box in a borderless frame, so that the pair is sized, disabled and hidden through
// the frame. The frame has no parent yet; its layout makes it the combo box's parent, and the
// strip's grid later takes the frame.
QFrame* framed(QComboBox* combo, const char* frameName, int minimumWidth, int maximumWidth)
{
    auto* frame = new QFrame;
    frame->setObjectName(QString::fromLatin1(frameName));
    frame->setFrameShape(QFrame::NoFrame);
    frame->setMinimumWidth(minimumWidth);
    frame->setMaximumWidth(maximumWidth);
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(combo);
    combo->setMinimumHeight(25);
    return frame;
}

void setWidths(QWidget* w, int minimum, int maximum)
{
    w->setMinimumWidth(minimum);
    w->setMaximumWidth(maximum);
}

// A readout's room: without it a long reading is scrolled and shows only its tail.
void sizeReadout(QLineEdit* readout, int minimumWidth, int maximumWidth)
{
    setWidths(readout, minimumWidth, maximumWidth);
    readout->setMinimumHeight(26);
    readout->setMaximumHeight(34);
}

QFont withPoints(QFont font, int points)
{
    font.setPointSize(points);
    return font;
}

} // namespace

DeviceAltimeterToolBar::DeviceAltimeterToolBar(QWidget* parent, StartTimer startTimer)
    : ViewWidget(parent), m_startTimer(std::move(startTimer))
{
    setObjectName(QStringLiteral("DeviceAltimeterToolBar"));
    setFont(withPoints(font(), kCompactPoints));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    m_online = new QToolButton;
    m_online->setFixedWidth(31);
    m_online->setIconSize(QSize(24, 24));
    m_online->setObjectName(QStringLiteral("toolButton_Online"));
    m_online->setCheckable(true);
    m_online->setAutoRaise(true);
    m_online->setText(toolBarText("Online"));
    m_online->setToolTip(toolBarText("Online"));
    m_online->setIcon(QIcon(QStringLiteral(":/icons/device.offline.png")));
    m_altitude = new QLineEdit;
    m_altitude->setObjectName(QStringLiteral("lineEdit_altitude"));
    m_altitude->setReadOnly(true);
    sizeReadout(m_altitude, 85, 105);
    m_inclination = new QLineEdit;
    m_inclination->setObjectName(QStringLiteral("lineEdit_inclination"));
    m_inclination->setReadOnly(true);
    sizeReadout(m_inclination, 55, 65);
    m_inclinationLabel = new QLabel(toolBarText("Inclination"));
    m_inclinationLabel->setObjectName(QStringLiteral("label_inclination"));
    setWidths(m_inclinationLabel, 80, 105);
    m_resolution = new QComboBox;
    m_resolution->setObjectName(QStringLiteral("comboBox_Resolution"));
    m_resolution->setToolTip(toolBarText("Resolution"));
    m_resolution->setMaximumWidth(65);
    m_detect = new QComboBox;
    m_detect->setObjectName(QStringLiteral("comboBox_Detect"));
    m_detect->setMaximumWidth(80);
    {
        const QSignalBlocker quietResolution(m_resolution);
        const QSignalBlocker quietDetect(m_detect);
        // The item data equals the index, Low 0 to Ultra 3, and that index is what the device is
        // sent.
        for (const char* item : {"Low", "Medium", "High", "Ultra"})
            m_resolution->addItem(toolBarText(item), m_resolution->count());
        m_detect->addItem(toolBarText("Peak Echo"), 0);
        m_detect->addItem(toolBarText("1st Return"), 1);
        m_resolution->setCurrentIndex(2);
        m_detect->setCurrentIndex(1);
    }
    m_resolutionFrame = framed(m_resolution, "frame_Resolution", 75, 80);
    m_detectFrame = framed(m_detect, "frame_Detect", 85, 95);
    m_altitudeLabel = new QLabel(toolBarText("Altitude"));
    m_altitudeLabel->setObjectName(QStringLiteral("label_altitude"));
    m_altitudeLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setWidths(m_altitudeLabel, 60, 80);
    int column = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{m_online, m_altitudeLabel, m_altitude, m_inclinationLabel,
                                                      m_inclination, m_resolutionFrame, m_detectFrame})
        grid->addWidget(w, 0, column++);
    m_minSize = kCompactSize;
    m_maxSize = kLargeSize;
    // 80 + 55 + 4 = 139 pixels, the width the strip gives up when the inclination is hidden.
    m_inclinationWidth = m_inclinationLabel->minimumWidth() + m_inclination->minimumWidth() + 4;
    for (QLineEdit* readout : {m_altitude, m_inclination}) {
        readout->setText(QStringLiteral("N/A"));
        readout->setStyleSheet(kStale);
    }
    if (!m_startTimer) {
        m_timer = new QTimer(this);
        m_timer->setSingleShot(true);
        connect(m_timer, &QTimer::timeout, this, &DeviceAltimeterToolBar::onTimer);
        m_startTimer = [this](int ms) { m_timer->start(ms); };
    }
    m_startTimer(1000);
    applySize();

    // The icon follows a toggle even with no device bound. The status is marked before onSetOnline
    // runs, so what that call sets off already finds the new state.
    connect(m_online, &QToolButton::toggled, this, [this](bool on) {
        m_online->setIcon(QIcon(on ? QStringLiteral(":/icons/device.online.png") : QStringLiteral(":/icons/device.offline.png")));
        if (!m_device)
            return;
        m_device->getStatus().setTransmitting(on);
        m_device->onSetOnline(on);
    });
    // A combo box reports -1 when nothing is selected; cast to uint that would become 4294967295,
    // so it stops here.
    connect(m_resolution, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (m_device && index >= 0)
            m_device->onSetMK2Resolution(static_cast<uint>(index));
    });
    connect(m_detect, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (m_device && index >= 0)
            m_device->onSetMK2Detect(static_cast<uint>(index));
    });
}

DeviceAltimeterToolBar::~DeviceAltimeterToolBar() = default;

bool DeviceAltimeterToolBar::acceptsDevice(const views::ViewDevicePtr& device)
{
    const DeviceBasePtr model = modelOf(device);
    return model && (model->typeId() == DeviceAltimeter::kTypeId || model->typeId() == DeviceAltimeter::kMk2TypeId);
}

void DeviceAltimeterToolBar::addDevice(const views::ViewDevicePtr& device)
{
    auto altimeter = std::dynamic_pointer_cast<DeviceAltimeter>(modelOf(device));
    // The strip serves one device; the same one added again would shrink a
    // first-generation strip twice and connect everything twice.
    if (!altimeter || altimeter == m_device)
        return;
    // Otherwise readings of the previous altimeter would keep arriving in the strip among the new
    // one's.
    if (m_device)
        disconnect(m_device.get(), nullptr, this, nullptr);
    m_device = altimeter;
    // A unit that can't be controlled is shown but not operated: both choices are disabled and the
    // online button is hidden.
    if (!m_device->canControl()) {
        m_resolution->setEnabled(false);
        m_detect->setEnabled(false);
        m_online->hide();
    } else if (m_device->getStatus().isTransmitting()) {
        app::setCheckedNoSignals(m_online, true);
    }
    // Disabled until the model offers the choice through enablePeakDetect; the combo box inside
    // goes with its frame.
    m_detectFrame->setEnabled(false);
    if (!m_device->isMk2()) {
        // The strip is narrower by what a first-generation unit does not have.
        const int narrower = (m_device->canControl() ? m_online->minimumWidth() : 0) + m_inclinationWidth +
                             m_resolutionFrame->minimumWidth() + m_detectFrame->minimumWidth();
        for (QWidget* w : std::initializer_list<QWidget*>{m_resolutionFrame, m_detectFrame, m_online,
                                                          m_inclinationLabel, m_inclination})
            w->hide();
        // For a controllable unit 31 + 139 + 75 + 85 = 330, which makes the strip 187 wide when
        // compact and 250 when large. Without control the online button's 31 is left out, giving
        // 218 and 281.
        m_minSize.rwidth() -= narrower;
        m_maxSize.rwidth() -= narrower;
        // The amount taken off above already contains the inclination's width, and applySize
        // doesn't deduct it a second time for a first-generation unit.
        m_showInclination = false;
        applySize();
    }
    DeviceAltimeter* model = m_device.get();
    connect(model, &DeviceBase::deviceRemoved, this, &QObject::deleteLater);
    connect(model, &DeviceAltimeter::processAltimeterRecord, this, &DeviceAltimeterToolBar::onProcessAltimeterRecord);
    // These signatures are compared as text at run time, so a renamed type or slot fails there and
    // not when compiling. Qt drops the const reference when it normalises them, which lets the
    // slots match.
    connect(model, SIGNAL(processAltimeterRecordMk2(VQF::AltimeterDataRecordMk2)), this,
            SLOT(onProcessAltimeterRecordMk2(VQF::AltimeterDataRecordMk2)));
    connect(model, SIGNAL(propertyChanged(int, QVariant)), this, SLOT(takeProperty(int, QVariant)));
    connect(model, &DeviceAltimeter::enablePeakDetect, this, &DeviceAltimeterToolBar::onEnablePeakDetect);
    connect(model, &DeviceAltimeter::altimeterStatusChanged, this, &DeviceAltimeterToolBar::onStatusChanged);
    // The link to AppUnits is not cut when a device leaves, so without the unique flag a later
    // addDevice would add a second one.
    connect(AppUnits::instance(), &AppUnits::unitSystemChanged, this, &DeviceAltimeterToolBar::onUnitSystemChanged,
            Qt::UniqueConnection);
    onStatusChanged();
    connect(model, &DeviceAltimeter::adjustSize4Display, this, &DeviceAltimeterToolBar::onAdjustSize4Display);
    connect(model, &DeviceAltimeter::displayInclination, this, &DeviceAltimeterToolBar::onDisplayInclination);
    // The choice a project keeps, before any is made in the panel.
    if (m_device->isMk2())
        onDisplayInclination(m_device->settings().displayInclination);
    // Listed as the strip's device, so that its layout names it and a layout loaded back binds it again.
    if (!m_devices.contains(device))
        m_devices.append(device);
}

void DeviceAltimeterToolBar::removeDevice(const views::ViewDevicePtr& device)
{
    // Disconnecting comes before the reset, as m_device may be the last owner. A time-out still
    // pending then finds no device and just greys the readouts.
    if (m_device && modelOf(device) == m_device) {
        disconnect(m_device.get(), nullptr, this, nullptr);
        m_device.reset();
    }
    ViewWidget::removeDevice(device);
}

void DeviceAltimeterToolBar::saveSettings(boost::property_tree::ptree& node)
{
    node.put("type", kLayoutType);
    saveDevices(node);
}

void DeviceAltimeterToolBar::loadSettings(const boost::property_tree::ptree& node, const views::ViewDeviceList& devices)
{
    loadDevices(node, devices);
}

void DeviceAltimeterToolBar::setLive(bool live)
{
    if (live == m_live)
        return;
    m_live = live;
    m_altitude->setStyleSheet(live ? kLive : kStale);
    if (m_device && m_device->isMk2())
        m_inclination->setStyleSheet(live ? kLive : kStale);
}

void DeviceAltimeterToolBar::showAltitude(const VQF::AltimeterDataRecord& record)
{
    // An invalid record is keyed with altitude 0.0, so a run of invalid ones with differing
    // altitudes counts as one state and is written once. The unit system belongs to the key
    // because the same altitude reads differently in another unit.
    const Shown shown{record.valid != 0, record.valid ? record.altitudeM : 0.0,
                      static_cast<int>(AppUnits::instance()->system())};
    if (m_altitudeShown == shown)
        return;
    m_altitudeShown = shown;
    if (!shown.valid) {
        m_altitude->setText(QStringLiteral("INVALID"));
        return;
    }
    const double value = AppUnits::toDisplay(units::length, record.altitudeM);
    m_altitude->setText(QStringLiteral("%1%2").arg(value, 0, 'f', 3).arg(AppUnits::unitSuffix(units::length)));
}

// Starting the strip's own timer again replaces the pending time-out, so it fires only after 5000
// ms without a record. An invalid record counts too: it shows as INVALID, but live.
void DeviceAltimeterToolBar::onProcessAltimeterRecord(VQF::AltimeterDataRecord altimeterRecord)
{
    setLive(true);
    showAltitude(altimeterRecord);
    m_startTimer(kStaleAfterMs);
}

void DeviceAltimeterToolBar::onProcessAltimeterRecordMk2(const VQF::AltimeterDataRecordMk2& record)
{
    setLive(true);
    showAltitude(record.reading);
    // An empty m_inclinationShown differs from any number, so the first record after TMO is
    // written even if its angle is unchanged. An angle of 12.34 shows as 12.3°.
    if (m_inclinationShown != record.inclinationDeg) {
        m_inclinationShown = record.inclinationDeg;
        m_inclination->setText(QStringLiteral("%1°").arg(record.inclinationDeg, 0, 'f', 1));
    }
    m_startTimer(kStaleAfterMs);
}

void DeviceAltimeterToolBar::onTimer()
{
    if (m_timer)
        m_timer->stop();
    m_live = false;
    m_altitude->setStyleSheet(kStale);
    m_inclination->setStyleSheet(kStale);
    // TMO replaces the text only for a unit that is transmitting and alive; otherwise the last
    // text stays, in grey.
    if (m_device && m_device->getStatus().isTransmitting() && m_device->getStatus().isAlive()) {
        m_altitude->setText(QStringLiteral("TMO"));
        m_inclination->setText(QStringLiteral("TMO"));
        // Without the resets, a next reading equal to the last one would be taken as already shown
        // and TMO would stay.
        m_altitudeShown.reset();
        m_inclinationShown.reset();
    }
}

void DeviceAltimeterToolBar::onEnablePeakDetect(bool offered) { m_detectFrame->setEnabled(offered); }

void DeviceAltimeterToolBar::onStatusChanged()
{
    // Online is offered once the unit has told its configuration, and the
    // detection choice only by a unit that has told it offers one.
    const bool received = m_device && m_device->configReceived();
    m_online->setEnabled(received);
    // This only ever disables the choice; enabling it is left to onEnablePeakDetect.
    if (!received)
        m_detectFrame->setEnabled(false);
}

// The remembered altitude is dropped because a switch to another unit and back between two
// readings would make an unchanged reading match it again, leaving the zero on display.
void DeviceAltimeterToolBar::onUnitSystemChanged()
{
    // Zero in the new unit until the next reading.
    m_altitudeShown.reset();
    m_altitude->setText(QStringLiteral("%1%2")
                            .arg(AppUnits::toDisplay(units::length, 0.0), 0, 'g', 6)
                            .arg(AppUnits::unitSuffix(units::length)));
}

// A first-generation unit never shows the readout, whatever is asked. The size is worked out again
// only when the choice differs from the one applied.
void DeviceAltimeterToolBar::onDisplayInclination(bool show)
{
    if (!m_device)
        return;
    const bool shown = show && m_device->isMk2();
    m_inclinationLabel->setVisible(shown);
    m_inclination->setVisible(shown);
    if (m_device->isMk2() && m_showInclination != show) {
        m_showInclination = show;
        applySize();
    }
}

void DeviceAltimeterToolBar::onAdjustSize4Display(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    applySize();
}

// Gives the strip its fixed size, sets the readout fonts and announces the result, all from the
// current m_compact and m_showInclination. A compact second-generation strip without inclination
// is 517 - 139 = 378 pixels wide.
void DeviceAltimeterToolBar::applySize()
{
    QSize size = m_compact ? m_minSize : m_maxSize;
    if (!m_showInclination && (!m_device || m_device->isMk2()))
        size.rwidth() -= m_inclinationWidth;
    QFont font = withPoints(this->font(), m_compact ? kCompactPoints : kLargePoints);
    const auto applyFont = [this](const QFont& f) {
        for (QWidget* w : std::initializer_list<QWidget*>{m_altitude, m_altitudeLabel, m_inclination, m_inclinationLabel})
            w->setFont(f);
    };
    applyFont(font);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setFixedSize(size);
    // A label wider than the room the strip's layout gives it takes a smaller font.
    layout()->activate();
    // The label's width is current because the layout was activated just before. All four widgets
    // take the reduced font: 10 points instead of 12 when compact, 13 instead of 16 when large.
    if (QFontMetrics(font).horizontalAdvance(m_altitudeLabel->text()) > m_altitudeLabel->width()) {
        font.setPointSize(font.pointSize() - (m_compact ? 2 : 3));
        applyFont(font);
    }
    emit sizeChanged(size);
}

// Values the model reports are put in without signals, so they don't return to the device as if
// the user had chosen them. The step is the exception and does signal: from index 3, (3 + 1) % 4
// gives 0.
void DeviceAltimeterToolBar::takeProperty(int key, const QVariant& value)
{
    if (key == DeviceAltimeter::Resolution)
        app::setCurrentIndexNoSignals(m_resolution, value.toInt());
    else if (key == DeviceAltimeter::Detection)
        app::setCurrentIndexNoSignals(m_detect, value.toInt());
    else if (key == DeviceAltimeter::Transmitting)
        app::setCheckedNoSignals(m_online, value.toBool());
    else if (key == kStepResolution)
        // Chosen as a user's choice would be: the device takes it back through the combo box.
        m_resolution->setCurrentIndex((m_resolution->currentIndex() + 1) % m_resolution->count());
}

} // namespace gui
