// The GPS vessel outline drawn on a real context and read back: zoomed out it
// keeps at least 12 pixels across its narrower side (scaled as a whole, so a
// 2:1 hull stays 2:1), zoomed in it is drawn at its true size, and it turns
// with the heading. The antenna offset puts the outline away from the fix
// marker so only the outline's pixels are measured.
#include "devices/gps/render/DeviceGpsRenderer.h"

#include "framework/base/DeviceCatalogue.h"
#include "devices/gps/model/DeviceGps.h"
#include "devicesettings/GpsMarker.h"
#include "opengl/testsupport/OffscreenGL.h"

#include "LumoraFixtures.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

constexpr int kView = 256;
constexpr int kOutlineGpsType = 34;
const app::CLatLong kOrigin(57.1, -2.1, 0.0);

struct OutlineCase {
    const char* name;
    double viewMetres;   // the width the view shows
    double heading;      // degrees
    double offsetY;      // metres, the antenna ahead of the outline's centre
    int wide, high;      // the outline's pixel extents, whole pixels it must cover at least
};

void PrintTo(const OutlineCase& c, std::ostream* os) { *os << c.name; }

// The pixel box of the outline colour, leaving out the fix marker at the centre.
QRect redBox(const QImage& image)
{
    int left = INT_MAX, right = -1, top = INT_MAX, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (std::abs(x - kView / 2) < 16 && std::abs(y - kView / 2) < 16)
                continue;
            const QColor c = image.pixelColor(x, y);
            if (c.red() < 100 || c.green() > 60 || c.blue() > 60)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

class GpsOutlineGpu : public ::testing::TestWithParam<OutlineCase> {};

TEST_P(GpsOutlineGpu, TheOutlineIsDrawnAtLeastTwelvePixelsAcross)
{
    const OutlineCase& c = GetParam();
    opengl::test::OffscreenGL offscreen{QSize(kView, kView)};
    ASSERT_TRUE(offscreen.valid());
    auto gps = std::make_shared<gui::DeviceGps>(gui::DeviceCatalogue().findType(kOutlineGpsType));
    devset::GPSMarker& marker = *gps->settings().marker;
    // The default hull: 2 m long, 1 m across.
    ASSERT_EQ(marker.vesselLengthDm, 20);
    ASSERT_EQ(marker.vesselBeamDm, 10);
    marker.setShowOverlay(true);
    marker.setShowFilled(false);
    marker.setShowName(false);
    marker.setShowCoords(false);
    marker.setShowTrailLinks(false);
    marker.setDrawColour(QColor(255, 0, 0));
    marker.setAntennaOffset(0.0, c.offsetY, 0.0);

    opengl::GLContext& gl = offscreen.gl();
    const float half = float(c.viewMetres / 2.0);
    gl.m_projection.ortho(-half, half, -half, half, -10000, 10000);
    gl.m_scale = float(c.viewMetres / kView);
    gpsrender::DeviceGpsRenderer renderer(gps, nullptr, std::make_shared<opengl::test::FixedCentre>(kOrigin));
    renderer.setChartDisplay(std::make_shared<opengl::test::FlatChart>(kOrigin));
    renderer.initialiseGL(gl);
    VQF::GpsDataRecord fix;
    fix.latitudeDeg = kOrigin.latitude();
    fix.longitudeDeg = kOrigin.longitude();
    fix.fixTime = 1;
    fix.headingDeg = c.heading;
    fix.flags = VQF::GpsDataRecord::PositionValid;
    renderer.onProcessGpsRec(fix);
    ASSERT_EQ(renderer.currentHeading(), c.heading);

    offscreen.begin(Qt::black);
    renderer.paintGL(gl);
    const QImage image = offscreen.read();
    renderer.cleanup(gl);
    opengl::test::keepArtefact(image, QStringLiteral("gps-outline-%1.png").arg(QString::fromLatin1(c.name)));

    const QRect box = redBox(image);
    ASSERT_FALSE(box.isNull()) << "no outline drawn";
    // Smoothed lines spread up to a pixel beyond each edge, never inside.
    const QString size = QStringLiteral("%1 x %2").arg(box.width()).arg(box.height());
    EXPECT_GE(box.width(), c.wide) << size.toStdString();
    EXPECT_LE(box.width(), c.wide + 3) << size.toStdString();
    EXPECT_GE(box.height(), c.high) << size.toStdString();
    EXPECT_LE(box.height(), c.high + 3) << size.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Views, GpsOutlineGpu,
    ::testing::Values(
        // 1000 m across 256 px: the 1 m beam would be a quarter pixel; it is raised to 12, the length with it.
        OutlineCase{"far", 1000.0, 0.0, 200.0, 12, 24},
        // Turned east: the hull lies across the view, still 12 px at its narrowest.
        OutlineCase{"far-east", 1000.0, 90.0, 200.0, 24, 12},
        // 10 m across 256 px: 25.6 px per metre, more than 12, so drawn at its size.
        OutlineCase{"near", 10.0, 0.0, 3.0, 25, 51}),
    [](const ::testing::TestParamInfo<OutlineCase>& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == '-')
                ch = '_';
        return n;
    });

} // namespace
