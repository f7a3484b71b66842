// The camera's compass overlay fed by a real sensor: the attitude sensor
// simulator on a pseudo-terminal, behind the real back end's compass device,
// whose node takes the camera's node as a client, as the program wires it.
#include "devices/compass/tests/CompassPathFixture.h"

#include "framework/base/DeviceTypeIds.h"
#include "devices/camera/model/DeviceCamera.h"
#include "devices/camera/node/DeviceCameraNode.h"
#include "devices/camera/views/CameraCapture.h"
#include "devices/camera/views/DeviceCameraWidget.h"
#include "framework/controller/tests/ShellWiring.h"
#include "mainwindow/startup/MetaTypes.h"

#include "AhrsSim.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGraphicsTextItem>
#include <QTest>

#include <memory>

using namespace gui;
using devicestest::processUntil;

namespace {

QStringList overlayTexts(views::DeviceCameraWidget& view)
{
    QStringList texts;
    if (const QGraphicsItem* overlay = view.overlay())
        for (QGraphicsItem* item : overlay->childItems())
            if (auto* text = qgraphicsitem_cast<QGraphicsTextItem*>(item))
                texts << text->toPlainText();
    return texts;
}

class CameraCompassFromSensor : public compasstest::CompassPath {
protected:
    void SetUp() override
    {
        CompassPath::SetUp();
        app::registerMetaTypes();
        sensor = std::make_unique<ahrssim::AhrsSim>(line.masterFd());
        addNode(backEndNode, node);
        camera = std::make_shared<DeviceCamera>(DeviceCatalogue().findType(TypeCamera));
        camera->onSetVideoInputDevice(QStringLiteral("Test Pattern"));
        camera->onSetHeadingSource("Compass");
        const auto nodeId = static_cast<rdx::UInt16>(DeviceCameraNode::kFirstCameraNode + camera->getDeviceID());
        cameraNode = std::make_shared<DeviceCameraNode>(camera, nodeId);
        addNode(nodeId, cameraNode);
    }
    void TearDown() override
    {
        sensor.reset();
        if (cameraNode)
            removeNode(cameraNode);
        CompassPath::TearDown();
    }

    std::unique_ptr<ahrssim::AhrsSim> sensor;
    std::shared_ptr<DeviceCamera> camera;
    std::shared_ptr<DeviceCameraNode> cameraNode;
};

TEST_F(CameraCompassFromSensor, TheSensorsHeadingsTurnTheTapeOverTheLivePicture)
{
    views::DeviceCameraWidget view(nullptr, gui::CameraCapture::testPatternOpener("smpte"));
    view.resize(640, 480);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.addDevice(camera);
    ASSERT_TRUE(processUntil([&] { return view.showingImage(); }));
    camera->onCompassOverlayChange(true);

    // The camera's node joins the compass's node in the back end, as the camera does for listed sensors.
    camera->onSetAttachToNode(backEndNode);
    onConsole([] {});

    for (const double heading : {123.4, 271.5}) {
        const QString readout = QString::number(heading, 'f', 1) + QChar(0x00B0);
        // A sentence written before the node joined would be lost, so the sensor repeats until one shows.
        ASSERT_TRUE(processUntil([&] {
            sensor->sendHeading(ahrssim::Sentence::Hdt, heading);
            return processUntil([&] { return overlayTexts(view).contains(readout); }, std::chrono::seconds(1));
        })) << heading << " never showed; the overlay shows " << overlayTexts(view).join(' ').toStdString();
    }
    QDir().mkpath(QStringLiteral(HALVORN_SCREENSHOT_DIR));
    EXPECT_TRUE(view.grab().save(QStringLiteral(HALVORN_SCREENSHOT_DIR "/camera-compass-from-sensor.png")));
}

} // namespace
