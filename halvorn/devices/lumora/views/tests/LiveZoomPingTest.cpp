// A live imaging sonar's zoom ping drawn in its acoustic zoom view, in a
// private network namespace under an X server: the zoom view narrows the
// sector, the simulated sonar answers with a ping that carries a zoom image
// beside its main image, and the back end, the node and the model bring the
// zoom image to the zoom view, where it is read back from the screen.

#include "devices/lumora/node/tests/LumoraSimulatorFixture.h"

#include "LumoraComms/LumoraComms.h"

#include "devices/lumora/views/widgets/LumoraAcousticZoomWidget.h"

#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/model/DeviceLumoraImageFlow.h"
#include "gui/RunState.h"
#include "devices/lumora/render/LumoraFrame.h"
#include "opengl/sonar/SonarGLWidget.h"
#include "opengl/widget/tests/ViewTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace views {
namespace test {
namespace {

using devicestest::processUntil;

constexpr std::uint16_t kSonarId = 0x0216;
constexpr int kZoomEnabled = 13;
// The beam count of the simulated sonar's type (code 30): every line it
// sends holds one sample per beam, as the back end places line k at k x its
// length.
constexpr std::uint16_t kBeams = 512;
constexpr std::uint16_t kZoomFirstBeam = 128;
constexpr std::uint16_t kZoomLastBeam = 383;
constexpr std::uint8_t kMainLevel = 40;
constexpr std::uint8_t kZoomLevel = 200;
// The sonar's zoom message and its switch, bit 0 of the word at 8.
constexpr std::uint8_t kZoomMessage = 0xC9;
constexpr std::size_t kZoomMessageSize = 28;
constexpr std::size_t kRowWordOffset = 8;

class LiveZoomPing : public lumoratest::LumoraSimulatorFixture {
protected:
    LiveZoomPing() : LumoraSimulatorFixture(kSonarId) {}

    void SetUp() override
    {
        LumoraSimulatorFixture::SetUp();
        // Only what the program registers: the fixture's own registration is undone.
        gui::clearDeviceFamilies();
        gui::registerFrameworkFamilies();
    }

    // A ping as the sonar makes it with the last configuration it received.
    sonarsim::PingScript mainPing(std::uint8_t id) const
    {
        sonarsim::PingScript script;
        script.beamCount = kBeams;
        const std::vector<sonarsim::PingConfig> configs = simulator.pingConfigs(kSonarId);
        if (!configs.empty())
            script = sonarsim::applyPingConfig(script, configs.back());
        script.transducerBit = false;
        script.pingId = id;
        script.samples = sonarsim::samplepattern::constant(kMainLevel);
        return script;
    }

    // The zoom image of ping `id`, one level: the middle half of the beams
    // over zoom lines first .. end.
    sonarsim::PingScript zoomPing(std::uint8_t id, std::uint16_t firstLine, std::uint16_t endLine) const
    {
        sonarsim::PingScript script = mainPing(id);
        script.stream = sonarsim::PingStream::Zoom;
        script.firstLine = firstLine;
        script.endLine = endLine;
        script.zoomWord24 = kZoomFirstBeam | (std::uint32_t(kZoomLastBeam) << 16);
        script.samples = sonarsim::samplepattern::constant(kZoomLevel);
        return script;
    }
};

// Pixels of the view within 3 of the grey `level`.
int pixelsAt(const QImage& shot, int level)
{
    int count = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c(shot.pixel(x, y));
            count += std::abs(c.red() - level) <= 3 && std::abs(c.green() - level) <= 3 &&
                     std::abs(c.blue() - level) <= 3;
        }
    return count;
}

TEST_F(LiveZoomPing, TheZoomImageOfAPingIsDrawnInTheZoomView)
{
    simulator.start();
    client->setRunMode(gui::runstate::Standard);
    const gui::DeviceBasePtr device = waitForSonarDevice();
    ASSERT_NE(device, nullptr);
    auto* model = dynamic_cast<gui::DeviceLumora*>(device.get());
    ASSERT_NE(model, nullptr);
    model->changePalette(QStringLiteral("Grey Scale"));
    // The sonar's status has come through: the back end knows it and takes its configuration.
    ASSERT_TRUE(processUntil([&] { return model->getStatus().isAlive(); }));
    model->getStatus().setTransmitting(true);
    ASSERT_TRUE(processUntil([&] { return !simulator.pingConfigs(kSonarId).empty(); }));
    model->onSetProperty(kZoomEnabled, true);

    widgets::LumoraAcousticZoomWidget zoom;
    zoom.resize(420, 340);
    zoom.addDevice(device);
    ASSERT_TRUE(opengl::test::showAndWait(zoom));
    opengl::SonarGLWidget& gl = *zoom.glWidget();

    // The view's camera chooses the sector; the sonar learns it.
    LmrAcousticZoomConfig sent {};
    QObject::connect(model, &gui::DeviceLumora::acousticZoomChanged,
                     [&sent](LmrAcousticZoomConfig record) { sent = record; });
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (sent.zoomOn == 0)
                QTest::mouseClick(zoom.zoomInButton(), Qt::LeftButton);
            return sent.zoomOn != 0;
        },
        20000));
    const auto zoomOnReached = [&](const sonarsim::ReceivedMessage& m) {
        return m.type() == kZoomMessage && m.deviceId() == kSonarId && m.bytes.size() >= kZoomMessageSize &&
               (sonarsim::getU16(m.bytes.data(), m.bytes.size(), kRowWordOffset) & 1) != 0;
    };
    ASSERT_TRUE(processUntil([&] { return !simulator.received(zoomOnReached).empty(); }))
        << "the zoom never reached the sonar";
    // The back end attaches a zoom image only while the sonar library holds the zoom on.
    const auto libraryZoomOn = [] {
        LmrAcousticZoomConfig held {};
        LMRX_GetAcousticZoomConfig(kSonarId, &held);
        return held.zoomOn != 0;
    };
    ASSERT_TRUE(processUntil(libraryZoomOn));

    const auto grab = [&](int level, int atLeast) {
        QImage shot;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                gl.update();
                QCoreApplication::processEvents();
                shot = gl.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
                return pixelsAt(shot, level) >= atLeast;
            },
            20000))
            << "no paint showed " << atLeast << " pixels of level " << level;
        return shot;
    };

    // The sonar's beam count as the host's library knows it for this sonar.
    ASSERT_EQ(LMRX_GetLumoraBeams(kSonarId, nullptr) & 0xFFFF, kBeams);

    // A ping without its zoom image: the zoom view shows the main image only.
    const std::uint64_t before = model->imageSerial();
    simulator.sendPing(kSonarId, mainPing(30));
    ASSERT_TRUE(processUntil([&] { return model->imageSerial() > before; }));
    EXPECT_EQ(model->currentImage().m_header.m_zoomEnabled, 0);
    // The whole range holds the ping's level: its last line as well as its first.
    const CTgtImg& frame = model->currentImage();
    ASSERT_EQ(frame.m_beamCount, kBeams);
    ASSERT_GT(frame.m_rangeCount, 0u);
    for (const std::uint32_t line : {0u, frame.m_rangeCount / 2 + 1, frame.m_rangeCount - 1})
        for (const std::uint32_t beam : {0u, std::uint32_t(kBeams) / 2, std::uint32_t(kBeams) - 1})
            EXPECT_EQ(frame.m_pixels[std::size_t(line) * kBeams + beam], kMainLevel) << "line " << line << " beam " << beam;
    const QImage mainOnly = grab(kMainLevel, 1000);
    QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS));
    mainOnly.save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/lumora-zoom-ping-main-only.png"));
    ASSERT_GE(pixelsAt(mainOnly, kMainLevel), 1000) << "the main image is not in the zoom view";
    EXPECT_EQ(pixelsAt(mainOnly, kZoomLevel), 0);
    // The view looks at the middle of the range: its top rows lie beyond
    // half the range, and the ping is drawn there too.
    const QImage farRows = mainOnly.copy(0, 0, mainOnly.width(), mainOnly.height() / 4);
    EXPECT_GE(pixelsAt(farRows, kMainLevel), farRows.width() * farRows.height() / 2)
        << "the main image is black beyond half its range";

    // The next ping brings its zoom image, sent just before it:
    // zoom lines (finer than the main image's) through the middle of the
    // sector the view chose. The head numbers lines before the sonar's range
    // compression, the image after it.
    const sonarsim::PingScript configured = mainPing(31);
    const double compression = std::max(
        1.0, std::round(double(configured.endLine - configured.firstLine) / model->currentImage().m_rangeCount));
    const double zoomLineMetres = opengl::lumora_frame::lineToRange(model->currentImage()) / compression;
    ASSERT_GT(zoomLineMetres, 0.0);
    const double middle = (sent.rangeStart + sent.rangeEnd) / 2;
    const double half = std::min((sent.rangeEnd - sent.rangeStart) * 0.15, 300 * compression * zoomLineMetres);
    const auto zoomFirst = static_cast<std::uint16_t>((middle - half) / zoomLineMetres);
    const auto zoomEnd = static_cast<std::uint16_t>((middle + half) / zoomLineMetres);
    ASSERT_LT(zoomFirst, zoomEnd);
    const std::uint64_t mainSerial = model->imageSerial();
    // A ping configuration the back end sends between the two streams must
    // not lose the ping.
    simulator.sendPing(kSonarId, zoomPing(31, zoomFirst, zoomEnd));
    simulator.sendPing(kSonarId, mainPing(31));
    ASSERT_TRUE(processUntil([&] { return model->imageSerial() > mainSerial; })) << "ping 31 never became an image";
    ASSERT_NE(model->currentImage().m_header.m_zoomEnabled, 0)
        << "the frame carries no zoom image; the library holds the zoom " << (libraryZoomOn() ? "on" : "off");
    EXPECT_FALSE(model->currentImage().m_zoomPixels.empty());

    const QImage zoomed = grab(kZoomLevel, 1000);
    zoom.grab().save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/lumora-zoom-ping.png"));
    EXPECT_GE(pixelsAt(zoomed, kZoomLevel), 1000) << "the zoom image is not in the zoom view";
}

} // namespace
} // namespace test
} // namespace views
