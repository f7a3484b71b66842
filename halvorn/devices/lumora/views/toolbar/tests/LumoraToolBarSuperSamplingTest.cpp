// Super sampling chosen from the toolbar's menu (developer mode) with real
// clicks: it reaches the sonar model, whose frames then go through the
// registration worker on its own thread; the fan view draws the
// registration histories the model keeps.

#include "devices/lumora/views/toolbar/LumoraToolBar.h"

#include "application/cmdline/RunModes.h"
#include "framework/base/DeviceCatalogue.h"
#include "framework/base/tests/ScopedRunMode.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/model/DeviceLumoraFanSource.h"
#include "devices/lumora/render/DeviceLumoraRenderer.h"
#include "devices/lumora/render/overlays/RegistrationDiagnostics.h"
#include "devices/lumora/views/toolbar/tests/MenuChoice.h"
#include "opengl/testsupport/OffscreenGL.h"

#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <memory>

namespace gui {
namespace {

using ModeFlag = devicestest::ScopedRunMode;
namespace rd = opengl::registrationdiagnostics;

constexpr int kBeams = 64;
constexpr int kLines = 48;
constexpr int kViewSize = 256;

// A frame of a few soft echoes, moved by `shift` beams.
CTgtImg frameOf(double shift)
{
    CTgtImg frame;
    frame.setImageSize(std::uint32_t(kLines), std::uint32_t(kBeams));
    for (int line = 0; line < kLines; ++line)
        for (int beam = 0; beam < kBeams; ++beam) {
            double value = 10.0;
            for (const auto& [x, y] : {std::pair{16.0, 12.0}, std::pair{40.0, 30.0}, std::pair{28.0, 20.0}}) {
                const double d2 = (beam - shift - x) * (beam - shift - x) + (line - y) * (line - y);
                value += 200.0 * std::exp(-d2 / 18.0);
            }
            frame.m_pixels[std::size_t(line) * kBeams + std::size_t(beam)] =
                static_cast<std::uint8_t>(std::lround(std::min(255.0, value)));
        }
    frame.m_header.setBearingCount(static_cast<std::int16_t>(kBeams));
    for (int b = 0; b < kBeams; ++b)
        frame.m_header.m_bearings[std::size_t(b)] = (60.0 - 120.0 * b / (kBeams - 1)) * M_PI / 180.0;
    frame.m_firstBeam = 0;
    frame.m_lastBeam = kBeams;
    frame.m_firstRange = 0;
    frame.m_lastRange = kLines;
    frame.m_header.m_speedOfSound = 1500.0f;
    frame.m_header.m_sampleRate = 3000;
    return frame;
}

using lumoratoolbartest::chooseFromMenu;

struct SamplingBar {
    SamplingBar()
    {
        toolbar->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(toolbar));
        toolbar->addDevice(sonar);
    }
    ~SamplingBar() { delete toolbar; }
    template <typename W = QToolButton>
    W* find(const char* name) const
    {
        W* widget = toolbar->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    std::shared_ptr<DeviceLumora> sonar = std::make_shared<DeviceLumora>(DeviceCatalogue().findType(11));
    LumoraToolBar* toolbar = new LumoraToolBar;
};

TEST(LumoraToolBarSuperSampling, EachMenuEntrySetsTheSonarsSwitchAndFactorAndShowsOnTheButton)
{
    ModeFlag developer(app::RunMode::developer, true);
    SamplingBar b;
    QToolButton* button = b.find("toolButton_Averaging");
    ASSERT_TRUE(button->isVisible());
    EXPECT_FALSE(button->isChecked()) << "developers start from an unchecked button";

    struct Case {
        const char* entry;
        bool on;
        float factor;
    };
    // x5 then on: "on" brings the factor back to 1; off keeps the last factor.
    const Case cases[] = {{"actionSuperSampling_x2", true, 2.0f}, {"actionSuperSampling_x5", true, 5.0f},
                          {"actionSuperSampling_on", true, 1.0f}, {"actionSuperSampling_x2", true, 2.0f},
                          {"actionSuperSampling_off", false, 2.0f}};
    for (const Case& c : cases) {
        auto* entry = b.find<QAction>(c.entry);
        chooseFromMenu(button, entry);
        EXPECT_EQ(b.sonar->superSamplingEnabled(), c.on) << c.entry;
        EXPECT_FLOAT_EQ(b.sonar->superSamplingFactor(), c.factor) << c.entry;
        EXPECT_EQ(button->isChecked(), c.on) << c.entry;
        EXPECT_EQ(button->icon().cacheKey(), entry->icon().cacheKey()) << c.entry;
        EXPECT_EQ(button->toolTip(), entry->toolTip()) << c.entry;
    }
}

TEST(LumoraToolBarSuperSampling, OutsideDeveloperModeTheHiddenButtonFollowsTheSonarsSwitch)
{
    ModeFlag developer(app::RunMode::developer, false);
    for (const bool on : {false, true}) {
        auto sonar = std::make_shared<DeviceLumora>(DeviceCatalogue().findType(11));
        sonar->setSuperSamplingEnabled(on);
        LumoraToolBar toolbar;
        toolbar.addDevice(sonar);
        auto* button = toolbar.findChild<QToolButton*>(QStringLiteral("toolButton_Averaging"));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isHidden());
        EXPECT_EQ(button->isChecked(), on);
    }
}

// The fan view of the model, drawn off screen; rows counted from the top.
struct FanView {
    explicit FanView(std::shared_ptr<DeviceLumora> model)
        : renderer(std::make_shared<DeviceLumoraFanSource>(model), model.get())
    {
        EXPECT_TRUE(gl.valid());
        renderer.initialiseGL(gl.gl());
        renderer.resizeGL(gl.gl(), kViewSize, kViewSize);
    }
    ~FanView() { renderer.cleanup(gl.gl()); }
    QImage draw()
    {
        gl.begin();
        gl.gl().m_projection.setToIdentity();
        // The fan a few pixels in the bottom left corner, away from the panel.
        gl.gl().m_projection.ortho(-100.0f, 3900.0f, -100.0f, 3900.0f, -100.0f, 100.0f);
        gl.gl().m_camera.setToIdentity();
        renderer.paintGL(gl.gl());
        return gl.read().convertToFormat(QImage::Format_RGB32);
    }

    opengl::test::OffscreenGL gl{QSize(kViewSize, kViewSize)};
    opengl::DeviceLumoraRenderer renderer;
};

// Pixels within `margin` of a viewport rectangle's outline (viewport rows
// from the bottom) that are near `colour`.
int outlinePixels(const QImage& image, const QRectF& rect, QColor colour, int margin = 1)
{
    int count = 0;
    for (int y = int(rect.top()) - margin; y <= int(rect.bottom()) + margin; ++y)
        for (int x = int(rect.left()) - margin; x <= int(rect.right()) + margin; ++x) {
            if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
                continue;
            const QColor c = image.pixelColor(x, image.height() - 1 - y);
            if (std::abs(c.red() - colour.red()) < 90 && std::abs(c.green() - colour.green()) < 90 &&
                std::abs(c.blue() - colour.blue()) < 90 && (c.red() + c.green() + c.blue()) > 200)
                ++count;
        }
    return count;
}

// Lit pixels in a band of viewport rows [bottom, top) left of the panel's right side.
int litPixelsInRows(const QImage& image, int bottom, int top)
{
    const QRectF panel = rd::panelRect(kViewSize, kViewSize);
    int count = 0;
    for (int y = bottom; y < top; ++y)
        for (int x = int(panel.left()); x < int(panel.right()); ++x) {
            const QColor c = image.pixelColor(x, image.height() - 1 - y);
            if (c.red() + c.green() + c.blue() > 300)
                ++count;
        }
    return count;
}

TEST(LumoraToolBarSuperSampling, FramesChosenFromTheMenuAreRegisteredAndTheViewShowsTheHistories)
{
    ModeFlag developer(app::RunMode::developer, true);
    SamplingBar b;
    chooseFromMenu(b.find("toolButton_Averaging"), b.find<QAction>("actionSuperSampling_x2"));
    ASSERT_TRUE(b.sonar->superSamplingEnabled());

    double shift = 0.0;
    int answered = 0;
    // One registration with `extra` frames arriving while it runs (the
    // worker's answer is queued, so it cannot come before events run).
    const auto registerWith = [&](int extra) {
        b.sonar->onSetImage(frameOf(shift += 1.0));
        for (int i = 0; i < extra; ++i)
            b.sonar->onSetImage(frameOf(shift += 1.0));
        ++answered;
        return testsupport::eventually([&] {
            QCoreApplication::processEvents();
            return int(b.sonar->registrationDurationsMs().size()) == answered;
        });
    };
    ASSERT_TRUE(registerWith(0));   // the first frame: nothing to register with
    ASSERT_TRUE(registerWith(2));
    ASSERT_TRUE(registerWith(5));
    ASSERT_TRUE(registerWith(0));
    // Newest first; the worker answered every registration.
    const std::vector<int> expected{0, 5, 2, 0};
    EXPECT_EQ(b.sonar->registrationSkippedFrames(), expected);

    FanView view(b.sonar);
    const QRectF panel = rd::panelRect(kViewSize, kViewSize);
    const int textTop = int(panel.top()) - 2;

    // Switched off in the panel: nothing of it is drawn.
    QImage image = view.draw();
    QDir().mkpath(HALVORN_TEST_ARTEFACTS "/lumora");
    image.save(HALVORN_TEST_ARTEFACTS "/lumora/super-sampling-diagnostics-off.png");
    EXPECT_EQ(outlinePixels(image, panel, Qt::white), 0);
    EXPECT_EQ(litPixelsInRows(image, textTop - 12, textTop), 0);

    b.sonar->setSuperResolutionDiagnostics(true);
    image = view.draw();
    image.save(HALVORN_TEST_ARTEFACTS "/lumora/super-sampling-diagnostics-few.png");
    EXPECT_GT(outlinePixels(image, panel, Qt::white), 2 * (rd::kPanelWidth + rd::kPanelHeight) / 2);
    // Entries 1 .. 3 of the history, left to right: 5 red, 2 yellow, 0 green.
    const std::vector<rd::Bar> bars = rd::bars(expected, kViewSize, kViewSize);
    ASSERT_EQ(bars.size(), 3u);
    const QColor colours[] = {Qt::red, Qt::yellow, Qt::green};
    for (std::size_t i = 0; i < bars.size(); ++i) {
        // Only the bar's top side stands apart from the panel's outline.
        const QRectF top(bars[i].rect.left() + 1, bars[i].rect.bottom(), bars[i].rect.width() - 2, 0);
        EXPECT_GT(outlinePixels(image, top, colours[i]), 2) << "bar " << i;
    }
    // The image size is written under the panel; fewer than ten
    // registration times give no mean yet.
    // The text is taller than the 12 px between its lines: the second
    // line's lower part is looked for.
    EXPECT_GT(litPixelsInRows(image, textTop - 12, textTop), 5);
    EXPECT_EQ(litPixelsInRows(image, textTop - 30, textTop - 20), 0);

    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(registerWith(0));
    ASSERT_EQ(b.sonar->registrationDurationsMs().size(), 10u);
    image = view.draw();
    EXPECT_GT(litPixelsInRows(image, textTop - 30, textTop - 20), 5) << "the mean registration time";
    EXPECT_TRUE(image.save(HALVORN_TEST_ARTEFACTS "/lumora/super-sampling-diagnostics.png"));

    // Developers only.
    ModeFlag user(app::RunMode::developer, false);
    image = view.draw();
    EXPECT_EQ(outlinePixels(image, panel, Qt::white), 0);
}

} // namespace
} // namespace gui
