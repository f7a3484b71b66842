/*
 * Builds a small grid of two marker toggles and six read-only fields, and fills the fields from
 * the markers of the attached sonar. Data reaches the fields through onMarkersUpdated alone, which
 * rewrites all six; it runs when a device is added, when the markers change, after a button click
 * and on a change of units. A click first writes the marker's flag to the sonar and then refills.
 * Fields are looked up by object name, so the names given in the constructor and those used in
 * onMarkersUpdated must stay the same.
 */
#include "devices/mechanical/views/GeoRefMarkersOverlay.h"

#include "devices/mechanical/model/DeviceMechanicalSonar.h"

#include "application/units/AppUnits.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <boost/property_tree/ptree.hpp>

#include <cmath>

namespace views {

namespace {

constexpr double kPi = 3.14159265358979323846;

// dx is passed first to atan2, so 0 degrees lies along +y and the angle grows towards +x. For dx
// 1, dy 0 the result is 90; for dx -1, dy 0 atan2 gives -90, which the loop lifts to 270. Two
// zeros give 0.
double bearingOf(double dx, double dy)
{
    double angle = std::atan2(dx, dy) * 180.0 / kPi;
    while (angle < 0.0)
        angle += 360.0;
    return angle;
}

QLineEdit* readOnlyField(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    edit->setPlaceholderText(QStringLiteral("n/a"));
    return edit;
}

QToolButton* markerButton(QWidget* parent, const char* name, const char* icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(QIcon(QString::fromLatin1(icon)));
    button->setCheckable(true);
    button->setChecked(true);
    return button;
}

} // namespace

GeoRefMarkersOverlay::GeoRefMarkersOverlay(QWidget* parent) : ViewWidget(parent)
{
    setObjectName(QStringLiteral("GeoRefMarkersOverlay"));
    setWindowTitle(tr("Markers (A-B)"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    resize(160, 110);
    setMaximumSize(160, 110);
    setAutoFillBackground(false);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(4, 4, 4, 4);
    auto* header = new QHBoxLayout;
    header->setObjectName(QStringLiteral("horizontalLayout_3"));
    m_distanceLabel = new QLabel(tr("Distance (m)"), this);
    m_distanceLabel->setObjectName(QStringLiteral("label_Distance"));
    auto* angle = new QLabel(tr("Angle (%1)").arg(QChar(0x00B0)), this);
    angle->setObjectName(QStringLiteral("label_Angle"));
    header->addWidget(m_distanceLabel);
    header->addWidget(angle);
    grid->addLayout(header, 0, 1, 1, 2);
    m_markerA = markerButton(this, "toolButton_markerA", ":/icons/markers/georefmarkera.png");
    m_markerB = markerButton(this, "toolButton_markerB", ":/icons/markers/georefmarkerb.png");
    grid->addWidget(m_markerA, 1, 0);
    grid->addWidget(readOnlyField(this, "lineEdit_DistA"), 1, 1);
    grid->addWidget(readOnlyField(this, "lineEdit_AngleA"), 1, 2);
    grid->addWidget(m_markerB, 2, 0);
    grid->addWidget(readOnlyField(this, "lineEdit_DistB"), 2, 1);
    grid->addWidget(readOnlyField(this, "lineEdit_AngleB"), 2, 2);
    auto* delta = new QLabel(tr("Delta"), this);
    delta->setObjectName(QStringLiteral("label"));
    grid->addWidget(delta, 3, 0);
    grid->addWidget(readOnlyField(this, "lineEdit_DistDelta"), 3, 1);
    grid->addWidget(readOnlyField(this, "lineEdit_AngleDelta"), 3, 2);
    // Qt pairs on_toolButton_markerA_clicked with the child of that object name, so both buttons
    // must exist and be named before this call.
    QMetaObject::connectSlotsByName(this);
    connect(gui::AppUnits::instance(), &gui::AppUnits::unitSystemChanged, this, &GeoRefMarkersOverlay::onSetUnitSystem);
    // Called once by hand so that the label has its unit before any change signal arrives.
    // m_device is still null, so the fields keep their n/a placeholder.
    onSetUnitSystem(gui::AppUnits::instance()->system());
}

// Returns null when no child line edit has the name; onMarkersUpdated uses the result directly, so
// it may pass only names made in the constructor.
QLineEdit* GeoRefMarkersOverlay::field(const char* objectName) const
{
    return findChild<QLineEdit*>(QString::fromLatin1(objectName));
}

bool GeoRefMarkersOverlay::acceptsDevice(const ViewDevicePtr& device) { return device && device->deviceType() == 7; }

void GeoRefMarkersOverlay::addDevice(const ViewDevicePtr& device)
{
    // Each call replaces m_device, so the panel shows the sonar added last.
    m_device = std::dynamic_pointer_cast<gui::DeviceMechanicalSonar>(gui::modelOf(device));
    if (!m_device)
        return;
    if (!m_devices.contains(device))
        m_devices.append(device);
    // The panel goes away with its sonar; deleteLater puts the deletion off until control is back
    // in the event loop, after the signal has been delivered. The unique connections keep a second
    // add of the same sonar from doubling the calls.
    connect(m_device.get(), &gui::DeviceBase::deviceRemoved, this, &QObject::deleteLater, Qt::UniqueConnection);
    connect(m_device.get(), &gui::DeviceMechanicalSonar::geoRefMarkersUpdated, this,
            &GeoRefMarkersOverlay::onMarkersUpdated, Qt::UniqueConnection);
    // A project keeps each marker's shown flag: the buttons start as it says,
    // so one click shows a marker a project left hidden.
    const auto& markers = m_device->geoRefMarkers();
    // A marker missing from the list counts as shown: with one marker in the list, A takes its
    // flag and B is checked. setChecked does not emit clicked, so nothing is written back to the
    // sonar here.
    m_markerA->setChecked(markers.size() < 1 || markers[0].active);
    m_markerB->setChecked(markers.size() < 2 || markers[1].active);
    onMarkersUpdated();
    if (m_device->settings().positionReference != devset::DeviceMechanicalSonarSettings::eMarkers)
        hide();
}

void GeoRefMarkersOverlay::saveSettings(boost::property_tree::ptree& node)
{
    node.put("type", kLayoutType);
    saveDevices(node);
}

void GeoRefMarkersOverlay::loadSettings(const boost::property_tree::ptree& node, const ViewDeviceList& devices)
{
    loadDevices(node, devices);
}

void GeoRefMarkersOverlay::on_toolButton_markerA_clicked()
{
    // The flag must be set before the refill, since onMarkersUpdated reads it from the sonar and
    // not from the button.
    if (m_device)
        m_device->setGeoRefMarkerActive(0, m_markerA->isChecked());
    onMarkersUpdated();
    if (m_device)
        emit m_device->updated();
}

void GeoRefMarkersOverlay::on_toolButton_markerB_clicked()
{
    if (m_device)
        m_device->setGeoRefMarkerActive(1, m_markerB->isChecked());
    onMarkersUpdated();
    if (m_device)
        emit m_device->updated();
}

void GeoRefMarkersOverlay::onSetUnitSystem(units::UnitSystem system)
{
    m_distanceLabel->setText(tr("Distance") + QStringLiteral("(") + units::unitSuffixFor(system, units::length) +
                             QStringLiteral(")"));
    if (m_device)
        onMarkersUpdated();
}

void GeoRefMarkersOverlay::onMarkersUpdated()
{
    const auto distance = [](double metres) {
        return QString::number(gui::AppUnits::toDisplay(units::length, metres), 'f', 2);
    };
    const auto angle = [](double degrees) { return QString::number(degrees, 'f', 2); };
    const auto show = [this](const char* name, const QString& text) { field(name)->setText(text); };
    // Stands in for the markers while no sonar is attached; its zero size makes a and b false and
    // all fields n/a.
    const std::vector<devset::GeoRefMarkerSettings> none;
    const auto& markers = m_device ? m_device->geoRefMarkers() : none;
    // The size is tested before the index, so a list with no or one marker is never read past its
    // end.
    const bool a = markers.size() > 0 && markers[0].active;
    const bool b = markers.size() > 1 && markers[1].active;
    const QString na = QStringLiteral("n/a");
    // Offsets 3 and 4 give a distance of 5 before conversion to the display unit, and a bearing of
    // 36.87 degrees.
    show("lineEdit_DistA", a ? distance(std::hypot(markers[0].offsetX, markers[0].offsetY)) : na);
    show("lineEdit_AngleA", a ? angle(bearingOf(markers[0].offsetX, markers[0].offsetY)) : na);
    show("lineEdit_DistB", b ? distance(std::hypot(markers[1].offsetX, markers[1].offsetY)) : na);
    show("lineEdit_AngleB", b ? angle(bearingOf(markers[1].offsetX, markers[1].offsetY)) : na);
    // The delta runs from A to B and is not the difference of the two rows above. With A at (10,
    // 10) and B at (10, 0), the rows show bearings 45 and 90, while dx 0 and dy -10 give a delta
    // of 10 at 180 degrees.
    const double dx = a && b ? markers[1].offsetX - markers[0].offsetX : 0.0;
    const double dy = a && b ? markers[1].offsetY - markers[0].offsetY : 0.0;
    show("lineEdit_DistDelta", a && b ? distance(std::hypot(dx, dy)) : na);
    show("lineEdit_AngleDelta", a && b ? angle(bearingOf(dx, dy)) : na);
}

} // namespace views
