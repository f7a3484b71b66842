// A vehicle over the GUI client and the real back end. A GPS receiver and a
// compass are played on pseudo-terminals by the test; the user picks the GPS
// in the vehicle panel's Configuration tab with the mouse (a vLBV's heading
// source is not the panel's to pick; it is set as a project sets it), and the vehicle's
// position and heading follow the lines they send. The vehicle's own open
// request goes through the back end, which opens the vehicle's pseudo-
// terminal at the baud rate the user picked: read back at the terminal.
#include "gui/tests/ClientFixture.h"

#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceStatus.h"
#include "devices/compass/model/DeviceCompass.h"
#include "devices/compass/node/DeviceCompassNode.h"
#include "devices/gps/model/DeviceGps.h"
#include "devices/gps/node/DeviceGpsNode.h"
#include "devices/vehicle/model/DeviceVehicle.h"
#include "devices/vehicle/node/DeviceVehicleNode.h"
#include "devices/vehicle/panel/DeviceVehicleProps.h"
#include "devices/vehicle/render/DeviceVehicleRenderer.h"
#include "devices/vehicle/views/DeviceVehicleWidget.h"
#include "opengl/widget/GLWidget.h"
#include "opengl/widget/RefreshTick.h"

#include "framework/base/tests/SerialSensorBackEnd.h"

#include "NmeaTestLines.h"
#include "support/Eventually.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedEnv.h"

#include "application/shell/MainWindowAccess.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "application/testsupport/ComboClicks.h"

#include <gtest/gtest.h>

#include <asm/termbits.h>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace gui;
using echowrighttest::bytesOf;
using echowrighttest::sentence;

namespace {

// The program's three serial lines, named in its own port table.
constexpr std::int32_t kVehiclePort = 11;
constexpr std::int32_t kGpsPort = 12;
constexpr std::int32_t kCompassPort = 13;
constexpr std::uint32_t kNmeaConnectionKind = 0;
constexpr std::int32_t kNmeaDeviceType = 25;
constexpr std::uint32_t kCompassConnectionKind = 1;
constexpr std::int32_t kCompassDeviceType = 17;

// The output speed the terminal's line is set to, as its own side sees it.
unsigned lineSpeed(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    termios2 tio {};
    const int result = ::ioctl(fd, TCGETS2, &tio);
    ::close(fd);
    return result == 0 ? tio.c_ospeed : 0;
}

QString artefacts() { return QStringLiteral(HALVORN_TEST_ARTEFACTS "/vehicle"); }

// The port table the serial layer reads once per process: each port is a
// fixed link, pointed at a test's own terminal while the test runs.
const testsupport::TempDir& portTable()
{
    static const std::unique_ptr<testsupport::TempDir> dir = [] {
        auto d = std::make_unique<testsupport::TempDir>();
        std::ofstream map(d->file("comports.conf"));
        for (const std::int32_t port : {kVehiclePort, kGpsPort, kCompassPort})
            map << "COM" << port << "=" << d->file("line" + std::to_string(port)) << "\n";
        return d;
    }();
    return *dir;
}

class PortLink {
public:
    PortLink(std::int32_t port, const std::string& target) : m_link(portTable().file("line" + std::to_string(port)))
    {
        ::unlink(m_link.c_str());
        if (::symlink(target.c_str(), m_link.c_str()) != 0)
            throw std::runtime_error("cannot link " + m_link);
    }
    ~PortLink() { ::unlink(m_link.c_str()); }
    PortLink(const PortLink&) = delete;
    PortLink& operator=(const PortLink&) = delete;

private:
    std::string m_link;
};

// Gives the back end the generic sensor family and the three ports.
void offerPorts()
{
    console::DeviceFactories factories;
    console::installGenericSensorDevice(factories);
    auto& backEnd = console::DeviceController::instance();
    backEnd.setFactories(factories);
    std::vector<rdx::CommPortEntry> ports;
    for (const std::int32_t number : {kVehiclePort, kGpsPort, kCompassPort}) {
        rdx::CommPortEntry port;
        port.name = "COM" + std::to_string(number);
        port.portNumber = number;
        ports.push_back(port);
    }
    backEnd.handleLumoraStatus(0, ports);
}

std::string comName(std::int32_t port) { return "COM" + std::to_string(port); }

class VehiclePath : public guitest::ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        QDir().mkpath(artefacts());
        // A combo list ignores a release within the double-click time of its opening click;
        // the test's clicks follow each other at once.
        doubleClickInterval = QApplication::doubleClickInterval();
        QApplication::setDoubleClickInterval(0);
        offerPorts();
        vehiclePortName = comName(kVehiclePort);
        const DeviceCatalogue catalogue;

        gps = std::make_shared<DeviceGps>(catalogue.findType(34));
        gps->setLabel("GPS - Ship");
        gpsNode = bind(gps, kNmeaConnectionKind, comName(kGpsPort), kNmeaDeviceType,
                       [this](std::uint16_t id) { return std::make_shared<DeviceGpsNode>(gps, id); });
        compass = std::make_shared<DeviceCompass>(catalogue.findType(33));
        compass->setLabel("Compass - Bow");
        compass->onSetConnectionPort(comName(kCompassPort));
        compassNode = bind(compass, kCompassConnectionKind, comName(kCompassPort), kCompassDeviceType,
                           [this](std::uint16_t id) { return std::make_shared<DeviceCompassNode>(compass, id); });
        ASSERT_TRUE(gpsNode && compassNode);
        compass->onSetHeadingMessageType(Processor::HeadingMsgNmeaHdt);
        gps->onSetNMEAPosMessage(Processor::GpsPosGga);

        VehicleSurroundings surroundings;
        surroundings.listedDevices = [this] {
            return std::vector<VehicleSurroundings::ListedDevice>{{gps, gpsNode->nodeID()},
                                                                  {compass, compassNode->nodeID()}};
        };
        vehicle = std::make_shared<DeviceVehicle>(catalogue.findType(DeviceVehicle::kTypeVlbv), surroundings);
        vehicle->onSetConnectionPort(vehiclePortName);
        vehicle->onPortsUpdated({QString::fromStdString(vehiclePortName)});
    }
    void TearDown() override
    {
        for (const ClientNodePtr& node : {vehicleNode, gpsNode, compassNode})
            if (node)
                removeNode(node);
        ClientFixture::TearDown();
        QApplication::setDoubleClickInterval(doubleClickInterval);
    }

    template <typename MakeNode>
    ClientNodePtr bind(const DeviceBasePtr& device, std::uint32_t kind, const std::string& port, std::int32_t type,
                       MakeNode make)
    {
        const std::uint16_t id = devicestest::openSerialSensor(kind, port, device->getDeviceID(), type);
        if (id == console::kNoNode)
            return {};
        ClientNodePtr node = make(id);
        addNode(id, node);
        return node;
    }

    template <typename Condition>
    bool arrives(Condition condition)
    {
        return testsupport::eventually([&] {
            QCoreApplication::processEvents();
            return condition();
        });
    }

    // Opens the list with a click and clicks the entry, as a user does.
    void pick(QComboBox* combo, const QString& text)
    {
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        ASSERT_TRUE(apptest::pickFromList(combo, index)) << text.toStdString() << ", shown " << combo->currentIndex();
    }

    static void showTab(QTabWidget* tabs, int index)
    {
        QTabBar* bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        ASSERT_EQ(tabs->currentIndex(), index);
    }

    int doubleClickInterval = 400;
    testsupport::PseudoTerminal gpsLine;
    testsupport::PseudoTerminal compassLine;
    testsupport::PseudoTerminal vehicleLine;
    testsupport::ScopedEnv portMap{"HALVORN_COMPORT_MAP", portTable().file("comports.conf")};
    PortLink vehicleLink{kVehiclePort, vehicleLine.slavePath()};
    PortLink gpsLink{kGpsPort, gpsLine.slavePath()};
    PortLink compassLink{kCompassPort, compassLine.slavePath()};
    std::string vehiclePortName;
    std::shared_ptr<DeviceGps> gps;
    std::shared_ptr<DeviceCompass> compass;
    std::shared_ptr<DeviceVehicle> vehicle;
    ClientNodePtr gpsNode;
    ClientNodePtr compassNode;
    ClientNodePtr vehicleNode;
};

TEST_F(VehiclePath, TheUserPicksAGpsAndACompassAndTheVehicleFollowsTheirLines)
{
    // The user's picks come before the vehicle has a node of its own: they wait in the vehicle.
    vehicle->onSetGPSSource("None");
    vehicle->onSetHeadingSource("None");
    DeviceVehicleProps panel(vehicle);
    panel.resize(480, 560);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    auto* tabs = panel.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    ASSERT_NE(tabs, nullptr);

    pick(panel.findChild<QComboBox*>(QStringLiteral("comboBox_ConnBaudRate")), QStringLiteral("19200"));
    showTab(tabs, 1);
    pick(panel.findChild<QComboBox*>(QStringLiteral("comboBox_GPSSel")), QStringLiteral("GPS - Ship"));
    // A vLBV's panel offers no heading source of its own; the heading source comes with the project.
    auto* heading = panel.findChild<QComboBox*>(QStringLiteral("comboBox_HeadingSel"));
    ASSERT_NE(heading, nullptr);
    EXPECT_FALSE(heading->isEnabled());
    vehicle->onSetHeadingSource("Bow");
    EXPECT_EQ(vehicle->settings().gpsSource, "Ship");
    EXPECT_EQ(vehicle->settings().headingSource, "Bow");
    EXPECT_EQ(vehicle->settings().baudRate, 19200);
    panel.grab().save(artefacts() + "/configuration.png");

    // Bound, the vehicle opens its own port through the back end and attaches to its sources' nodes.
    vehicleNode = std::make_shared<DeviceVehicleNode>(vehicle, 255);
    addNode(255, vehicleNode);
    ASSERT_TRUE(arrives([&] { return vehicleNode->nodeID() != 255; }));
    EXPECT_TRUE(arrives([&] { return lineSpeed(vehicleLine.slavePath()) == 19200u; }))
        << lineSpeed(vehicleLine.slavePath());
    vehicle->onNodeAdded();
    onConsole([] {});

    // The receiver's first fix wakes its device, which then takes GGA fixes under the receiver's name.
    gpsLine.writeToSlave(bytesOf(sentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W")));
    ASSERT_TRUE(arrives([&] { return gps->getStatus().isAlive(); }));
    onConsole([] {});

    gpsLine.writeToSlave(bytesOf(sentence("GPGGA,123521,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,")));
    compassLine.writeToSlave(bytesOf(sentence("HEHDT,271.5,T")));
    ASSERT_TRUE(arrives([&] { return vehicle->heading() == 271.5f; })) << vehicle->heading();
    ASSERT_TRUE(arrives([&] { return std::abs(vehicle->position().position().latitude() - (48 + 7.038 / 60)) < 1e-9; }))
        << vehicle->position().position().latitude();
    EXPECT_NEAR(vehicle->position().position().longitude(), 11 + 31.0 / 60, 1e-9);

    // The next lines move it on.
    compassLine.writeToSlave(bytesOf(sentence("HEHDT,12.25,T")));
    gpsLine.writeToSlave(bytesOf(sentence("GPGGA,123522,3352.100,S,15112.600,E,1,08,0.9,545.4,M,46.9,M,,")));
    ASSERT_TRUE(arrives([&] { return vehicle->heading() == 12.25f; }));
    ASSERT_TRUE(arrives([&] { return std::abs(vehicle->position().position().latitude() + (33 + 52.1 / 60)) < 1e-9; }))
        << vehicle->position().position().latitude();
    EXPECT_NEAR(vehicle->position().position().longitude(), 151 + 12.6 / 60, 1e-9);
    showTab(tabs, 0);
    QApplication::processEvents();
    panel.grab().save(artefacts() + "/general.png");
}

// Where a scene point lands in the view's frame through its current camera.
QPoint projected(::vehicle::DeviceVehicleWidget& view, const QVector3D& p)
{
    QMatrix4x4 v;
    QMatrix4x4 proj;
    const QSize size = view.glWidget()->size() * view.glWidget()->devicePixelRatioF();
    view.renderer()->currentCamera()->getMatrices(v, proj, size);
    const QVector3D ndc = (proj * v * QVector4D(p, 1.0f)).toVector3DAffine();
    return QPoint(int((ndc.x() + 1.0f) / 2.0f * size.width()), int((1.0f - ndc.y()) / 2.0f * size.height()));
}

bool greenNear(const QImage& image, QPoint at)
{
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            const QColor c = image.rect().contains(p) ? QColor(image.pixel(p)) : QColor();
            if (c.isValid() && c.green() > 150 && c.red() < 110 && c.blue() < 110)
                return true;
        }
    return false;
}

TEST_F(VehiclePath, TheThreeDViewTurnsTheVehicleWithTheCompassAndShowsTheGpsPosition)
{
    vehicle->onSetGPSSource("Ship");
    vehicle->onSetHeadingSource("Bow");
    vehicleNode = std::make_shared<DeviceVehicleNode>(vehicle, 255);
    addNode(255, vehicleNode);
    ASSERT_TRUE(arrives([&] { return vehicleNode->nodeID() != 255; }));
    vehicle->onNodeAdded();
    onConsole([] {});

    opengl::RefreshTick tick;
    qint64 now = 5000;
    ::vehicle::DeviceVehicleWidget view(nullptr, &tick, [&now] { return now; });
    view.addDevice(vehicle);
    view.resize(480, 360);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QSignalSpy info(&view, &views::ViewWidget::propertyChanged);
    const auto frame = [&] {
        now += 16;
        return view.glWidget()->grabFramebuffer();
    };
    frame();
    // Beyond the box's side while it points north; on its long top edge once it points east or west.
    const QVector3D side(0.25f, 0.195f, -0.195f);
    EXPECT_FALSE(greenNear(frame(), projected(view, side)));

    gpsLine.writeToSlave(bytesOf(sentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W")));
    ASSERT_TRUE(arrives([&] { return gps->getStatus().isAlive(); }));
    onConsole([] {});
    gpsLine.writeToSlave(bytesOf(sentence("GPGGA,123521,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,")));
    compassLine.writeToSlave(bytesOf(sentence("HEHDT,90.0,T")));
    ASSERT_TRUE(arrives([&] { return vehicle->heading() == 90.0f; })) << vehicle->heading();
    ASSERT_TRUE(arrives([&] { return std::abs(vehicle->position().position().latitude() - (48 + 7.038 / 60)) < 1e-9; }));
    const QImage turned = frame();
    turned.save(artefacts() + "/view-heading-90.png");
    EXPECT_TRUE(greenNear(turned, projected(view, side)));

    emit vehicle->updated();
    ASSERT_GE(info.count(), 1);
    const QStringList texts = info.last().at(1).toStringList();
    ASSERT_EQ(texts.size(), 2);
    QString latitude;
    QString longitude;
    app::formatLatLong(latitude, longitude, vehicle->getScenePosition().position());
    EXPECT_EQ(texts[0], "Vehicle @ " + latitude);
    EXPECT_EQ(texts[1], longitude);
}

} // namespace
