// A device path typed into a serial sensor's port box opens that port: with
// the family's model, node and settings panel over the GUI client and the
// real back end, a sensor on a pseudo-terminal that no COM name maps to is
// heard once its path is typed into the panel's port box and confirmed with
// Return. The same for each family whose port box lists the COM ports. A
// family whose instrument does not talk unasked is reached the other way: a
// line rate chosen on the model is set on the typed path's terminal.
#include "gui/tests/ClientFixture.h"

#include "framework/base/DeviceCatalogue.h"
#include "devices/altimeter/model/DeviceAltimeter.h"
#include "devices/altimeter/node/DeviceAltimeterNode.h"
#include "devices/altimeter/panel/DeviceAltimeterProps.h"
#include "devices/bathy/model/DeviceBathy.h"
#include "devices/bathy/node/DeviceBathyNode.h"
#include "devices/bathy/panel/DeviceBathyProps.h"
#include "framework/base/DeviceStatus.h"
#include "devices/compass/model/DeviceCompass.h"
#include "devices/compass/node/DeviceCompassNode.h"
#include "devices/compass/panel/DeviceCompassProps.h"
#include "devices/depth/model/DeviceDepth.h"
#include "devices/depth/node/DeviceDepthNode.h"
#include "devices/depth/panel/DeviceDepthProps.h"
#include "devices/gps/model/DeviceGps.h"
#include "devices/gps/node/DeviceGpsNode.h"
#include "devices/gps/panel/DeviceGpsProps.h"
#include "devices/positioning/modem/DeviceZephalModem.h"
#include "devices/positioning/modem/DeviceZephalModemNode.h"
#include "devices/positioning/modem/ModemRecords.h"
#include "devices/positioning/panel/modem/DeviceZephalModemProps.h"
#include "devices/vehicle/model/DeviceVehicle.h"
#include "devices/vehicle/node/DeviceVehicleNode.h"
#include "devices/vehicle/panel/DeviceVehicleProps.h"

#include "framework/base/tests/SerialSensorBackEnd.h"

#include "NmeaTestLines.h"
#include "application/testsupport/TypeInto.h"
#include "support/Eventually.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedComPort.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <asm/termbits.h>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

using namespace gui;

constexpr std::int32_t kLinePort = 5;

// One family: how its model, node and panel are made, its box, and a line its sensor sends.
struct FamilyCase {
    const char* name;
    std::function<DeviceBasePtr()> model;
    std::uint32_t connectionKind;
    std::int32_t backEndType;
    std::function<gui::ClientNodePtr(DeviceBasePtr, std::uint16_t)> node;
    std::function<std::unique_ptr<QWidget>(DeviceBasePtr)> panel;
    const char* portBox;
    const char* line;   // a sentence body (the checksum is added), or none for a family reached by its line rate
    std::uint32_t familyBase = 0;
    std::function<void(DeviceBase&)> prepare = {};
    std::function<void(DeviceBase&, int)> setRate = {};
};

constexpr int kChosenRate = 19200;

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

void PrintTo(const FamilyCase& c, std::ostream* os) { *os << c.name; }

template <typename Model>
std::shared_ptr<Model> as(const DeviceBasePtr& model)
{
    return std::static_pointer_cast<Model>(model);
}

const FamilyCase kFamilies[] = {
    {"Gps", [] { return std::make_shared<DeviceGps>(DeviceCatalogue().findType(34)); }, 0, 25,
     [](auto model, std::uint16_t node) { return std::make_shared<DeviceGpsNode>(as<DeviceGps>(model), node); },
     [](auto model) { return std::make_unique<gpspanel::DeviceGpsProps>(as<DeviceGps>(model), nullptr); }, "comboBox_ConnPort",
     "GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"},
    {"Depth", [] { return std::make_shared<DeviceDepth>(DeviceCatalogue().findType(DeviceDepth::kTypeId)); },
     DeviceDepthNode::kConnectionKind, DeviceDepthNode::kStatusCode,
     [](auto model, std::uint16_t node) { return std::make_shared<DeviceDepthNode>(as<DeviceDepth>(model), node); },
     [](auto model) { return std::make_unique<DeviceDepthProps>(as<DeviceDepth>(model), nullptr); },
     "comboBox_ConnPort", "SDDBS,40.4,f,12.3,M,6.7,F"},
    {"Compass", [] { return std::make_shared<DeviceCompass>(DeviceCatalogue().findType(33)); }, 1, 17,
     [](auto model, std::uint16_t node) { return std::make_shared<DeviceCompassNode>(as<DeviceCompass>(model), node); },
     [](auto model) { return std::make_unique<DeviceCompassProps>(as<DeviceCompass>(model), nullptr); },
     "comboBox_ConnPort", "HCHDT,271.5,T"},
    // Its box reports a choice when activated, not on every index change.
    {"Altimeter", [] { return std::make_shared<DeviceAltimeter>(DeviceCatalogue().findType(DeviceAltimeter::kTypeId)); },
     3, 15,
     [](auto model, std::uint16_t node) {
         return std::make_shared<DeviceAltimeterNode>(as<DeviceAltimeter>(model), node);
     },
     [](auto model) { return std::make_unique<DeviceAltimeterProps>(as<DeviceAltimeter>(model), nullptr); },
     "comboBox_ConnPort", "SDDBT,,f,7.5,M,,F"},
    {"Modem",
     [] {
         auto modem = std::make_shared<DeviceZephalModem>(DeviceCatalogue().findType(22));
         modem->setDeviceID(positioning::kModemNode);
         return modem;
     },
     2, DeviceZephalModemNode::kBackEndModemType,
     [](auto model, std::uint16_t node) {
         return std::make_shared<DeviceZephalModemNode>(as<DeviceZephalModem>(model), node);
     },
     [](auto model) { return std::make_unique<DeviceZephalModemProps>(as<DeviceZephalModem>(model), nullptr); },
     "comboBox_Port", nullptr, positioning::kModemNode, {},
     [](DeviceBase& model, int rate) { static_cast<DeviceZephalModem&>(model).onSetBaudRateConfig(rate); }},
    // Its serial port box is shown for a sensor on a serial line.
    {"Bathy", [] { return std::make_shared<DeviceBathy>(DeviceCatalogue().findType(DeviceBathy::kTypeId)); },
     DeviceBathyNode::kConnectionKind, DeviceBathyNode::kBackEndDeviceType,
     [](auto model, std::uint16_t node) { return std::make_shared<DeviceBathyNode>(as<DeviceBathy>(model), node); },
     [](auto model) { return std::make_unique<bathy::DeviceBathyProps>(model, nullptr); }, "comboBox_SerPort", nullptr, 40,
     [](DeviceBase& model) { static_cast<DeviceBathy&>(model).onSetConnectionPort(DeviceBathy::Serial); },
     [](DeviceBase& model, int rate) {
         static_cast<DeviceBathy&>(model).onSetBaudRate(rate, static_cast<uint>(model.getDeviceID()));
     }},
    // The vehicle with a data line of its own.
    {"Vehicle", [] { return std::make_shared<DeviceVehicle>(DeviceCatalogue().findType(DeviceVehicle::kTypeVlbv)); },
     DeviceVehicleNode::kConnectionKind, DeviceVehicleNode::kStatusCode,
     [](auto model, std::uint16_t node) { return std::make_shared<DeviceVehicleNode>(model, node); },
     [](auto model) { return std::make_unique<DeviceVehicleProps>(as<DeviceVehicle>(model), nullptr); },
     "comboBox_ConnPort", nullptr, 0, {},
     [](DeviceBase& model, int rate) { static_cast<DeviceVehicle&>(model).onSetBaudRate(rate); }},
};

class TypedPortPath : public guitest::ClientFixture, public ::testing::WithParamInterface<FamilyCase> {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        const FamilyCase& c = GetParam();
        const std::string portName = devicestest::offerSerialSensorPort(kLinePort);
        model = c.model();
        model->onPortsUpdated({QString::fromStdString(portName)});
        const std::uint16_t backEndNode =
            devicestest::openSerialSensor(c.connectionKind, portName, model->getDeviceID(), c.backEndType, c.familyBase);
        ASSERT_NE(backEndNode, console::kNoNode);
        node = c.node(model, backEndNode);
        addNode(backEndNode, node);
        if (c.prepare)
            c.prepare(*model);
    }
    void TearDown() override
    {
        panel.reset();
        if (node)
            removeNode(node);
        ClientFixture::TearDown();
    }
    template <typename Condition>
    bool arrives(Condition condition)
    {
        return testsupport::eventually([&] {
            QCoreApplication::processEvents();
            return condition();
        });
    }

    testsupport::PseudoTerminal listed;
    testsupport::ScopedComPort comPort{kLinePort, listed.slavePath()};
    DeviceBasePtr model;
    gui::ClientNodePtr node;
    std::unique_ptr<QWidget> panel;
};

TEST_P(TypedPortPath, ASensorOnATypedPathIsHeardThroughTheBackEnd)
{
    const FamilyCase& c = GetParam();
    testsupport::PseudoTerminal unmapped;
    const QString path = QString::fromStdString(unmapped.slavePath());
    // The back end's worker moves a device to its new port, as in the program.
    auto& backEnd = console::DeviceController::instance();
    backEnd.setState(console::runstate::Standard);
    struct StopWorker {
        ~StopWorker() { console::DeviceController::instance().setState(console::runstate::Stop); }
    } stopWorker;

    panel = c.panel(model);
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    auto* box = panel->findChild<QComboBox*>(QLatin1String(c.portBox));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isEditable()) << "the box takes a typed path";
    const QString listedName = QStringLiteral("COM%1").arg(kLinePort);
    ASSERT_GE(box->findText(listedName), 0);

    // Text that is no path is refused; a path confirmed with Return is chosen.
    ASSERT_TRUE(apptest::typePortPath(box, path));

    // Heard once the back end has moved the device there (a line sent before
    // is lost, as on a real line); the listed port's sensor stays unheard.
    // A rate chosen before the move may be set on the old port: it is chosen
    // again until the typed path's terminal shows it.
    int polls = 0;
    if (c.line) {
        const auto bytes = echowrighttest::bytesOf(echowrighttest::sentence(c.line));
        ASSERT_TRUE(arrives([&] {
            if (polls++ % 25 == 0)
                unmapped.writeToSlave(bytes);
            return model->getStatus().isAlive();
        }));
    } else {
        ASSERT_NE(lineSpeed(unmapped.slavePath()), static_cast<unsigned>(kChosenRate));
        ASSERT_TRUE(arrives([&] {
            if (polls++ % 25 == 0)
                c.setRate(*model, kChosenRate);
            return lineSpeed(unmapped.slavePath()) == static_cast<unsigned>(kChosenRate);
        })) << lineSpeed(unmapped.slavePath());
    }

    // A refreshed port list keeps the typed path chosen.
    model->onPortsUpdated({listedName, QStringLiteral("COM3")});
    QApplication::processEvents();
    EXPECT_EQ(box->currentText(), path);
    EXPECT_GE(box->findText(path), 0);
}

INSTANTIATE_TEST_SUITE_P(Families, TypedPortPath, ::testing::ValuesIn(kFamilies),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
