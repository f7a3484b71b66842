// The second-generation altimeter's waterfall fed by the simulated unit: its
// scans of 1024 bins come over a pseudo-terminal, the real back end and its
// processing, the GUI client and the model into the view in its window,
// which draws each column at a point per pixel row of its plot and still
// shows the unit's echo at the seabed's range.
#include "gui/tests/ClientFixture.h"

#include "devices/altimeter/model/DeviceAltimeter.h"
#include "devices/altimeter/node/DeviceAltimeterNode.h"
#include "devices/altimeter/render/DeviceAltiRenderer.h"
#include "devices/altimeter/views/DeviceAltimeterWidget.h"
#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceStatus.h"
#include "opengl/widget/GLWidget.h"

#include "framework/base/tests/SerialSensorBackEnd.h"

#include "AltimeterSim.h"
#include "support/Eventually.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedComPort.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace gui;

namespace {

// The same number is offered to the back end in SetUp and given to ScopedComPort with the
// pseudo-terminal's path. Both must use this constant, or the back end would open a port the
// simulated unit is not on.
constexpr std::int32_t kWaterfallLinePort = 8;
constexpr std::uint32_t kWaterfallConnectionKind = 9;
constexpr std::int32_t kWaterfallDeviceType = 45;
constexpr double kSeabedM = 12.345;

// The largest difference in a single channel, so a change of hue counts as much as one of
// brightness: (10, 10, 10) against (10, 60, 20) gives 50.
int distance(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

class AltimeterWaterfallPath : public guitest::ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        const std::string portName = devicestest::offerSerialSensorPort(kWaterfallLinePort);
        altimeter = std::make_shared<DeviceAltimeter>(DeviceCatalogue().findType(DeviceAltimeter::kMk2TypeId));
        altimeter->setLabel("Altimeter MKII - Skid");
        altimeter->onSetConnectionPort(portName);
        altimeter->getStatus().onSetEnabled(true);
        backEndNode = devicestest::openSerialSensor(kWaterfallConnectionKind, portName, altimeter->getDeviceID(),
                                                    kWaterfallDeviceType);
        // A failed assertion leaves SetUp before the node is made, which is why TearDown asks for
        // it.
        ASSERT_NE(backEndNode, console::kNoNode);
        node = std::make_shared<DeviceAltimeterNode>(altimeter, backEndNode);
    }
    void TearDown() override
    {
        // The view goes before the node and the altimeter it shows. The QPointer is null if the
        // test never made a view, and deleting null does nothing.
        delete view;
        if (node)
            removeNode(node);
        ClientFixture::TearDown();
    }
    template <typename Condition>
    bool arrives(Condition condition)
    {
        // Events are processed before each look at the condition: what is queued for this thread
        // would otherwise not be delivered while the test waits.
        return testsupport::eventually([&] {
            QCoreApplication::processEvents();
            return condition();
        });
    }

    // Declared ahead of the port and the unit, which take its path and descriptor when they are
    // constructed. Members are destroyed in reverse, so the line also outlives both.
    testsupport::PseudoTerminal line;
    testsupport::ScopedComPort comPort{kWaterfallLinePort, line.slavePath()};
    altimetersim::AltimeterSim unit{line.masterFd(), {{0, kSeabedM}, {1000, kSeabedM}}};
    std::shared_ptr<DeviceAltimeter> altimeter;
    std::shared_ptr<DeviceAltimeterNode> node;
    std::uint16_t backEndNode = 0;
    QPointer<DeviceAltimeterWidget> view;
};

TEST_F(AltimeterWaterfallPath, TheUnitsFullScansAreDrawnAtAPointPerPlotRowWithTheEchoAtTheSeabed)
{
    view = new DeviceAltimeterWidget;
    view->addDevice(altimeter);
    // A plot 400 rows high, the height the model already takes its bin count for.
    view->resize(900, 446);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view, 10000));
    emit altimeter->setViewAltiLine(false);   // only the echo at the seabed's range

    addNode(backEndNode, node);
    // The configuration edited below starts as a copy of the model's, so it has to have arrived
    // first; only the scan switch and the bin count are then changed.
    ASSERT_TRUE(arrives([&] { return altimeter->configReceived(); }));
    Processor::AltimeterConfig full = altimeter->configuration();
    full.mk2.scanDataEnabled = true;
    full.mk2.binCount = 1024;
    altimeter->onAltimeterCfgUpdated(full);
    // Asked of the simulated unit and not of the model, so this passes only once the command has
    // crossed the whole path down to the line.
    ASSERT_TRUE(arrives([&] { return unit.setting("bins") == "1024" && unit.setting("scan") == "1"; }));
    const opengl::DeviceAltiRenderer* renderer = view->renderer();
    ASSERT_NE(renderer, nullptr);
    ASSERT_TRUE(arrives([&] {
        const auto& history = renderer->data().mk2();
        // The count is tested first, so the third newest record is looked up only when there is
        // one.
        return history.count() >= 3 && history.back(0).sampleCount == 1024 && history.back(2).sampleCount == 1024;
    }));

    const QImage image = view->glWidget()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS "/altimeter"));
    image.save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/altimeter/mk2-unit-full-scans.png"));
    const QRect plot = renderer->plotRect();
    // The rows computed below and the bound on points rest on this height: at most 401 points for
    // 400 rows, against 1024 bins.
    ASSERT_EQ(plot.height(), 400);
    const auto& newest = renderer->data().mk2().back(0);
    ASSERT_EQ(newest.endMm - newest.startMm, renderer->rangeMm()) << "the unit's window is the view's range";
    const std::int32_t latest = renderer->data().latestSequence();
    const int points = renderer->waterfall().pointsOf(latest);
    EXPECT_GT(points, 0);
    EXPECT_LE(points, plot.height() + 1) << "a point per row boundary, not per bin";

    // The newest column in the grabbed picture (y down): the echo's rows against 20 m above it.
    const int x = plot.x() + plot.width() - renderer->traceWidth() / 2 - 1;
    // The plot's rectangle counts rows from the bottom and the image from the top, hence the
    // reversal. The start of the scan's window falls at the plot's top edge, and a share of 0.25
    // lies 100 of the 400 rows below it.
    auto rowOf = [&](double metres) {
        const double share = (metres * 1000.0 - newest.startMm) / (newest.endMm - newest.startMm);
        return image.height() - 1 - (plot.y() + plot.height() - static_cast<int>(share * plot.height()));
    };
    const QColor water(image.pixel(x, rowOf(kSeabedM + 20.0)));
    int echo = 0;
    // The strongest of seven rows counts, since rowOf cuts to a whole row and the echo may be
    // drawn a row or so beside it.
    for (int dy = -3; dy <= 3; ++dy)
        echo = std::max(echo, distance(QColor(image.pixel(x, rowOf(kSeabedM) + dy)), water));
    EXPECT_GT(echo, 40) << "the seabed's echo in the newest column";
}

} // namespace
