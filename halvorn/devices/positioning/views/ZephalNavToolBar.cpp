/*
 * Carries the operator's choices of online state, range, ping rate and orientation to the device,
 * and the device's own changes back to the buttons. Signals and slots run in both directions
 * between the two, so updates coming from the device are applied with the widget's signals held
 * back, and the range link is cut while a range is being sent. The online button is usable only
 * while two flags hold: the device is transmitting and its status is good. Each slot that changes
 * a flag refreshes both the button and its tooltip. Changes that alter the contents' width end in
 * refitSize.
 */
#include "devices/positioning/views/ZephalNavToolBar.h"

#include "devices/positioning/model/DeviceZephalNav.h"
#include "devices/positioning/resources/PositioningResources.h"

#include "framework/base/DeviceFactory.h"

#include "application/cmdline/RunModes.h"
#include "application/units/AppUnits.h"
#include "application/widgets/NoSignals.h"
#include "resources/ResourceImages.h"

#include <boost/property_tree/ptree.hpp>

#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>

#include <cmath>

namespace views {

namespace {

constexpr int kToolBarLengthKind = units::length;
// In metres, and in rising order because onSetRange stops at the first entry that is large enough.
const int kMetricRanges[] = {10, 20, 30, 40, 50, 75, 100, 125, 150, 175, 200, 250, 300, 400, 500, 750, 1000};
// Offered, and accepted by sendRange, only in engineering mode.
constexpr int kEngineeringRange = 1500;
const int kRates[] = {1, 2, 5, 10};

bool toolBarImperial() { return gui::AppUnits::instance()->system() == units::imperial; }

// The Off and On files follow a button's checked state. With allModes the same pictures are set
// for the disabled, active and selected modes too; otherwise Qt derives those from the normal
// picture, which gives the online button its greyed look when disabled.
QIcon twoStateIcon(const char* off, const char* on, bool allModes)
{
    QIcon icon;
    icon.addFile(QString::fromLatin1(off), QSize(), QIcon::Normal, QIcon::Off);
    icon.addFile(QString::fromLatin1(on), QSize(), QIcon::Normal, QIcon::On);
    if (allModes)
        for (QIcon::Mode mode : {QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
            icon.addFile(QString::fromLatin1(off), QSize(), mode, QIcon::Off);
            icon.addFile(QString::fromLatin1(on), QSize(), mode, QIcon::On);
        }
    return icon;
}

} // namespace

ZephalNavToolBar::ZephalNavToolBar(QWidget* parent) : ViewWidget(parent)
{
    // Resources come first because buildForm refers to icons by resource path.
    resources::ensureImages();
    positioning::ensureResources();
    buildForm();
    populateCombos();
    m_transmitting = false;
    m_statusOk = false;
    m_online->setEnabled(false);
    updateOnlineToolTip();
}

void ZephalNavToolBar::buildForm()
{
    setObjectName(QStringLiteral("ZephalNavToolBar"));
    setWindowTitle(QStringLiteral("Form"));
    resize(456, 32);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMinimumSize(359, 32);
    setMaximumSize(16777215, 32);
    setAutoFillBackground(false);
    m_layout = new QHBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("horizontalLayout"));
    m_layout->setSpacing(2);
    m_layout->setContentsMargins(0, 0, 0, 0);

    m_online = new QToolButton(this);
    m_online->setObjectName(QStringLiteral("toolButton_Online"));
    m_online->setIcon(twoStateIcon(":/icons/device.offline.png", ":/icons/device.online.png", false));
    m_online->setIconSize(QSize(24, 24));
    m_online->setCheckable(true);
    m_online->setChecked(true);
    m_online->setAutoRaise(true);
    m_online->setText(tr("Online"));
    m_layout->addWidget(m_online);

    QFont font12 = font();
    font12.setPointSize(12);
    m_rangeWidget = new QWidget(this);
    m_rangeWidget->setObjectName(QStringLiteral("widget_Range"));
    auto* rangeLayout = new QHBoxLayout(m_rangeWidget);
    rangeLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    rangeLayout->setContentsMargins(0, 0, 4, 0);
    m_rangeLabel = new QLabel(tr("Range"), m_rangeWidget);
    m_rangeLabel->setObjectName(QStringLiteral("label_Range"));
    m_rangeLabel->setFont(font12);
    m_range = new QComboBox(m_rangeWidget);
    m_range->setObjectName(QStringLiteral("comboBox_Range"));
    m_range->setFont(font12);
    m_range->setToolTip(tr("Range"));
    // This one item makes the current index 0, which populateCombos reads and restores on the full
    // list. With an empty box it would restore -1 and leave no range selected.
    m_range->addItem(QStringLiteral("1000m"));
    rangeLayout->addWidget(m_rangeLabel);
    rangeLayout->addWidget(m_range);
    m_layout->addWidget(m_rangeWidget);

    m_rateWidget = new QWidget(this);
    m_rateWidget->setObjectName(QStringLiteral("widget_Rate"));
    auto* rateLayout = new QHBoxLayout(m_rateWidget);
    rateLayout->setObjectName(QStringLiteral("horizontalLayout_3"));
    rateLayout->setSpacing(6);
    rateLayout->setContentsMargins(0, 0, 4, 0);
    m_rateLabel = new QLabel(tr("Rate"), m_rateWidget);
    m_rateLabel->setObjectName(QStringLiteral("label_Rate"));
    m_rateLabel->setFont(font12);
    m_rate = new QComboBox(m_rateWidget);
    m_rate->setObjectName(QStringLiteral("comboBox_Rate"));
    m_rate->setFont(font12);
    m_rate->setToolTip(tr("Ping Rate"));
    for (const char* item : {"1 sec", "2 sec", "5 sec", "10 sec"})
        m_rate->addItem(QString::fromLatin1(item));
    rateLayout->addWidget(m_rateLabel);
    rateLayout->addWidget(m_rate);
    m_layout->addWidget(m_rateWidget);

    m_northUp = new QToolButton(this);
    m_northUp->setObjectName(QStringLiteral("toolButton_NorthUp"));
    m_northUp->setIcon(twoStateIcon(":/icons/devices/zephalnav/northup.svg",
                                    ":/icons/devices/zephalnav/northup-enabled.svg", true));
    m_northUp->setIconSize(QSize(24, 24));
    m_northUp->setCheckable(true);
    m_northUp->setAutoRaise(true);
    m_northUp->setToolTip(tr("North Up"));
    m_layout->addWidget(m_northUp);

    m_displayMode = new QToolButton(this);
    m_displayMode->setObjectName(QStringLiteral("toolButton_DisplayMode"));
    m_displayMode->setIcon(twoStateIcon(":/icons/devices/zephalnav/zephalnavrange.svg",
                                        ":/icons/devices/zephalnav/zephalnavgrid.svg", true));
    m_displayMode->setIconSize(QSize(24, 24));
    m_displayMode->setCheckable(true);
    m_displayMode->setAutoRaise(true);
    m_displayMode->setToolTip(tr("Display Mode"));
    m_displayMode->setText(QStringLiteral("..."));
    m_layout->addWidget(m_displayMode);

    // Bound after the initial setChecked and addItem calls, so building the bar sends nothing.
    // Later code has to block signals itself wherever a change must not reach the device.
    QMetaObject::connectSlotsByName(this);
}

// Refills both lists, at construction and again when the unit system changes. The blockers matter
// the second time: the slots are bound and a device may be connected, so an unblocked refill would
// be sent out as new settings.
void ZephalNavToolBar::populateCombos()
{
    m_displayMode->hide();
    const QSignalBlocker rangeBlock(m_range);
    const QSignalBlocker rateBlock(m_rate);
    const int rangeIndex = m_range->currentIndex();
    const int rateIndex = m_rate->currentIndex();
    m_range->clear();
    m_rate->clear();
    const bool feet = toolBarImperial();
    const QString suffix = feet ? QStringLiteral("ft") : QStringLiteral("m");
    // Feet use a plain factor of 3, which keeps the steps round: 10 m becomes 30 ft and 125 m
    // becomes 375 ft. The item's data holds the displayed number, not metres, and sendRange
    // converts it.
    const auto addRange = [&](int metricValue) {
        const int value = feet ? metricValue * 3 : metricValue;
        m_range->addItem(QString::number(value) + suffix, value);
    };
    for (int v : kMetricRanges)
        addRange(v);
    if (app::getEngineeringMode())
        addRange(kEngineeringRange);
    // Restored by position, as the numbers differ between unit systems: the entry for 100 m is
    // replaced by the one for 300 ft.
    m_range->setCurrentIndex(rangeIndex);
    m_online->setEnabled(false);
    updateOnlineToolTip();
    for (int v : kRates)
        m_rate->addItem(tr("%1 sec").arg(v), v);
    m_rate->setCurrentIndex(rateIndex);
    refitSize();
}

// A fixed size blocks adjustSize, so the limits are lifted, the bar fits itself to the visible
// children and is then fixed again. The signal passes the new size on to listeners.
void ZephalNavToolBar::refitSize()
{
    setMinimumSize(0, 0);
    setMaximumSize(16777215, 16777215);
    adjustSize();
    setFixedSize(size());
    emit sizeChanged(size());
}

// The checked state is reported only when the button is usable; if either flag is false the text
// is "Unplugged", whatever the button shows.
void ZephalNavToolBar::updateOnlineToolTip()
{
    if (m_transmitting && m_statusOk)
        m_online->setToolTip(m_online->isChecked() ? tr("Online") : tr("Offline"));
    else
        m_online->setToolTip(tr("Unplugged"));
}

void ZephalNavToolBar::updateOnlineEnabled() { m_online->setEnabled(m_transmitting && m_statusOk); }

bool ZephalNavToolBar::acceptsDevice(const ViewDevicePtr& device)
{
    return device && device->deviceType() == gui::DeviceZephalNav::kTypeId;
}

// The handle is kept so that sendRange can cut this one link and no other. Does nothing before a
// device is set.
void ZephalNavToolBar::connectRange()
{
    if (m_device)
        m_rangeConnection = connect(m_device.get(), &gui::DeviceZephalNav::setRange, this,
                                    &ZephalNavToolBar::onSetRange, Qt::UniqueConnection);
}

void ZephalNavToolBar::addDevice(const ViewDevicePtr& device)
{
    // Refusing a device already in the list keeps its signals from being connected twice, which
    // would send each change twice.
    if (!acceptsDevice(device) || m_devices.contains(device))
        return;
    m_devices.append(device);
    auto nav = std::dynamic_pointer_cast<gui::DeviceZephalNav>(gui::modelOf(device));
    if (!nav)
        return;
    m_device = nav;
    gui::DeviceZephalNav* d = nav.get();
    using T = ZephalNavToolBar;
    using M = gui::DeviceZephalNav;
    // These four carry the operator's changes to the device. They are in place before the state is
    // loaded below, so the values loaded there use the helpers without signals unless they are
    // meant to go out.
    connect(this, &T::setIsOnline, d, &M::onSetIsOnline);
    connect(this, &T::setIsNorthUp, d, &M::onSetIsNorthUp);
    connect(this, &T::setRange, d, &M::onSetRange);
    connect(this, &T::setPingRate, d, &M::onSetPingRate);
    connectRange();
    connect(d, &M::setIsOnline, this, &T::onSetIsOnline);
    connect(d, &M::setAutoRange, this, &T::onSetAutoRange);
    connect(d, &M::transmitStatus, this, &T::onSetTransmitting);
    connect(d, &M::processNavStatusRec, this, &T::onProcessNavStatusRec);
    connect(d, &M::setWorldDisplayOn, this, &T::onSetWorldDisplayOn);
    connect(&d->getStatus(), &gui::DeviceStatus::statusChanged, this, &T::onDeviceStatus);

    // North Up is hidden only while the device's world display is on.
    onSetWorldDisplayOn(d->guiConfig().worldDisplayOn);
    const double shownRange = gui::AppUnits::toDisplay(kToolBarLengthKind, d->settings().range);
    app::setComboDataNoSignals(m_range, static_cast<int>(std::lround(shownRange)));
    app::setComboDataNoSignals(m_rate, static_cast<int>(std::lround(d->settings().pingRate)));
    const auto& gui = d->guiConfig();
    app::setCheckedNoSignals(m_displayMode, gui.worldDisplayOn);
    // Orientation cannot be chosen while the world display is on; the button is disabled as well
    // as hidden.
    m_northUp->setEnabled(!gui.worldDisplayOn);
    app::setCheckedNoSignals(m_northUp, gui.northUp);
    m_northUp->setToolTip(gui.northUp ? tr("North Up") : tr("Heading Up"));
    // statusChanged reports later changes, so the current code is fetched here to give m_statusOk
    // its starting value.
    onDeviceStatus(d->getStatus().statusCode());
    // A change of state here goes out like the operator's toggle.
    m_online->setChecked(d->isOnline());
    updateOnlineToolTip();
    connect(d, &gui::DeviceBase::deviceRemoved, this, &QObject::deleteLater);
    // The units object is shared by the whole program, not tied to one device. The unique flag
    // keeps a second added device from making the lists refill twice.
    connect(gui::AppUnits::instance(), &gui::AppUnits::unitSystemChanged, this, &T::onUnitSystemChanged,
            Qt::UniqueConnection);
    // For a passive device the rate stays visible but fixed, and the online button disappears.
    if (d->isPassive()) {
        m_rate->setEnabled(false);
        m_online->hide();
    }
}

// The bar lives as long as it has a device in its list; removing the last one schedules its
// deletion.
void ZephalNavToolBar::removeDevice(const ViewDevicePtr& device)
{
    if (m_devices.count(device) == 1)
        m_devices.removeOne(device);
    if (m_devices.isEmpty())
        deleteLater();
}

void ZephalNavToolBar::saveSettings(boost::property_tree::ptree& node)
{
    node.put("type", kLayoutType);
    saveDevices(node);
}

void ZephalNavToolBar::loadSettings(const boost::property_tree::ptree& node, const ViewDeviceList& devices)
{
    loadDevices(node, devices);
}

ViewDevicePtr ZephalNavToolBar::getDevice() const { return m_device; }

void ZephalNavToolBar::onAttachedToView(ViewWidget* host)
{
    // The size is fitted anew when there is no host or the host shows some other kind of device.
    // The null test must come first, since the cast calls into the host.
    if (!host || !std::dynamic_pointer_cast<gui::DeviceZephalNav>(gui::modelOf(host->getDevice())))
        refitSize();
}

void ZephalNavToolBar::on_toolButton_Online_toggled(bool checked)
{
    emit setIsOnline(checked);
    updateOnlineToolTip();
}

// Sends the chosen range in metres if it lies within the limits of the current unit system and
// mode. The device's setRange link is cut meanwhile, so an answer given during the call cannot
// move the box; connectRange must therefore run on every way out.
void ZephalNavToolBar::sendRange()
{
    // Without a current item the data converts to 0, which both lower limits reject.
    const int v = m_range->currentData().toInt();
    disconnect(m_rangeConnection);
    if (toolBarImperial()) {
        // The limits match the list after the factor of 3: 1000 m gives 3000 ft, and 1500 m gives
        // 4500 ft in engineering mode.
        const int top = app::getEngineeringMode() ? kEngineeringRange * 3 : 3000;
        if (v >= 30 && v <= top)
            emit setRange(static_cast<float>(gui::AppUnits::fromDisplay(kToolBarLengthKind, v)));
    } else {
        const int top = app::getEngineeringMode() ? kEngineeringRange : 1000;
        if (v >= 10 && v <= top)
            emit setRange(static_cast<float>(v));
    }
    connectRange();
}

void ZephalNavToolBar::on_comboBox_Range_currentIndexChanged(int) { sendRange(); }

void ZephalNavToolBar::on_comboBox_Rate_currentIndexChanged(int)
{
    const int v = m_rate->currentData().toInt();
    // Also stops the 0 that results when no item is current.
    if (v >= 1 && v <= 10)
        emit setPingRate(static_cast<float>(v));
}

void ZephalNavToolBar::on_toolButton_NorthUp_toggled(bool checked)
{
    m_northUp->setToolTip(checked ? tr("North Up") : tr("Heading Up"));
    emit setIsNorthUp(checked);
}

void ZephalNavToolBar::onUnitSystemChanged() { populateCombos(); }

void ZephalNavToolBar::onSetIsOnline(bool)
{
    // The device's own state is read in place of the argument, and the button is set without
    // signals so that the news is not sent back as a command.
    if (m_device)
        app::setCheckedNoSignals(m_online, m_device->isOnline());
    updateOnlineEnabled();
    updateOnlineToolTip();
}

// When automatic ranging ends, the range shown in the box is sent, so the device and the box start
// from the same value.
void ZephalNavToolBar::onSetAutoRange(bool on)
{
    if (!on)
        sendRange();
}

// Selects the smallest entry not below the device's range: 60 in metres selects 75. The fraction
// is dropped first, so 100.0001 from rounding still selects 100 instead of 125. A range above the
// last entry leaves the box as it is.
void ZephalNavToolBar::onSetRange(float range)
{
    const int r = static_cast<int>(gui::AppUnits::toDisplay(kToolBarLengthKind, range));
    for (int i = 0; i < m_range->count(); ++i)
        if (m_range->itemData(i).toInt() >= r) {
            app::setCurrentIndexNoSignals(m_range, i);
            return;
        }
}

// Code 0 counts as good; every other code disables the online button.
void ZephalNavToolBar::onDeviceStatus(int status)
{
    m_statusOk = status == 0;
    updateOnlineEnabled();
    updateOnlineToolTip();
}

void ZephalNavToolBar::onSetTransmitting(bool isTransmitting)
{
    if (isTransmitting == m_transmitting)
        return;
    m_transmitting = isTransmitting;
    updateOnlineEnabled();
    updateOnlineToolTip();
}

void ZephalNavToolBar::onProcessNavStatusRec(positioning::USBLStatusRec statusRec)
{
    const std::uint32_t status = statusRec.status();
    // These two codes mean not transmitting, and the rest count as transmitting. Even then the
    // button is enabled only if the device status is good, the same rule as in
    // updateOnlineEnabled.
    if (status == 2 || status == 3) {
        m_transmitting = false;
        m_online->setEnabled(false);
    } else {
        m_transmitting = true;
        m_online->setEnabled(m_statusOk);
    }
    updateOnlineToolTip();
}

void ZephalNavToolBar::onSetWorldDisplayOn(bool displayOn)
{
    // Hiding or showing the button changes the width needed, so the fixed size has to be worked
    // out again.
    m_northUp->setVisible(!displayOn);
    refitSize();
}

void registerZephalNavToolBar()
{
    gui::registerViewWidget(QString::fromLatin1(ZephalNavToolBar::kLayoutType),
                            [](QWidget* parent) -> QWidget* { return new ZephalNavToolBar(parent); });
}

} // namespace views
