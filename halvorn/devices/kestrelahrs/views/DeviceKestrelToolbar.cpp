/*
 * Builds its group boxes once and then fills them from the model's signals. Altimeter and compass
 * records write straight into the read-only fields, and parameters choose the title of the
 * altitude group. Colours, group visibility and the compact flag are stored first and then applied
 * by refresh(), which also works out the panel's fixed size. Adding a unit connects the signals
 * and then runs the parameter and configuration slots by hand, so the panel starts from the
 * model's current state.
 */
#include "devices/kestrelahrs/views/DeviceKestrelToolbar.h"

#include "framework/base/DeviceFactory.h"

#include "application/units/AppUnits.h"
#include "application/widgets/ShowIfChanged.h"
#include "opengl/widget/GLWidget.h"

#include <boost/property_tree/ptree.hpp>

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace gui {

namespace {

// Used both as the fixed height of the attitude group and as the amount refresh() takes off when
// that group is hidden, so the two stay in step.
constexpr int kAttitudeHeight = 125;
// The limits of the square 3-D group. refresh() also deducts them when the group is hidden: the
// minimum in compact size, the maximum in normal size.
constexpr int k3DMinimum = 212;
constexpr int k3DMaximum = 322;

QFont pointFont(QFont font, int points)
{
    font.setPointSize(points);
    return font;
}

QLabel* label(QWidget* parent, const char* name, const char* text)
{
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setMinimumHeight(26);
    l->setFont(pointFont(l->font(), 12));
    return l;
}

QLineEdit* readout(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setMinimumHeight(26);
    e->setFont(pointFont(e->font(), 12));
    return e;
}

// Six significant digits without trailing zeros: 12.5 gives "12.5", and 1234567 gives
// "1.23457e+06".
QString number(double value) { return QString::number(value, 'g', 6); }

} // namespace

DeviceKestrelToolbar::DeviceKestrelToolbar(QWidget* parent) : ViewWidget(parent)
{
    setObjectName(QStringLiteral("DeviceKestrelToolbar"));
    setWindowTitle(QStringLiteral("Form"));
    setMinimumSize(230, 457);
    setMaximumSize(340, 567);
    setFont(pointFont(font(), 12));
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout_3"));

    m_altitudeGroup = new QGroupBox(QStringLiteral("Altitude (attitude corrected)"), this);
    m_altitudeGroup->setObjectName(QStringLiteral("groupBox_altitude"));
    // This group is never hidden, so its height plays no part in the size sums of refresh().
    m_altitudeGroup->setFixedHeight(95);
    m_altitudeGroup->setFont(pointFont(font(), 12));
    auto* grid = new QGridLayout(m_altitudeGroup);
    grid->setObjectName(QStringLiteral("gridLayout"));
    m_label200 = label(m_altitudeGroup, "label_200kHz", "200kHz: ");
    m_altitude200 = readout(m_altitudeGroup, "lineEdit_Altitude200");
    m_label500 = label(m_altitudeGroup, "label_500kHz", "500kHz: ");
    m_altitude500 = readout(m_altitudeGroup, "lineEdit_Altitude500");
    grid->addWidget(m_label200, 0, 0);
    grid->addWidget(m_altitude200, 0, 1);
    grid->addWidget(m_label500, 2, 0);
    grid->addWidget(m_altitude500, 2, 1);
    layout->addWidget(m_altitudeGroup);

    m_attitudeGroup = new QGroupBox(QStringLiteral("AHRS"), this);
    m_attitudeGroup->setObjectName(QStringLiteral("groupBox_attitude"));
    m_attitudeGroup->setFixedHeight(kAttitudeHeight);
    m_attitudeGroup->setFont(pointFont(font(), 12));
    auto* grid2 = new QGridLayout(m_attitudeGroup);
    grid2->setObjectName(QStringLiteral("gridLayout_2"));
    m_heading = readout(m_attitudeGroup, "lineEdit_Heading");
    m_pitch = readout(m_attitudeGroup, "lineEdit_Pitch");
    m_roll = readout(m_attitudeGroup, "lineEdit_Roll");
    grid2->addWidget(label(m_attitudeGroup, "label_Heading", "Heading:"), 0, 0);
    grid2->addWidget(m_heading, 0, 1);
    grid2->addWidget(label(m_attitudeGroup, "label_Pitch", "Pitch:"), 2, 0);
    grid2->addWidget(m_pitch, 2, 1);
    grid2->addWidget(label(m_attitudeGroup, "label_Roll", "Roll:"), 3, 0);
    grid2->addWidget(m_roll, 3, 1);
    layout->addWidget(m_attitudeGroup);

    m_group3D = new QGroupBox(QStringLiteral("3D Attitude"), this);
    m_group3D->setObjectName(QStringLiteral("groupBox3D"));
    m_group3D->setFlat(false);
    m_group3D->setCheckable(false);
    m_group3D->setMinimumSize(k3DMinimum, k3DMinimum);
    m_group3D->setMaximumSize(k3DMaximum, k3DMaximum);
    auto* grid3 = new QGridLayout(m_group3D);
    grid3->setObjectName(QStringLiteral("gridLayout_3"));
    auto* gl = new opengl::GLWidget(m_group3D);
    gl->setObjectName(QStringLiteral("glWidget3DKestrel"));
    gl->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    grid3->addWidget(gl, 0, 0);
    layout->addWidget(m_group3D);

    // The limits set at the top are kept here because refresh() later overwrites both with one
    // fixed size. They serve as the normal (340 x 567) and compact (230 x 457) base sizes.
    m_maximum = maximumSize();
    m_minimum = minimumSize();
}

DeviceKestrelToolbar::~DeviceKestrelToolbar() = default;

bool DeviceKestrelToolbar::acceptsDevice(const views::ViewDevicePtr& device)
{
    const DeviceBasePtr model = modelOf(device);
    return model && model->typeId() == DeviceKestrelAHRS::kTypeId;
}

void DeviceKestrelToolbar::addDevice(const views::ViewDevicePtr& device)
{
    auto model = std::dynamic_pointer_cast<DeviceKestrelAHRS>(modelOf(device));
    // A model of another type, or a second unit, changes nothing: no connection is made and the
    // device is not listed.
    if (!model || m_device)
        return;
    m_device = model;
    m_viewDevice = device;
    using Model = DeviceKestrelAHRS;
    connect(model.get(), &Model::processAltimeterRec, this, &DeviceKestrelToolbar::onProcessAltimeterRec);
    connect(model.get(), &Model::processCompassRec, this, &DeviceKestrelToolbar::onProcessCompassRec);
    connect(model.get(), &Model::sendConfigGUI, this, &DeviceKestrelToolbar::onReceivedKestrelAHRSGuiConfig);
    connect(model.get(), &Model::sendParams, this, &DeviceKestrelToolbar::onReceivedKestrelAHRSParams);
    connect(model.get(), &Model::setSize4Display, this, &DeviceKestrelToolbar::onAdjustSize4Display);
    connect(model.get(), &DeviceBase::deviceRemoved, this, &QObject::deleteLater);
    // removeDevice cuts only the model's connections, so this one lasts as long as the toolbar.
    // The unique flag keeps a later addDevice from connecting it again and running the slot twice
    // for one change.
    connect(AppUnits::instance(), &AppUnits::unitSystemChanged, this, &DeviceKestrelToolbar::onUnitSystemChanged,
            Qt::UniqueConnection);
    m_devices.append(device);
    // The signals report only later changes, so the present values are fetched here. The
    // configuration goes last because it ends in refresh(), which sets the colours and the size.
    onReceivedKestrelAHRSParams(model->params());
    onReceivedKestrelAHRSGuiConfig(model->guiConfig());
}

void DeviceKestrelToolbar::removeDevice(const views::ViewDevicePtr& device)
{
    if (m_device && modelOf(device) == m_device) {
        // A removed unit's readings and its removal no longer reach the toolbar.
        disconnect(m_device.get(), nullptr, this, nullptr);
        // Reset only after the disconnect, which needs the pointer. From here the altimeter slot
        // returns at once, and the fields keep their last text.
        m_device.reset();
        m_viewDevice.reset();
    }
    ViewWidget::removeDevice(device);
}

views::ViewDevicePtr DeviceKestrelToolbar::getDevice() const { return m_viewDevice; }

void DeviceKestrelToolbar::saveSettings(boost::property_tree::ptree& node)
{
    node.put("type", kLayoutType);
    saveDevices(node);
}

void DeviceKestrelToolbar::loadSettings(const boost::property_tree::ptree& node, const views::ViewDeviceList& devices)
{
    loadDevices(node, devices);
}

void DeviceKestrelToolbar::onProcessAltimeterRec(VQF::AltimeterDataRecord record)
{
    if (!m_device)
        return;
    // The parameters are read from the model for each record, so a changed setting applies from
    // the next record on without a copy being kept here.
    const KESTRELAHRSParams& p = m_device->params();
    QLineEdit* edit = nullptr;
    bool asAltitude = false;
    // Channel A belongs to the 200 kHz field and B to the 500 kHz field, each only while that
    // frequency is interrogated. Any other record leaves edit null and is dropped.
    if (p.interrogateKa200 && record.channel == 'A') {
        edit = m_altitude200;
        asAltitude = p.asAltitudeKa200 != 0;
    } else if (p.interrogateKa500 && record.channel == 'B') {
        edit = m_altitude500;
        asAltitude = p.asAltitudeKa500 != 0;
    }
    if (!edit)
        return;
    // The text replaces the last number, so an old distance does not stand as if it were current.
    if (!record.valid) {
        app::setTextIfChanged(edit, QStringLiteral("Not valid"));
        return;
    }
    // Each frequency has its own choice, so one field can show altitude while the other shows
    // range. The value stays in metres until it is converted for display.
    const double metres = asAltitude ? record.altitudeM : record.rangeM;
    app::setTextIfChanged(edit, QStringLiteral("%1%2")
                                    .arg(number(AppUnits::toDisplay(units::length, metres)))
                                    .arg(AppUnits::unitSuffix(units::length)));
}

void DeviceKestrelToolbar::onProcessCompassRec(VQF::CompassDataRecord r)
{
    const QString deg = QStringLiteral(" deg");
    // Bits 1, 2 and 4 of the flags vouch for heading, pitch and roll. With flags 5, heading and
    // roll show their values and pitch shows "0 deg".
    app::setTextIfChanged(m_heading, number((r.statusFlags & 1) ? r.heading : 0.0) + deg);
    app::setTextIfChanged(m_pitch, number((r.statusFlags & 2) ? r.pitch : 0.0) + deg);
    app::setTextIfChanged(m_roll, number((r.statusFlags & 4) ? r.roll : 0.0) + deg);
}

void DeviceKestrelToolbar::onUnitSystemChanged() { refresh(); }

void DeviceKestrelToolbar::onReceivedKestrelAHRSParams(KESTRELAHRSParams p)
{
    // One frequency set to altitude is enough for the altitude title; the range title needs both
    // settings to be 0.
    m_altitudeGroup->setTitle(p.asAltitudeKa200 || p.asAltitudeKa500 ? QStringLiteral("Altitude (attitude corrected)")
                                                                      : QStringLiteral("Range to Seabed"));
}

void DeviceKestrelToolbar::onReceivedKestrelAHRSGuiConfig(KESTRELAHRSGUIConfig g)
{
    m_colour200 = g.colour200kHz;
    m_colour500 = g.colour500kHz;
    // Visibility must be set before refresh(), which reads it to work out the height.
    m_attitudeGroup->setVisible(g.displayHprInToolBar);
    m_group3D->setVisible(g.display3DAltitude);
    refresh();
}

void DeviceKestrelToolbar::onAdjustSize4Display(bool compact)
{
    // Stored before the call because refresh() takes the base size, the 3-D deduction and the
    // group's font size from it.
    m_compact = compact;
    refresh();
}

// Works from stored state and the base sizes, not from the current size, so repeated calls give
// the same result and deductions do not add up. With both groups hidden, the normal height is 567
// - 125 - 322 = 120 and the compact one 457 - 125 - 212 = 120. With only the 3-D group hidden, the
// compact height is 457 - 212 = 245.
void DeviceKestrelToolbar::refresh()
{
    m_label200->setStyleSheet(QStringLiteral("QLabel { color : %1; }").arg(m_colour200.name()));
    m_label500->setStyleSheet(QStringLiteral("QLabel { color : %1; }").arg(m_colour500.name()));
    m_group3D->setFont(pointFont(m_label200->font(), m_compact ? 10 : 12));
    // isHidden: the groups' own choice, whether or not the toolbar is shown yet.
    QSize size = m_compact ? m_minimum : m_maximum;
    if (m_attitudeGroup->isHidden())
        size.rheight() -= kAttitudeHeight;
    if (m_group3D->isHidden())
        size.rheight() -= m_compact ? k3DMinimum : k3DMaximum;
    // Lifts the limits left by the previous call before the new size is pinned as both minimum and
    // maximum.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setFixedSize(size);
    // Sent after the size is applied, so a directly connected listener finds the new limits in
    // place. It goes out on each refresh, even when the size is unchanged.
    emit sizeChanged(size);
}

} // namespace gui
