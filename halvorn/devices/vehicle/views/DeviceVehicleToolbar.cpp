/*
 * Builds a compact strip of read-only instruments for one vehicle and refreshes it from that
 * vehicle's signals. buildForm makes all the widgets up front; addDevice then binds the first
 * vehicle offered, connects its signals and, for a type other than vLBV, hides the thrusters,
 * lights and camera tilt and gives the strip a fixed size. Records and altitudes arrive
 * separately: the record slot keeps the last pitch and roll, and the altitude slot uses them to
 * correct the value it shows. applyControlsSize sizes the strip and the frame round it, so it runs
 * again when the settings change or the strip is put into a frame.
 */
#include "devices/vehicle/views/DeviceVehicleToolbar.h"

#include "devices/vehicle/model/DeviceVehicle.h"

#include "application/units/AppUnits.h"
#include "application/widgets/ShowIfChanged.h"
#include "framework/base/DeviceFactory.h"
#include "views/ViewFrame.h"

#include <boost/property_tree/ptree.hpp>

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vehicle {

namespace {

constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;

// Joins a frame style shared by all bars with a chunk style for the filled part. The last bar's
// chunk differs in its first gradient colours and has a 0.5px margin. Both halves go into one
// string because setStyleSheet replaces the whole sheet.
QString lightStyle(bool last)
{
    const QString bar = QStringLiteral(
        "QProgressBar { border: 1px solid black; text-align: top; padding: 1px; border-bottom-right-radius: 7px;"
        " border-bottom-left-radius: 7px; background: QLinearGradient(x1: 0, y1: 0, x2: 1, y2: 0, stop: 0 #fff,"
        " stop: 0.4999 #eee, stop: 0.5 #ddd, stop: 1 #eee); width: 18px; color: black; }");
    const QString chunk = last ? QStringLiteral(
                                     "QProgressBar::chunk { background: QLinearGradient(x1: 0, y1: 0, x2: 1, y2: 0,"
                                     " stop: 0 #fee, stop: 0.4999 #ff5, stop: 0.5 #ff4, stop: 1 #ff0);"
                                     " border-bottom-right-radius: 7px; border-bottom-left-radius: 7px;"
                                     " border: 1px solid black; margin: 0.5px; }")
                               : QStringLiteral(
                                     "QProgressBar::chunk { background: QLinearGradient(x1: 0, y1: 0, x2: 1, y2: 0,"
                                     " stop: 0 #fde, stop: 0.4999 #fd5, stop: 0.5 #ff4, stop: 1 #ff0);"
                                     " border-bottom-right-radius: 7px; border-bottom-left-radius: 7px;"
                                     " border: 1px solid black; }");
    return bar + chunk;
}

// The parent owns the field, so the raw pointers kept by the toolbar are never deleted by hand.
QLineEdit* readout(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignCenter);
    return edit;
}

// One decimal place, with the degree sign given as a code point so that the source file's encoding
// does not matter: 12.34 becomes 12.3 followed by the sign.
QString degrees(double value) { return QString::number(value, 'f', 1) + QChar(0x00B0); }

} // namespace

DeviceVehicleToolbar::DeviceVehicleToolbar(QWidget* parent) : ViewWidget(parent)
{
    buildForm();
    // %1 is the corner radius, which arg(2) below turns into "border-radius: 2". Both styles are
    // prepared once here because the record slot picks one of them for each of the six thruster
    // fields.
    const QString fault = QStringLiteral(
        "color: black;border-radius: %1;background-color: qlineargradient(spread:pad, x1:0.145, y1:0.16, x2:0.92, "
        "y2:0.988636, stop:0 rgba(255, 12, 12, 255), stop:0.869347 rgba(203, 0, 0, 255));");
    const QString normal = QStringLiteral(
        "color: black;border-radius: %1;background-color: qlineargradient(spread:pad, x1:0.145, y1:0.16, x2:1, y2:1, "
        "stop:0 rgba(20, 252, 7, 255), stop:1 rgba(25, 134, 5, 255));");
    m_faultStyle = fault.arg(2);
    m_normalStyle = normal.arg(2);
    m_formSize = size();
}

DeviceVehicleToolbar::~DeviceVehicleToolbar() = default;

// Runs before a vehicle is known, so it builds the full vLBV form, and addDevice later hides what
// another type does not use. The widgets all have Qt parents, which delete them with the toolbar.
void DeviceVehicleToolbar::buildForm()
{
    setObjectName(QStringLiteral("DeviceVehicleToolbar"));
    setWindowTitle(QStringLiteral("Form"));
    // This cap stays in force for a vLBV vehicle. For the others applyControlsSize lifts it, as
    // its larger form is 460 wide.
    setMaximumSize(393, 118);
    QFont f = font();
    f.setPointSize(8);
    setFont(f);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("widget_TLC"));
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    m_thrusters = new QGroupBox(QStringLiteral("Thrusters"), top);
    m_thrusters->setObjectName(QStringLiteral("groupBox_thrusters"));
    auto* grid = new QGridLayout(m_thrusters);
    for (int k = 0; k < 6; ++k) {
        m_thrust[k] = readout(m_thrusters, QStringLiteral("lineEdit_t%1").arg(k + 1));
        m_thrust[k]->setMaximumWidth(50);
    }
    // Rows: t1 and t4, t3 and t6, t2 and t5.
    const int order[3][2] = {{0, 3}, {2, 5}, {1, 4}};
    // m_thrust itself stays in record order, index k for thruster k + 1; just the place in the
    // grid is permuted. Row 1, for example, takes indexes 2 and 5, which are t3 and t6.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 2; ++column)
            grid->addWidget(m_thrust[order[row][column]], row, column);
    topLayout->addWidget(m_thrusters);

    m_lights = new QGroupBox(QStringLiteral("Lights"), top);
    m_lights->setObjectName(QStringLiteral("groupBox_lights"));
    auto* lightsLayout = new QHBoxLayout(m_lights);
    auto* bars = new QFrame(m_lights);
    bars->setObjectName(QStringLiteral("frame_lights"));
    auto* barsLayout = new QHBoxLayout(bars);
    barsLayout->setContentsMargins(0, 0, 0, 0);
    for (int k = 0; k < 8; ++k) {
        auto* bar = new QProgressBar(bars);
        bar->setObjectName(QStringLiteral("progressBar_light%1").arg(k + 1));
        bar->setOrientation(Qt::Vertical);
        // With QProgressBar's default minimum the range is 0 to 99. The record slot clamps to the
        // same limits, so the two have to change together.
        bar->setMaximum(99);
        bar->setValue(0);
        bar->setMaximumHeight(40);
        // A format without placeholders replaces the usual percentage, so the bar carries its
        // light number, 1 to 8, at any level.
        bar->setFormat(QString::number(k + 1));
        bar->setTextVisible(true);
        bar->setTextDirection(k == 7 ? QProgressBar::BottomToTop : QProgressBar::TopToBottom);
        bar->setStyleSheet(lightStyle(k == 7));
        barsLayout->addWidget(bar);
        m_light[k] = bar;
    }
    lightsLayout->addWidget(bars);
    auto* temps = new QFrame(m_lights);
    temps->setObjectName(QStringLiteral("frame_temp"));
    auto* tempsLayout = new QGridLayout(temps);
    tempsLayout->setContentsMargins(0, 0, 0, 0);
    const auto label = [](QWidget* parent, const char* name, const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), parent);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    m_extTemp = readout(temps, QStringLiteral("lineEdit_extTemp"));
    m_intTemp = readout(temps, QStringLiteral("lineEdit_intTemp"));
    for (QLineEdit* e : {m_extTemp, m_intTemp}) {
        e->setMinimumWidth(50);
        e->setMaximumWidth(60);
    }
    auto* accessories = readout(temps, QStringLiteral("lineEdit"));
    accessories->setMinimumWidth(26);
    accessories->setMaximumWidth(32);
    tempsLayout->addWidget(label(temps, "label_extTemp", "Ext Temp"), 0, 0);
    tempsLayout->addWidget(m_extTemp, 0, 1);
    tempsLayout->addWidget(label(temps, "label_intTemp", "Int Temp"), 1, 0);
    tempsLayout->addWidget(m_intTemp, 1, 1);
    tempsLayout->addWidget(label(temps, "label_accessories", "Acc."), 2, 0);
    tempsLayout->addWidget(accessories, 2, 1);
    lightsLayout->addWidget(temps);
    topLayout->addWidget(m_lights);
    layout->addWidget(top);

    m_row = new QFrame(this);
    m_row->setObjectName(QStringLiteral("frame_APRHC"));
    auto* rowLayout = new QHBoxLayout(m_row);
    rowLayout->setContentsMargins(2, 0, 2, 0);
    m_altitude = readout(m_row, QStringLiteral("lineEdit_altitude"));
    m_pitch = readout(m_row, QStringLiteral("lineEdit_pitch"));
    m_roll = readout(m_row, QStringLiteral("lineEdit_roll"));
    m_heading = readout(m_row, QStringLiteral("lineEdit_heading"));
    m_camera = readout(m_row, QStringLiteral("lineEdit_camera"));
    // Kept as a member, unlike the other captions, because addDevice hides it together with the
    // field it names.
    m_cameraLabel = label(m_row, "label_camera", "Cam ");
    rowLayout->addWidget(label(m_row, "label_altitude", "Alt "));
    rowLayout->addWidget(m_altitude);
    rowLayout->addWidget(label(m_row, "label_pitch", "Pitch "));
    rowLayout->addWidget(m_pitch);
    rowLayout->addWidget(label(m_row, "label_roll", "Roll "));
    rowLayout->addWidget(m_roll);
    rowLayout->addWidget(label(m_row, "label_heading", "Hdg "));
    rowLayout->addWidget(m_heading);
    rowLayout->addWidget(m_cameraLabel);
    rowLayout->addWidget(m_camera);
    layout->addWidget(m_row);
    adjustSize();
}

// Goes by the model's type alone and is false for a device without a model. It does not look at
// m_device; addDevice is what keeps the strip to one vehicle.
bool DeviceVehicleToolbar::acceptsDevice(const views::ViewDevicePtr& device)
{
    const gui::DeviceBasePtr model = gui::modelOf(device);
    return model && (model->typeId() == gui::DeviceVehicle::kTypeVlbv ||
                     model->typeId() == gui::DeviceVehicle::kTypeVehicle);
}

void DeviceVehicleToolbar::addDevice(const views::ViewDevicePtr& device)
{
    auto vehicle = std::dynamic_pointer_cast<gui::DeviceVehicle>(gui::modelOf(device));
    // A model of another class or a second vehicle is ignored, so the connections below are made
    // once and m_device does not change after it is set.
    if (!vehicle || m_device)
        return;
    m_device = vehicle;
    m_devices.append(device);
    connect(vehicle.get(), &gui::DeviceVehicle::processSeabotixVlbvRecord, this,
            &DeviceVehicleToolbar::onProcessSeabotixVlbvRecord);
    connect(vehicle.get(), &gui::DeviceVehicle::processSRCAltitude, this, &DeviceVehicleToolbar::onProcessSRCAltitude);
    connect(vehicle.get(), &gui::DeviceVehicle::configureVehicleGui, this,
            &DeviceVehicleToolbar::onConfigureVehicleGui);
    if (vehicle->typeId() != gui::DeviceVehicle::kTypeVlbv) {
        m_thrusters->hide();
        m_lights->hide();
        m_cameraLabel->hide();
        m_camera->hide();
        // The signal connected above brings just later changes, so the size in force now is read
        // from the vehicle's settings.
        m_controlsSize = vehicle->guiConfig().controlsSize;
        applyControlsSize();
    }
}

void DeviceVehicleToolbar::onAttachedToView(views::ViewWidget*)
{
    // A restored layout binds the vehicle before the toolbar sits in a frame,
    // so the frame is fixed round it only now.
    if (m_device && m_device->typeId() != gui::DeviceVehicle::kTypeVlbv)
        applyControlsSize();
}

void DeviceVehicleToolbar::saveSettings(boost::property_tree::ptree& node)
{
    // This is also the name the toolbar is registered under, so both places have to keep using the
    // same constant.
    node.put("type", kViewName);
    saveDevices(node);
}

void DeviceVehicleToolbar::loadSettings(const boost::property_tree::ptree& node, const views::ViewDeviceList& devices)
{
    loadDevices(node, devices);
}

QString DeviceVehicleToolbar::faultHint()
{
    return QStringLiteral("Hint \n\n") + QStringLiteral("OverCurrent \n") + QStringLiteral("OverTemp \n") +
           QStringLiteral("UnderVolt \n") + QStringLiteral("WaterIngress \n") + QStringLiteral("GFI \n");
}

// Altitude 10, pitch 60, roll 0 and offset 500 give 0.5 * 10 * 1 = 5, plus 0.5, so 5.5 m. Cosine
// is even, so the sign of a tilt has no influence. The mounting offset is added after the tilt
// correction and is not scaled by it.
double DeviceVehicleToolbar::correctedAltitude(float altitude, double pitch, double roll, std::int32_t offsetMm)
{
    // The rounding to float happens before the offset is added, so the result can differ in its
    // last digits from a calculation done wholly in double.
    const float product = float(std::cos(std::abs(pitch) * kDegreesToRadians) * double(altitude) *
                                std::cos(std::abs(roll) * kDegreesToRadians));
    return double(product) + double(offsetMm) / 1000.0;
}

// A group of fields counts only if its presence bit is set; for a clear bit the earlier text, bar
// levels and attitude stay as they are. One record may carry several groups, so the tests are
// independent of each other.
void DeviceVehicleToolbar::onProcessSeabotixVlbvRecord(VQF::VLBVControlsRecord record)
{
    using P = VQF::VLBVControlsRecord;
    if (record.presence & P::HeadingPresent)
        app::setTextIfChanged(m_heading, degrees(record.heading));
    if (record.presence & P::AttitudePresent) {
        app::setTextIfChanged(m_pitch, degrees(record.pitch));
        app::setTextIfChanged(m_roll, degrees(record.roll));
        // Kept unrounded for onProcessSRCAltitude, whose signal brings no attitude of its own.
        // Until the first attitude arrives both are 0, where the cosines are 1 and just the
        // mounting offset changes the altitude.
        m_lastPitch = record.pitch;
        m_lastRoll = record.roll;
    }
    // QProgressBar ignores a value outside its range, so without the clamp a level of 100 would
    // leave the bar at its old height. With it, 100 shows as 99 and -5 as 0.
    if (record.presence & P::LightsPresent)
        for (int k = 0; k < 8; ++k)
            m_light[k]->setValue(std::clamp(record.lightLevels[k], 0, 99));
    if (record.presence & P::TemperaturesPresent) {
        // The escape takes exactly four hex digits, so the C after them is the letter for Celsius
        // and not part of the code point.
        const QString celsius = QStringLiteral("\u00B0C");
        app::setTextIfChanged(m_intTemp, QString::number(record.internalTemperature, 'f', 1) + celsius);
        app::setTextIfChanged(m_extTemp, QString::number(record.externalTemperature, 'f', 1) + celsius);
    }
    if (record.presence & P::CameraTiltPresent)
        app::setTextIfChanged(m_camera, QString::number(record.cameraTilt) + QChar(0x00B0));
    if (record.presence & P::ThrustersPresent) {
        for (int k = 0; k < 6; ++k) {
            // A nonzero fault word takes precedence over the thruster's value, so no number is
            // visible while the records report a fault.
            if (record.thrusterFaults[k] != 0) {
                app::setStyleSheetIfChanged(m_thrust[k], m_faultStyle);
                app::setTextIfChanged(m_thrust[k], QStringLiteral("Fault"));
                app::setToolTipIfChanged(m_thrust[k], faultHint());
            } else {
                // Style, text and tooltip are all set back, because the fault branch changes all
                // three and they would otherwise outlast the fault. The value is rounded to a
                // whole number: 41.7 reads 42.
                app::setStyleSheetIfChanged(m_thrust[k], m_normalStyle);
                app::setTextIfChanged(m_thrust[k], QString::number(record.thrusters[k], 'f', 0));
                app::setToolTipIfChanged(m_thrust[k], QString());
            }
        }
    }
}

// The correction works in metres, so the conversion to the display unit has to come after it. With
// no vehicle bound the mounting offset counts as 0.
void DeviceVehicleToolbar::onProcessSRCAltitude(float altitude)
{
    const std::int32_t offset = m_device ? m_device->guiConfig().altimeterVerticalOffsetMm : 0;
    const double metres = correctedAltitude(altitude, m_lastPitch, m_lastRoll, offset);
    app::setTextIfChanged(m_altitude, QString::number(gui::AppUnits::toDisplay(units::length, metres), 'f', 2) +
                                          gui::AppUnits::unitSuffix(units::length));
}

void DeviceVehicleToolbar::onConfigureVehicleGui(devset::VehicleGuiConfig config)
{
    // Stored for a vLBV vehicle too, but applied just to the other types, whose strip is the
    // single row.
    m_controlsSize = config.controlsSize;
    if (m_device && m_device->typeId() != gui::DeviceVehicle::kTypeVlbv)
        applyControlsSize();
}

// 1 selects the larger form, 460 by 34 at 12 points; any other value selects the smaller one, 310
// by 28 at 8 points. The strip is sized before the frame because the frame's size is derived from
// it.
void DeviceVehicleToolbar::applyControlsSize()
{
    // Starting from the current font keeps its family and weight, so just the point size changes.
    QFont f = font();
    if (m_controlsSize == 1) {
        m_row->setMinimumHeight(28);
        m_pitch->setMinimumSize(66, 26);
        m_roll->setMinimumSize(66, 26);
        m_heading->setMinimumSize(78, 26);
        m_altitude->setMinimumSize(74, 26);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setFixedSize(460, 34);
        f.setPointSize(12);
    } else {
        m_row->setMinimumHeight(22);
        for (QLineEdit* e : {m_pitch, m_roll, m_heading, m_altitude})
            e->setMinimumSize(50, 20);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setFixedSize(310, 28);
        f.setPointSize(8);
    }
    // The strip may not sit in a frame yet, in which case onAttachedToView calls this again later.
    // The limits left by an earlier call are lifted first, since resize is held within them. The
    // frame is 10 wider and 8 higher than the strip: 470 by 42 for the larger form, 320 by 36 for
    // the smaller.
    if (views::ViewFrame* frame = getViewFrame(this)) {
        frame->setMinimumSize(0, 0);
        frame->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        frame->resize(width() + 10, height() + 8);
        frame->setFixedSize(width() + 10, height() + 8);
    }
    setFont(f);
    // findChildren searches all levels, so the fields and captions nested inside the row get the
    // new size too.
    for (QWidget* child : findChildren<QWidget*>())
        child->setFont(f);
}

void registerDeviceVehicleToolbar()
{
    // Each call makes a new toolbar without a vehicle, owned by the given parent; the vehicle
    // comes later through addDevice.
    gui::registerViewWidget(QString::fromLatin1(DeviceVehicleToolbar::kViewName),
                            [](QWidget* parent) -> QWidget* { return new DeviceVehicleToolbar(parent); });
}

} // namespace vehicle
