// A serial imaging sonar in the window, end to end: the sonar simulator sits
// at the far end of a pseudo-terminal that the port table names a sonar's
// line; an R140 is added from the window's add-device table and given that
// line in its panel with real mouse and key events, over the real back end
// and sonar library. The sonar's status gives the model its ID; put online
// from its tool bar in the grid, every image the sonar sends as H.264
// fragments with a zero CRC field (unchecked, as such a sonar sends them)
// reaches the sonar's model as a frame of its own, sample for sample, and
// the sonar's view draws it across the R140's fan: its beams over its
// aperture, out to the range of the image's lines. Screenshots of the steps
// are kept.
#include "WindowSession.h"

#include "DeviceManagerSteps.h"

#include "framework/controller/tests/ShellWiring.h"

#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/render/LumoraRenderer.h"
#include "devices/lumora/views/DeviceSonarWidget.h"
#include "opengl/sonar/SonarGLWidget.h"
#include "devices/lumora/views/toolbar/LumoraToolBar.h"
#include "framework/controller/DeviceController.h"
#include "framework/manager/DeviceManagerWidget.h"
#include "gui/ClientTypes.h"
#include "gui/RunState.h"

#include "ECDLogDataTypes/TgtImg.h"

#include "application/testsupport/ComboClicks.h"

#include "SerialSonarSim.h"
#include "sonarsim/PingScript.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

namespace endtoend {
namespace {

using namespace std::chrono_literals;
using devicestest::processUntil;

constexpr int kR140Type = 15;
constexpr std::uint8_t kR140Model = 31;
constexpr std::uint16_t kSerialSonarId = 0x0042;
constexpr int kPort = 223;
const char* const kLineName = "Lumora R140 line";
// The key the sonar scrambles its coded frames with, whatever the caller's shell holds.
const char* const kFrameKeyText = "5A3C96E10F";
constexpr std::uint8_t kFrameKey[5] = {0x5A, 0x3C, 0x96, 0xE1, 0x0F};
constexpr int kImages = 4;
// As an R140 sends its images: each row stands for this many range lines,
// each line a sample of the head's clock taken every 128th time.
constexpr std::uint16_t kRangeCompression = 4;
constexpr std::uint16_t kDecimation = 128;
// The R140's head: 128 beams across 90 degrees, its baseband sampled at this rate.
constexpr std::size_t kR140Beams = 128;
constexpr double kR140HalfAperture = M_PI / 4;
constexpr double kR140SampleRate = 90843.02234738372;

// The value of every sample of image `index`.
std::uint8_t valueOf(int index) { return static_cast<std::uint8_t>(40 + 50 * index); }

// The port table names the line by the pseudo-terminal's link and describes it as the sonar's.
class SonarLineTable {
public:
    explicit SonarLineTable(const std::string& slavePath)
    {
        if (::symlink(slavePath.c_str(), m_dir.file("line").c_str()) != 0)
            throw std::runtime_error("cannot link the sonar's line");
        std::ofstream(m_dir.file("comports.conf"))
            << "COM" << kPort << "=" << m_dir.file("line") << " \"" << kLineName << "\"\n";
    }
    std::string path() const { return m_dir.file("comports.conf"); }

private:
    testsupport::TempDir m_dir;
};

class SerialSonarInTheWindow : public WindowSession {
protected:
    testsupport::PseudoTerminal line;
    serialsim::SerialSonarSim sonar{line.masterFd()};
    SonarLineTable table{line.slavePath()};
    // Before the back end starts and lists its ports.
    testsupport::ScopedEnv portTable{"HALVORN_COMPORT_MAP", table.path()};
    testsupport::ScopedEnv frameKey{"HALVORN_H264_FRAME_KEY", kFrameKeyText};
};

// The mean grey of the 3 x 3 pixels round `at`.
double greyAround(const QImage& image, QPoint at)
{
    double sum = 0;
    int n = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            if (image.rect().contains(p)) {
                sum += qGray(image.pixel(p));
                ++n;
            }
        }
    return n ? sum / n : -1;
}

// What a frame holds: its highest sample, how many samples have that value
// and how many are neither it nor 0 (the frame is wider than the image).
struct FrameSamples {
    int highest = -1;
    std::size_t ofHighest = 0;
    std::size_t others = 0;
};

FrameSamples samplesOf(const CTgtImg& image)
{
    FrameSamples s;
    for (std::uint8_t v : image.m_pixels)
        s.highest = std::max<int>(s.highest, v);
    for (std::uint8_t v : image.m_pixels) {
        s.ofHighest += v == s.highest;
        s.others += v != s.highest && v != 0;
    }
    return s;
}

TEST_F(SerialSonarInTheWindow, EveryImageTheSonarSendsWithAZeroCrcIsShownInItsFan)
{
    window->resize(1600, 1000);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    client->setRunMode(gui::runstate::Standard);
    QToolButton* devices = toolButtonOf(window.get(), "actionDevices");
    ASSERT_NE(devices, nullptr);
    QTest::mouseClick(devices, Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return window->deviceManager() && window->deviceManager()->isVisible(); }));

    gui::DeviceBasePtr added;
    ASSERT_TRUE(addFromTable(*window, kR140Type, added, [&] { screenshot("serial-sonar-01-table"); }));
    auto model = std::dynamic_pointer_cast<gui::DeviceLumora>(added);
    ASSERT_NE(model, nullptr);
    // The sonar's line, listed by the back end under the table's description, chosen in the panel.
    QComboBox* ports = nullptr;
    ASSERT_TRUE(processUntil([&] {
        ports = shownBox(*window, "comboBox_ConnectionPort");
        return ports && ports->isEnabled() && ports->findText(QString::fromLatin1(kLineName)) >= 0;
    }, 60s)) << "the line is offered in the panel";
    ASSERT_TRUE(apptest::pickFromList(ports, ports->findText(QString::fromLatin1(kLineName))));
    ASSERT_EQ(model->connectionPort(), QString::fromLatin1(kLineName));
    // The line's type, RS-232, stepped to with the keyboard.
    ASSERT_TRUE(chooseEntry(*window, "comboBox_SerialMode", QStringLiteral("RS232")));
    ASSERT_EQ(model->serialConfig().mode, 0u);
    screenshot("serial-sonar-02-line-chosen");

    // The sonar reports on its line until the model has its ID and a node of its own.
    ASSERT_TRUE(processUntil([&] {
        sonar.sendStatus(kR140Model, kSerialSonarId, 0);
        const gui::ClientNodePtr node = window->deviceController()->getClientNode(model);
        return model->getDeviceID() == kSerialSonarId && node && node->nodeID() != gui::kUnboundNode &&
               model->getStatus().isAlive();
    }, 60s)) << "ID " << model->getDeviceID();
    screenshot("serial-sonar-03-heard");

    // The manager closed with its Close button, the sonar put online from its tool bar in the grid.
    auto* closeBox = window->deviceManager()->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox_Close"));
    ASSERT_NE(closeBox, nullptr);
    QTest::mouseClick(closeBox->button(QDialogButtonBox::Close), Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return sonarToolBar(model) != nullptr; })) << "the sonar's tool bar in the grid";
    auto* online = sonarToolBar(model)->findChild<QToolButton*>(QStringLiteral("toolButton_Online"));
    ASSERT_TRUE(online && online->isVisible());
    QTest::mouseClick(online, Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] {
        sonar.sendStatus(kR140Model, kSerialSonarId, 0);
        return model->getStatus().isTransmitting();
    }, 60s)) << "the sonar is online";

    std::vector<FrameSamples> framesShown;
    QObject::connect(model.get(), QOverload<const CTgtImg&>::of(&gui::DeviceLumora::imageReceived), model.get(),
                     [&](const CTgtImg& image) { framesShown.push_back(samplesOf(image)); });

    sonarsim::H264ImageEncoder encoder;
    for (int i = 0; i < kImages; ++i) {
        SCOPED_TRACE(i);
        sonarsim::H264PingScript script;
        script.deviceId = kSerialSonarId;
        script.frameNumber = static_cast<std::uint32_t>(0x300 + i);
        script.maxFragmentData = 64;
        script.word16 = kRangeCompression;
        script.word18 = kDecimation - 1;
        const std::uint8_t value = valueOf(i);
        script.samples = sonarsim::samplepattern::constant(value);
        sonarsim::BuiltH264Ping built = sonarsim::buildH264Ping(script, encoder);
        ASSERT_GT(built.fragments.size(), 1u) << "an image in several fragments";
        std::size_t offset = 0;
        for (auto& fragment : built.fragments) {
            for (std::size_t b = sonarsim::kH264FragmentHeaderSize; b < fragment.size(); ++b, ++offset)
                fragment[b] ^= kFrameKey[offset % 5];
            sonar.sendImageFragment(fragment);
        }
        ASSERT_TRUE(processUntil([&] { return framesShown.size() > static_cast<std::size_t>(i); }, 60s))
            << "image " << i << " of " << kImages << " never reached the window";
        // The frame holds the image's samples, each as it was sent, and nothing else.
        EXPECT_EQ(framesShown.back().highest, value);
        EXPECT_EQ(framesShown.back().ofHighest, static_cast<std::size_t>(script.width * script.height));
        EXPECT_EQ(framesShown.back().others, 0u);
    }
    screenshot("serial-sonar-04-images");
    EXPECT_EQ(framesShown.size(), static_cast<std::size_t>(kImages)) << "one frame for each image";

    // The sonar's view draws the last image over the R140's fan: its 128
    // beams across 90 degrees, out to the range of the image's lines.
    views::DeviceSonarWidget* view = sonarView(model);
    opengl::LumoraRenderer* fan = fanRenderer(model);
    ASSERT_TRUE(view && fan);
    ASSERT_TRUE(processUntil([&] { return fan->uploadCount() > 0 && fan->fanState().bearings.size() == kR140Beams; }))
        << fan->fanState().bearings.size() << " bearings";
    const opengl::FanState& state = fan->fanState();
    EXPECT_NEAR(state.bearings.front(), kR140HalfAperture, 1e-3);
    EXPECT_NEAR(state.bearings.back(), -kR140HalfAperture, 1e-3);
    sonarsim::H264PingScript sent;
    const double range = 1500.0 / (2 * kR140SampleRate) * sent.height * kRangeCompression;
    EXPECT_NEAR(state.maxRange - state.minRange, range, range * 0.01);

    const QImage drawn = view->glWidget()->grabFramebuffer();
    drawn.save(artefacts() + "/serial-sonar-05-fan-framebuffer.png");
    const double background = greyAround(drawn, fanPixel(*view, 0.0, state.maxRange * 1.3));
    const double middle = (state.minRange + state.maxRange) / 2;
    // Away from the grid's lines, at 0 and half way to either edge.
    for (double share : {-0.85, -0.3, 0.15, 0.7}) {
        SCOPED_TRACE(share);
        const QPoint at = fanPixel(*view, share * kR140HalfAperture, middle);
        ASSERT_TRUE(drawn.rect().contains(at)) << at.x() << "," << at.y();
        EXPECT_GE(std::abs(greyAround(drawn, at) - background), 30)
            << "the image's value at " << at.x() << "," << at.y() << " against the background " << background;
    }
}

} // namespace
} // namespace endtoend
