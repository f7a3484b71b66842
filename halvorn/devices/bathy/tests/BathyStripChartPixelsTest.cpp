// The bathymetric strip chart drawn off-screen by its renderer, pixel for
// pixel (within the shading's rounding) against pictures of the chart kept
// in golden/: a descent and climb over a seabed through more than a lap of
// the history ring and across midnight, with every depth and time label,
// once with the shaded seabed and once flipped both ways with the seabed as
// a line. The labels are in UTC and the clock is the test's, so the pictures
// hold on any machine and time zone.
#include "devices/bathy/model/DeviceBathy.h"
#include "devices/bathy/render/DeviceBathyRenderer.h"
#include "framework/base/DeviceCatalogue.h"

#include "opengl/testsupport/OffscreenGL.h"

#include <QDateTime>
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 400;
constexpr std::uint32_t kPeriodMs = 100;                 // one repaint a reading
constexpr std::uint32_t kStartMs = 86400000u - 200000u;  // 200 s before midnight

VQF::DuskfinBathyRec readingAt(int i)
{
    VQF::DuskfinBathyRec r;
    r.depthM = 60.0 + 40.0 * std::sin(i * 0.004);
    r.altitudeM = 25.0 + 10.0 * std::sin(i * 0.011);
    r.depthValid = 1;
    r.altitudeValid = 1;
    r.timeOfDayMs = (kStartMs + static_cast<std::uint32_t>(i) * kPeriodMs) % 86400000u;
    return r;
}

void keep(const QImage& image, const QString& name)
{
    const QString folder = QStringLiteral(HALVORN_TEST_ARTEFACTS "/bathy");
    QDir().mkpath(folder);
    image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The software rasteriser rounds the seabed's shading by its vector width,
// which follows the processor it runs on: a channel may differ by a step or
// two between machines. A label, line or colour drawn wrongly differs by far
// more than that.
constexpr int kShadingSteps = 2;

int channelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// The number of pixels whose colour differs by more than the shading's
// rounding, the first of them, and the largest difference of any pixel.
int differingPixels(const QImage& a, const QImage& b, QPoint& first, int& largest)
{
    int n = 0;
    largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const int d = channelDistance(a.pixel(x, y), b.pixel(x, y));
            largest = std::max(largest, d);
            if (d > kShadingSteps && n++ == 0)
                first = QPoint(x, y);
        }
    return n;
}

class StripChartPixels : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(off.valid()) << "no off-screen OpenGL";
        device->onSetUTCTime(true);
        renderer = std::make_unique<bathy::DeviceBathyRenderer>(device, [this] { return now; });
        renderer->initialiseGL(off.gl());
        renderer->resizeGL(off.gl(), kWidth, kHeight);
    }
    void TearDown() override
    {
        if (renderer)
            renderer->cleanup(off.gl());
    }
    QImage paint()
    {
        off.begin(Qt::black);
        renderer->paintGL(off.gl());
        return off.read().convertToFormat(QImage::Format_RGB32);
    }
    // Readings 100 ms apart, painted every few readings as a view would be.
    void feed(int readings)
    {
        for (int i = 0; i < readings; ++i) {
            now = now.addMSecs(kPeriodMs);
            renderer->onProcessBathyDataRec(readingAt(i));
            if (i % 7 == 0)
                paint();
        }
    }
    void expectGolden(const QImage& image, const QString& name)
    {
        keep(image, name);
        const QImage golden = QImage(QStringLiteral(HALVORN_BATHY_GOLDEN "/") + name + QStringLiteral(".png"))
                                  .convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(golden.isNull()) << "missing golden picture " << name.toStdString();
        ASSERT_EQ(golden.size(), image.size());
        QPoint first;
        int largest = 0;
        EXPECT_EQ(differingPixels(image, golden, first, largest), 0)
            << name.toStdString() << ": first difference at " << first.x() << "," << first.y() << " (largest "
            << largest << ")";
    }

    opengl::test::OffscreenGL off{QSize(kWidth, kHeight)};
    std::shared_ptr<gui::DeviceBathy> device =
        std::make_shared<gui::DeviceBathy>(gui::DeviceCatalogue().findType(gui::DeviceBathy::kTypeId));
    QDateTime now = QDateTime(QDate(2026, 12, 27), QTime(0, 0), Qt::UTC).addMSecs(kStartMs);
    std::unique_ptr<bathy::DeviceBathyRenderer> renderer;
};

TEST_F(StripChartPixels, TheShadedSeabedUnderTheDepthLineWithItsLabelsIsDrawnAsKept)
{
    feed(static_cast<int>(bathy::BathyStripChart::kCapacity) + 900);
    ASSERT_EQ(renderer->chart().count(), bathy::BathyStripChart::kCapacity) << "the ring wrapped";
    ASSERT_TRUE(renderer->usesUtc());
    expectGolden(paint(), QStringLiteral("strip-chart-area"));
}

TEST_F(StripChartPixels, FlippedWithTheSeabedAsALineItIsDrawnAsKept)
{
    emit device->setFlipHorizontal(true);
    emit device->setFlipVertical(true);
    emit device->setShowBathyArea(false);
    feed(2500);
    ASSERT_TRUE(renderer->flippedHorizontally());
    ASSERT_FALSE(renderer->showsSeabedArea());
    expectGolden(paint(), QStringLiteral("strip-chart-flipped-lines"));
}

} // namespace
