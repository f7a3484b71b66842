/*
 * Turns the positioning device's signals into text in read-only fields, for a full panel and for a
 * bar with the status alone. addDevice keeps the model and connects its signals; from then on each
 * message overwrites the fields it concerns. In the panel the unit selector acts as a filter:
 * navigation messages from other units are dropped, and changing the selection blanks the position
 * until a matching message arrives. The list of units comes from the device's settings and is
 * rebuilt whenever the device signals a new configuration. Distances are converted when they are
 * written.
 */
#include "devices/positioning/views/ZephalNavControls.h"

#include "devices/positioning/model/DeviceZephalNav.h"

#include "framework/base/DeviceFactory.h"

#include "application/units/AppUnits.h"
#include "application/widgets/ShowIfChanged.h"

#include <boost/property_tree/ptree.hpp>

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace views {

namespace {

// length() uses this one kind for both the number and its suffix, so the two cannot disagree.
constexpr int kControlsLengthKind = units::length;

// Starts from the widget's own palette and changes just the text colours. Active and inactive
// windows get the same green, so the status does not change colour when the focus moves; grey
// marks a disabled field. With withPlaceholder the placeholder text is also green, at alpha 128 of
// 255, about half opaque.
QPalette statusPalette(const QPalette& base, bool withPlaceholder)
{
    QPalette p = base;
    const QColor green(0, 170, 0), grey(160, 160, 160);
    p.setColor(QPalette::Active, QPalette::Text, green);
    p.setColor(QPalette::Inactive, QPalette::Text, green);
    p.setColor(QPalette::Disabled, QPalette::Text, grey);
    if (withPlaceholder) {
        QColor placeholder = green;
        placeholder.setAlpha(128);
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            p.setColor(g, QPalette::PlaceholderText, placeholder);
    }
    return p;
}

// Takes metres and converts to the unit system in force at the call. Text already on screen
// therefore keeps its old unit until it is written again.
QString length(double metres)
{
    return QStringLiteral("%1%2")
        .arg(gui::AppUnits::toDisplay(kControlsLengthKind, metres), 0, 'f', 2)
        .arg(gui::AppUnits::unitSuffix(kControlsLengthKind));
}

// The parent owns the new field. The name matters beyond styling, since field() finds the edit by
// it.
QLineEdit* readOnlyEdit(const char* name, QWidget* parent, bool right)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    if (right)
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

} // namespace

ZephalNavControls::ZephalNavControls(QWidget* parent) : ViewWidget(parent)
{
    buildForm();
    // The filters need the group boxes, so they are installed after buildForm has created them.
    m_position->installEventFilter(this);
    m_attitude->installEventFilter(this);
    connect(gui::AppUnits::instance(), &gui::AppUnits::unitSystemChanged, this, &ZephalNavControls::onUnitSystemChanged);
}

void ZephalNavControls::buildForm()
{
    setObjectName(QStringLiteral("ZephalNavControls"));
    setWindowTitle(QStringLiteral("Form"));
    setFixedSize(170, 362);
    QFont font12 = font();
    font12.setPointSize(12);
    setFont(font12);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(1, 1, 1, 1);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("widget_Header"));
    header->setLayoutDirection(Qt::LeftToRight);
    auto* form = new QFormLayout(header);
    form->setObjectName(QStringLiteral("formLayout"));
    form->setContentsMargins(0, 0, 0, 0);
    auto* unitLabel = new QLabel(tr("Unit ID"), header);
    unitLabel->setObjectName(QStringLiteral("label_Unit"));
    unitLabel->setMinimumWidth(60);
    m_unit = new QComboBox(header);
    m_unit->setObjectName(QStringLiteral("comboBox_UnitSel"));
    // This first item carries no data, unlike those added by onSetNavConfig. Its text is still
    // enough for the filter in onProcessNavDataMsg, so T1 can be followed before a configuration
    // arrives.
    m_unit->addItem(QStringLiteral("T1"));
    form->addRow(unitLabel, m_unit);
    layout->addWidget(header);

    m_position = new QGroupBox(tr("Relative Position"), this);
    m_position->setObjectName(QStringLiteral("groupBox_Position"));
    auto* grid = new QGridLayout(m_position);
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    m_labelX = new QLabel(QStringLiteral("X"), m_position);
    m_labelX->setObjectName(QStringLiteral("label_X"));
    m_labelY = new QLabel(QStringLiteral("Y"), m_position);
    m_labelY->setObjectName(QStringLiteral("label_Y"));
    m_labelZ = new QLabel(QStringLiteral("Z"), m_position);
    m_labelZ->setObjectName(QStringLiteral("label_Z"));
    m_x = readOnlyEdit("lineEdit_X", m_position, false);
    m_y = readOnlyEdit("lineEdit_Y", m_position, false);
    m_z = readOnlyEdit("lineEdit_Z", m_position, false);
    grid->addWidget(m_labelX, 0, 0);
    grid->addWidget(m_x, 0, 1);
    grid->addWidget(m_labelY, 1, 0);
    grid->addWidget(m_y, 1, 1);
    grid->addWidget(m_labelZ, 2, 0);
    grid->addWidget(m_z, 2, 1);
    layout->addWidget(m_position);

    m_attitude = new QGroupBox(tr("Attitude"), this);
    m_attitude->setObjectName(QStringLiteral("groupBox_Attitude"));
    auto* attitude = new QGridLayout(m_attitude);
    attitude->setObjectName(QStringLiteral("gridLayout"));
    auto* hdg = new QLabel(tr("Hdg"), m_attitude);
    hdg->setObjectName(QStringLiteral("label_Heading"));
    auto* pitch = new QLabel(tr("Pitch"), m_attitude);
    pitch->setObjectName(QStringLiteral("label_Pitch"));
    auto* roll = new QLabel(tr("Roll"), m_attitude);
    roll->setObjectName(QStringLiteral("label_Roll"));
    m_heading = readOnlyEdit("lineEdit_Hdg", m_attitude, true);
    m_pitch = readOnlyEdit("lineEdit_Pitch", m_attitude, true);
    m_roll = readOnlyEdit("lineEdit_Roll", m_attitude, true);
    attitude->addWidget(hdg, 0, 0);
    attitude->addWidget(m_heading, 0, 1);
    attitude->addWidget(pitch, 1, 0);
    attitude->addWidget(m_pitch, 1, 1);
    attitude->addWidget(roll, 2, 0);
    attitude->addWidget(m_roll, 2, 1);
    layout->addWidget(m_attitude);

    auto* statusWidget = new QWidget(this);
    statusWidget->setObjectName(QStringLiteral("widget_Status"));
    auto* statusForm = new QFormLayout(statusWidget);
    statusForm->setObjectName(QStringLiteral("formLayout_2"));
    statusForm->setContentsMargins(0, 0, 0, 0);
    auto* statusLabel = new QLabel(tr("Status"), statusWidget);
    statusLabel->setObjectName(QStringLiteral("label_Status"));
    m_status = readOnlyEdit("lineEdit_Status", statusWidget, false);
    m_status->setPalette(statusPalette(m_status->palette(), false));
    statusForm->addRow(statusLabel, m_status);
    layout->addWidget(statusWidget);
    // Runs last because the selector's slot clears the three position fields, which must exist by
    // then. Adding T1 above also changed the current index, and at that point no slot was bound to
    // hear it.
    QMetaObject::connectSlotsByName(this);
}

// Searches the whole tree of children by object name, for example "lineEdit_Hdg". The result is
// null when no line edit has that name.
QLineEdit* ZephalNavControls::field(const char* objectName) const
{
    return findChild<QLineEdit*>(QString::fromLatin1(objectName));
}

// Compares the type number only; addDevice makes the stricter test by casting the model to its
// class.
bool ZephalNavControls::acceptsDevice(const ViewDevicePtr& device)
{
    return device && device->deviceType() == gui::DeviceZephalNav::kTypeId;
}

void ZephalNavControls::addDevice(const ViewDevicePtr& device)
{
    auto nav = std::dynamic_pointer_cast<gui::DeviceZephalNav>(gui::modelOf(device));
    if (!nav)
        return;
    // The device added last is the one whose settings fill the unit list and which getDevice
    // returns.
    m_device = nav;
    if (!m_devices.contains(device))
        m_devices.append(device);
    using C = ZephalNavControls;
    using M = gui::DeviceZephalNav;
    connect(nav.get(), &M::processNavDataMsg, this, &C::onProcessNavDataMsg);
    connect(nav.get(), &M::processNavCompassRec, this, &C::onProcessNavCompassRec);
    connect(nav.get(), &M::setNavConfig, this, &C::onSetNavConfig);
    connect(nav.get(), &M::setStatus, this, &C::onSetStatus);
    // deleteLater postpones the deletion to the event loop, so the overlay is not destroyed while
    // the device is still delivering its signal.
    connect(nav.get(), &gui::DeviceBase::deviceRemoved, this, &QObject::deleteLater);
}

void ZephalNavControls::saveSettings(boost::property_tree::ptree& node)
{
    node.put("type", kLayoutType);
    saveDevices(node);
}

void ZephalNavControls::loadSettings(const boost::property_tree::ptree& node, const ViewDeviceList& devices)
{
    loadDevices(node, devices);
}

ViewDevicePtr ZephalNavControls::getDevice() const { return m_device; }

bool ZephalNavControls::eventFilter(QObject* watched, QEvent* event)
{
    // Mouse events on the two group boxes are marked as ignored and passed on, so that Qt can
    // offer them to the parent widget and the boxes do not swallow presses and drags. Returning
    // here also bypasses the base class's filter for these events; other kinds still reach it.
    if (watched == m_position || watched == m_attitude) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            event->ignore();
            return false;
        default:
            break;
        }
    }
    return ViewWidget::eventFilter(watched, event);
}

// The argument is not used; the signal serves as a cue to rebuild the unit list from the device's
// settings.
void ZephalNavControls::onSetNavConfig(Processor::NavConfig)
{
    if (!m_device)
        return;
    // Without the blocker, clearing and refilling the box would run
    // on_comboBox_UnitSel_currentIndexChanged and wipe the position even when the same unit ends
    // up selected.
    const QSignalBlocker block(m_unit);
    // The selection is remembered by unit number, not by position, because the new list may have a
    // different order or length. With units 1, 4, 7 and T4 chosen, a new list 4, 9 selects T4
    // again, now at index 0. If there is nothing to restore, the first unit added stays current.
    const QVariant remembered = m_unit->currentData();
    m_unit->clear();
    for (std::uint16_t unit : m_device->settings().unitIds)
        if (unit <= 16)
            m_unit->addItem(unit == 0 ? QStringLiteral("R0") : QStringLiteral("T%1").arg(unit), unit);
    const int found = remembered.isValid() ? m_unit->findData(remembered) : -1;
    if (found >= 0)
        m_unit->setCurrentIndex(found);
}

// Shows either relative or geographic coordinates in the same three fields, changing the captions
// to suit. The choice is made anew for each message, so the display can switch between the two as
// messages arrive.
void ZephalNavControls::onProcessNavDataMsg(const positioning::ZeRavQXNavDataMsg* m)
{
    if (!m)
        return;
    // Cuts to three decimals without rounding: 57.12987 becomes 57129 / 1000 = 57.129. Values
    // closer to zero than 0.001 become zero, which the test below relies on.
    const float lat = static_cast<float>(std::trunc(m->latitude() * 1000.0) / 1000.0);
    const float lon = static_cast<float>(std::trunc(m->longitude() * 1000.0) / 1000.0);
    // Leaves the bare number, so both "T7" and "R0" can be compared with the tracked unit.
    QString selected = m_unit->currentText();
    selected.remove('T').remove('R');
    bool ok = false;
    // toInt gives 0 for empty text as well as for "R0". Testing ok keeps an empty selector from
    // matching messages of unit 0.
    if (selected.toInt(&ok) != m->trackedUnit() || !ok)
        return;
    // If either coordinate was cut to zero, the message is treated as having no geographic
    // position and the relative one is shown. A latitude of 0.0004 is enough for that.
    if (lat == 0.0f || lon == 0.0f) {
        m_position->setTitle(tr("Relative Position"));
        m_labelX->setText(QStringLiteral("X"));
        m_labelY->setText(QStringLiteral("Y"));
        m_labelZ->setText(QStringLiteral("Z"));
        app::setTextIfChanged(m_x, length(m->relativeX()));
        app::setTextIfChanged(m_y, length(m->relativeY()));
        app::setTextIfChanged(m_z, length(m->relativeZ()));
    } else {
        m_position->setTitle(tr("Geographic Position"));
        m_labelX->setText(tr("Lat"));
        m_labelY->setText(tr("Lon"));
        m_labelZ->setText(tr("Alt"));
        app::setTextIfChanged(m_x, QString::number(lat, 'f', 3) + QChar(0x00B0));
        app::setTextIfChanged(m_y, QString::number(lon, 'f', 2) + QChar(0x00B0));
        app::setTextIfChanged(m_z, length(m->depth()));
    }
}

// Each of the three low status bits admits one value. A field whose bit is clear keeps its last
// text and is not blanked.
void ZephalNavControls::onProcessNavCompassRec(const VQF::CompassDataRecord* r)
{
    if (!r)
        return;
    const auto degrees = [](double v) { return QString::number(v, 'f', 1) + QChar(0x00B0); };
    // The offset is added only if the record says it has not been applied yet, which avoids
    // counting it twice. A heading of 80 with an offset of 5 shows 85.0 when offsetApplied is
    // false and 80.0 when it is true.
    if (r->statusFlags & 0x1)
        app::setTextIfChanged(m_heading, degrees(r->offsetApplied ? r->heading : r->heading + r->headingOffset));
    if (r->statusFlags & 0x2)
        app::setTextIfChanged(m_pitch, degrees(r->pitch));
    if (r->statusFlags & 0x4)
        app::setTextIfChanged(m_roll, degrees(r->roll));
}

void ZephalNavControls::onSetStatus(QString status) { app::setTextIfChanged(m_status, status); }

// Blanks the previous unit's coordinates at once, so they cannot be read as those of the newly
// chosen unit before its first message.
void ZephalNavControls::on_comboBox_UnitSel_currentIndexChanged(int)
{
    m_x->clear();
    m_y->clear();
    m_z->clear();
}

ZephalNavStatusBar::ZephalNavStatusBar(QWidget* parent) : ViewWidget(parent)
{
    setObjectName(QStringLiteral("ZephalNavStatusBar"));
    setWindowTitle(QStringLiteral("Form"));
    setFixedSize(155, 30);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(0, 0, 0, 0);
    auto* widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget_Status"));
    auto* row = new QHBoxLayout(widget);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setContentsMargins(0, 0, 0, 0);
    QFont font12 = font();
    font12.setPointSize(12);
    auto* label = new QLabel(tr("Status"), widget);
    label->setObjectName(QStringLiteral("label_Status"));
    label->setFont(font12);
    m_status = readOnlyEdit("lineEdit_Status", widget, false);
    m_status->setFont(font12);
    m_status->setPalette(statusPalette(m_status->palette(), true));
    row->addWidget(label);
    row->addWidget(m_status);
    grid->addWidget(widget, 0, 0);
    // The fixed size set at the top would hold adjustSize to 155 by 30. The limits are lifted
    // first, the bar shrinks or grows to its contents, and the result is fixed again.
    setMinimumSize(0, 0);
    setMaximumSize(16777215, 16777215);
    adjustSize();
    setFixedSize(size());
    emit sizeChanged(size());
}

bool ZephalNavStatusBar::acceptsDevice(const ViewDevicePtr& device)
{
    return device && device->deviceType() == gui::DeviceZephalNav::kTypeId;
}

// The model is cast before anything is stored, so a device of another class leaves the bar
// unchanged.
void ZephalNavStatusBar::addDevice(const ViewDevicePtr& device)
{
    auto nav = std::dynamic_pointer_cast<gui::DeviceZephalNav>(gui::modelOf(device));
    if (!nav)
        return;
    m_device = nav;
    if (!m_devices.contains(device))
        m_devices.append(device);
    connect(nav.get(), &gui::DeviceZephalNav::setStatus, this, &ZephalNavStatusBar::onSetStatus);
    connect(nav.get(), &gui::DeviceBase::deviceRemoved, this, &QObject::deleteLater);
}

void ZephalNavStatusBar::saveSettings(boost::property_tree::ptree& node)
{
    node.put("type", kLayoutType);
    saveDevices(node);
}

void ZephalNavStatusBar::loadSettings(const boost::property_tree::ptree& node, const ViewDeviceList& devices)
{
    loadDevices(node, devices);
}

ViewDevicePtr ZephalNavStatusBar::getDevice() const { return m_device; }

void ZephalNavStatusBar::onSetStatus(QString status) { app::setTextIfChanged(m_status, status); }

// The names registered here are the ones saveSettings writes as "type", so a layout entry and its
// maker share one constant.
void registerZephalNavControls()
{
    gui::registerViewWidget(QString::fromLatin1(ZephalNavControls::kLayoutType),
                            [](QWidget* parent) -> QWidget* { return new ZephalNavControls(parent); });
    gui::registerViewWidget(QString::fromLatin1(ZephalNavStatusBar::kLayoutType),
                            [](QWidget* parent) -> QWidget* { return new ZephalNavStatusBar(parent); });
}

} // namespace views
