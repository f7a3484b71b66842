// The scan image drawn by Mesa off-screen: a scan of known bytes renders as
// a fan whose pixels take the palette colours of their bins, the dynamic
// range cut of each head type, the closing pair of a full circle and the
// sweep inside the sector only; pictures kept as test artefacts.
#include "devices/mechanical/render/DeviceMechanicalSonarRenderer.h"
#include "devices/mechanical/render/MechanicalSonarRenderer.h"
#include "devices/mechanical/render/MechanicalSonarSweepRenderer.h"
#include "devices/mechanical/render/tests/ScanRenderSupport.h"
#include "opengl/testsupport/OffscreenGL.h"

#include <gtest/gtest.h>

namespace opengl {
namespace {

using test::SquareView;

class ScanImageRender : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.valid());
        m_view.set(m_gl.gl());
    }
    // The sector 270..90 (steps 1600..4800) at 20 m, 16 steps a line, bins of a ramp over the range.
    void fillRamp(gui::DeviceMechanicalSonar& sonar, std::uint16_t bins = 200)
    {
        sonar.onSetAperture(270.0, 90.0, false);
        sonar.onSetRangeDecimetres(200);
        for (std::uint16_t at = 1600; at <= 4800; at += 16)
            sonar.onProcessSonarDataReplyMsg(test::pingAt(1600, 4800, 16, at, 200, bins, [bins](std::uint16_t b) {
                return std::uint8_t(b * 255 / (bins - 1));
            }));
    }
    QImage paint(GLRendererBase& renderer)
    {
        m_gl.begin(Qt::black);
        m_view.set(m_gl.gl());
        renderer.paintGL(m_gl.gl());
        return m_gl.read().convertToFormat(QImage::Format_RGB32);
    }

    test::OffscreenGL m_gl{QSize(test::kScanSize, test::kScanSize)};
    SquareView m_view;
};

TEST_F(ScanImageRender, AScanOfKnownBytesIsAFanOfItsPaletteColours)
{
    auto sonar = test::scanningSonar(7);
    sonar->dynamicRange().setEnabled(false);
    sonar->onSetProperty(gui::DeviceMechanicalSonar::KeyPalette, QStringLiteral("Spectrum"));
    sonar->setDrawGrid(false);
    sonar->setDrawLabels(false);
    sonar->setDrawSweep(false);
    fillRamp(*sonar);
    ASSERT_EQ(sonar->scan().lineCount(), 200u);
    DeviceMechanicalSonarRenderer renderer(sonar, false);
    renderer.initialiseGL(m_gl.gl());
    ASSERT_NE(renderer.scanRenderer()->program(), 0u);
    const QImage image = paint(renderer);
    test::keepPicture(image, QStringLiteral("scan-ramp-type7"));
    // Type 7 without dynamic range: below 10/255 entry 0, above it the value stretched by 255/180.
    for (double bearing : {300.0, 0.0, 60.0}) {
        for (double fraction : {0.3, 0.5, 0.65}) {
            const int value = int(fraction * 255);
            const int entry = std::min(255, value * 255 / 180);
            const QColor seen(image.pixel(m_view.pixelAt(bearing, 20.0 * fraction)));
            EXPECT_LE(test::nearestEntryDistance(m_gl.gl(), "Spectrum", seen, entry, 4), 8)
                << "bearing " << bearing << " at " << fraction << " of the range: " << seen.name().toStdString();
        }
        const QColor near(image.pixel(m_view.pixelAt(bearing, 0.4)));
        EXPECT_LE(test::distance(near, test::paletteEntry(m_gl.gl(), "Spectrum", 0)), 8) << "cut below 10";
        const QColor stretched(image.pixel(m_view.pixelAt(bearing, 19.0)));
        EXPECT_LE(test::distance(stretched, test::paletteEntry(m_gl.gl(), "Spectrum", 255)), 8)
            << "past 180 the palette's last entry";
    }
    // Outside the sector and beyond the range: the background.
    EXPECT_EQ(QColor(image.pixel(m_view.pixelAt(180.0, 10.0))), QColor(Qt::black));
    EXPECT_EQ(QColor(image.pixel(m_view.pixelAt(0.0, 21.5))), QColor(Qt::black));
}

TEST_F(ScanImageRender, TheDynamicRangeCutOfEachHeadTypeWithoutDynamicRange)
{
    struct Case {
        int type;
        int cut;       // values below it show entry 0
        int maximum;   // the stretch divisor
    };
    for (const Case c : {Case{8, 2, 100}, Case{10, 10, 180}}) {
        auto sonar = test::scanningSonar(c.type);
        sonar->dynamicRange().setEnabled(false);
        sonar->setDrawGrid(false);
        sonar->setDrawLabels(false);
        sonar->setDrawSweep(false);
        fillRamp(*sonar);
        DeviceMechanicalSonarRenderer renderer(sonar, false);
        renderer.initialiseGL(m_gl.gl());
        const QImage image = paint(renderer);
        test::keepPicture(image, QStringLiteral("scan-cut-type%1").arg(c.type));
        const QString palette = sonar->paletteName();
        for (double fraction : {0.2, 0.35}) {
            const int value = int(fraction * 255);
            const int entry = std::min(255, value * 255 / c.maximum);
            const QColor seen(image.pixel(m_view.pixelAt(0.0, 20.0 * fraction)));
            EXPECT_LE(test::nearestEntryDistance(m_gl.gl(), palette, seen, entry, 4), 8)
                << "type " << c.type << " at " << fraction << ": " << seen.name().toStdString();
        }
        // The value 7 lies below type 10's cut and above type 8's.
        const int entry7 = 7 < c.cut ? 0 : 7 * 255 / c.maximum;
        const QColor low(image.pixel(m_view.pixelAt(0.0, 20.0 * 7.5 / 255.0)));
        EXPECT_LE(test::nearestEntryDistance(m_gl.gl(), palette, low, entry7, 3), 8)
            << "type " << c.type << ": " << low.name().toStdString();
        renderer.cleanup(m_gl.gl());
    }
}

TEST_F(ScanImageRender, WithoutScanDataTheFanIsPaletteEntryZeroOverTheSector)
{
    auto sonar = test::scanningSonar(8);
    sonar->onSetAperture(300.0, 60.0, false);
    sonar->onSetRangeDecimetres(200);
    sonar->onSetProperty(gui::DeviceMechanicalSonar::KeyPalette, QStringLiteral("Bronze"));
    MechanicalSonarRenderer scan(sonar);
    scan.initialiseGL(m_gl.gl());
    m_gl.begin(Qt::blue);
    scan.paintGL(m_gl.gl());
    const QImage image = m_gl.read().convertToFormat(QImage::Format_RGB32);
    test::keepPicture(image, QStringLiteral("scan-empty"));
    EXPECT_EQ(scan.mesh().vertexCount(), 2u * 721u) << "720 lines over the sector";
    const QColor zero = test::paletteEntry(m_gl.gl(), "Bronze", 0);
    for (double bearing : {310.0, 0.0, 50.0})
        EXPECT_LE(test::distance(QColor(image.pixel(m_view.pixelAt(bearing, 10.0))), zero), 4) << bearing;
    EXPECT_EQ(QColor(image.pixel(m_view.pixelAt(180.0, 10.0))), QColor(Qt::blue)) << "outside the sector";
    // The same palette again uploads nothing; another one only the palette.
    const int builds = scan.meshBuilds();
    scan.paintGL(m_gl.gl());
    EXPECT_EQ(scan.paletteUploads(), 1);
    sonar->onSetProperty(gui::DeviceMechanicalSonar::KeyPalette, QStringLiteral("Spectrum"));
    sonar->setDrawSmooth(true);
    scan.paintGL(m_gl.gl());
    EXPECT_EQ(scan.paletteUploads(), 2);
    EXPECT_EQ(scan.meshBuilds(), builds) << "neither palette nor smoothing rebuilds the mesh";
    EXPECT_EQ(scan.scanFilter(), GLint(GL_LINEAR));
    scan.cleanup(m_gl.gl());
}

TEST_F(ScanImageRender, AFullCircleClosesItsFanBackAtTheStart)
{
    auto sonar = test::scanningSonar(8);
    sonar->dynamicRange().setEnabled(false);
    sonar->setDrawGrid(false);
    sonar->setDrawLabels(false);
    sonar->setDrawSweep(false);
    sonar->onSetContinuousScan(true);
    sonar->onSetRangeDecimetres(200);
    for (std::uint16_t at = 0; at < 6400; at += 16)
        sonar->onProcessSonarDataReplyMsg(test::pingAt(0, 6399, 16, at, 200, 100, [](std::uint16_t) { return 200; }));
    DeviceMechanicalSonarRenderer renderer(sonar, false);
    renderer.initialiseGL(m_gl.gl());
    const QImage image = paint(renderer);
    test::keepPicture(image, QStringLiteral("scan-full-circle"));
    const std::size_t lines = sonar->scan().lineCount();
    EXPECT_EQ(renderer.scanRenderer()->mesh().vertexCount(), 2 * (lines + 1) + 2);
    const QColor full = test::paletteEntry(m_gl.gl(), sonar->paletteName(), 255);
    // All round, and in the gap at 180 degrees that only the closing pair covers.
    for (double bearing : {0.0, 90.0, 179.97, 180.0, 270.0})
        EXPECT_LE(test::distance(QColor(image.pixel(m_view.pixelAt(bearing, 12.0))), full), 8) << bearing;
}

TEST_F(ScanImageRender, TheSweepIsDrawnOnlyWhileTheHeadIsInsideItsSector)
{
    struct Case {
        double start, end, head;
        bool visible;
    };
    const Case cases[] = {{270, 90, 0, true},   {270, 90, 180, false}, {270, 90, 300, true},
                          {45, 135, 90, true},  {45, 135, 200, false}, {0, 359.94, 180, true}};
    for (const Case& c : cases)
        EXPECT_EQ(sweepVisible(c.start, c.end, c.head), c.visible) << c.start << ".." << c.end << " at " << c.head;

    auto sonar = test::scanningSonar(8);
    sonar->setDrawGrid(false);
    sonar->setDrawLabels(false);
    sonar->onSetAperture(270.0, 90.0, false);
    sonar->onSetRangeDecimetres(200);
    // 64 steps a ping: a 3.6 degree wedge.
    for (std::uint16_t at = 1600; at <= 4800; at += 64)
        sonar->onProcessSonarDataReplyMsg(test::pingAt(1600, 4800, 64, at, 200, 50, [](std::uint16_t) { return 0; }));
    DeviceMechanicalSonarRenderer renderer(sonar, false);
    renderer.initialiseGL(m_gl.gl());
    const QImage with = paint(renderer);
    test::keepPicture(with, QStringLiteral("sweep-at-90"));
    EXPECT_EQ(renderer.sweep()->draws(), 1) << "the last ping, at 90 degrees, is inside 270..90";
    // The last line stored is the ping at 86.4 degrees (4800 is one line past the sector's last):
    // the wedge lies 1.8 to 5.4 degrees clockwise of it, red over the black background.
    const QColor wedge(with.pixel(m_view.pixelAt(90.0, 15.0)));
    EXPECT_GT(wedge.red(), 60) << wedge.name().toStdString();
    EXPECT_LT(wedge.blue(), 30) << wedge.name().toStdString();
    EXPECT_EQ(QColor(with.pixel(m_view.pixelAt(100.0, 15.0))), QColor(Qt::black)) << "beyond the wedge";
    // A sector the head's last bearing is outside of (300..60) hides the wedge.
    sonar->onSetAperture(300.0, 60.0, false);
    paint(renderer);
    EXPECT_EQ(renderer.sweep()->draws(), 1);
    renderer.cleanup(m_gl.gl());
}

} // namespace
} // namespace opengl
