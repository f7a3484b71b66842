// The chart device: devices added to and removed from the chart with the
// focus following a GPS, the slots that store one setting and announce it,
// and the settings' round trip through the project's property tree.
#include "devices/chart/model/DeviceChart.h"

#include "framework/base/DeviceCatalogue.h"
#include "devices/chart/model/DisplayProjection.h"

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <functional>

namespace gui {
namespace {

std::shared_ptr<DeviceChart> makeChart(unsigned id = 1)
{
    auto chart = std::make_shared<DeviceChart>(DeviceCatalogue().findType(TypeChart));
    chart->setDeviceID(id);
    return chart;
}

DeviceBasePtr makeDevice(int type, unsigned id)
{
    auto device = std::make_shared<DeviceBase>(DeviceCatalogue().findType(type));
    device->setDeviceID(id);
    return device;
}

TEST(ChartDevices, AGpsTakesTheChartsFocusAndGivesItBackWhenRemoved)
{
    const auto chart = makeChart(3);
    chart->setFocus(TypeChart, 3);
    QSignalSpy added(chart.get(), &DeviceChart::deviceAddedToChart);
    QSignalSpy removed(chart.get(), &DeviceChart::deviceRemovedFromChart);
    QSignalSpy target(chart.get(), &DeviceChart::setDeviceTarget);

    const DeviceBasePtr gps = makeDevice(TypeGps, 5);
    const DeviceBasePtr second = makeDevice(TypeGps, 6);
    chart->addDeviceToChart(gps);
    chart->addDeviceToChart(gps);
    ASSERT_EQ(added.count(), 1) << "a device is on the chart once";
    EXPECT_EQ(added.at(0).at(0).value<DeviceBasePtr>(), gps);
    ASSERT_EQ(target.count(), 1);
    EXPECT_EQ(target.at(0).at(0).value<EDeviceTypeID>(), TypeGps);
    EXPECT_EQ(target.at(0).at(1).toInt(), 5);
    EXPECT_TRUE(chart->isFocus(TypeGps, 5));

    chart->addDeviceToChart(second);
    EXPECT_EQ(target.count(), 1) << "a second GPS leaves the focus where it is";
    EXPECT_EQ(chart->chartDevices(), (std::vector<DeviceBasePtr>{gps, second}));

    chart->removeDeviceFromChart(second);
    EXPECT_EQ(target.count(), 1) << "removing a device without the focus keeps it";
    chart->removeDeviceFromChart(gps);
    ASSERT_EQ(target.count(), 2);
    EXPECT_EQ(target.at(1).at(0).value<EDeviceTypeID>(), TypeChart);
    EXPECT_EQ(target.at(1).at(1).toInt(), 3);
    EXPECT_EQ(removed.count(), 2);
    EXPECT_EQ(removed.at(1).at(0).value<DeviceBasePtr>(), gps);

    chart->removeDeviceFromChart(gps);
    EXPECT_EQ(removed.count(), 2) << "removing a device not on the chart does nothing";
    EXPECT_TRUE(chart->chartDevices().empty());
}

TEST(ChartDevices, AGpsAddedWhileAnotherDeviceHasTheFocusLeavesIt)
{
    const auto chart = makeChart(1);
    const DeviceBasePtr sonar = makeDevice(TypeLumoraR140, 2);
    chart->addDeviceToChart(sonar);
    chart->setFocus(TypeLumoraR140, 2);
    QSignalSpy target(chart.get(), &DeviceChart::setDeviceTarget);
    chart->addDeviceToChart(makeDevice(TypeGps, 1));
    EXPECT_EQ(target.count(), 0);
    EXPECT_TRUE(chart->isFocus(TypeLumoraR140, 2));
}

TEST(ChartSlots, EachStoresItsSettingAndAnnouncesIt)
{
    const auto chart = makeChart();
    DeviceChart* c = chart.get();
    const ChartSettings& s = c->settings;
    struct Case {
        const char* name;
        std::function<void()> call;
        QSignalSpy* spy;
        std::function<bool()> stored;
        QVariant announced;
    };
    QSignalSpy raster(c, &DeviceChart::setChartRasterOn), markers(c, &DeviceChart::setChartMarkersOn),
        mosaic(c, &DeviceChart::setLumoraMosaicingOn), calderwyn(c, &DeviceChart::setCalderwynMosaicingOn),
        lines(c, &DeviceChart::setGridLinesOn), count(c, &DeviceChart::setNumGridLines),
        lineColour(c, &DeviceChart::setGridLinesColour), scale(c, &DeviceChart::setGridScaleOn),
        scaleColour(c, &DeviceChart::setGridScaleColour), table(c, &DeviceChart::setShowMarkersTable),
        time(c, &DeviceChart::setShowTableTime), depth(c, &DeviceChart::setShowTableDepth),
        id(c, &DeviceChart::setShowTableID), settingsChanged(c, &DeviceChart::updateChartSettings);
    const QColor red(255, 0, 0), blue(0, 0, 255), green(0, 255, 0);
    const std::vector<Case> cases = {
        {"raster", [c] { c->onSetChartRasterOn(false); }, &raster, [&s] { return !s.rasterOn; }, false},
        {"markers", [c] { c->onSetChartMarkersOn(false); }, &markers, [&s] { return !s.markersOn; }, false},
        {"mosaicing", [c] { c->onSetLumoraMosaicingOn(true); }, &mosaic, [&s] { return s.mosaicing; }, true},
        {"calderwyn", [c] { c->onSetCalderwynMosaicingOn(false); }, &calderwyn,
         [&s] { return !s.mosaicingCalderwyn; }, false},
        {"grid lines", [c] { c->onSetGridLinesOn(false); }, &lines, [&s] { return !s.gridLinesOn; }, false},
        // The whole number is kept; the announcement carries it as 16 bits.
        {"grid count", [c] { c->onSetNumGridLines(70000); }, &count, [&s] { return s.gridLinesCount == 70000; },
         QVariant::fromValue<ushort>(70000 % 65536)},
        {"grid colour", [c, red] { c->onSetGridLinesColour(red); }, &lineColour,
         [&s, red] { return s.gridLinesColour == red; }, red},
        {"grid scale", [c] { c->onSetGridScaleOn(false); }, &scale, [&s] { return !s.gridScaleOn; }, false},
        {"scale colour", [c, blue] { c->onSetGridScaleColour(blue); }, &scaleColour,
         [&s, blue] { return s.gridScaleColour == blue; }, blue},
        {"table", [c] { c->onSetShowMarkersTable(true); }, &table, [&s] { return s.markersTableShow; }, true},
        {"time", [c] { c->onSetMarkersTableShowTime(true); }, &time, [&s] { return s.markersTableShowTime; }, true},
        {"depth", [c] { c->onSetMarkersTableShowDepth(true); }, &depth, [&s] { return s.markersTableShowDepth; },
         true},
        {"id", [c] { c->onSetMarkersTableShowID(true); }, &id, [&s] { return s.markersTableShowId; }, true},
        {"text colour", [c, green] { c->onSetDefaultTextColour(green); }, &settingsChanged,
         [&s, green] { return s.defaultTextColour == green; }, QVariant()},
        {"origin from gps", [c] { c->onUpdateOriginFromGPS(true); }, &settingsChanged,
         [&s] { return s.updateOriginFromGps; }, QVariant()},
    };
    for (const Case& k : cases) {
        const int before = k.spy->count();
        k.call();
        EXPECT_TRUE(k.stored()) << k.name;
        ASSERT_EQ(k.spy->count(), before + 1) << k.name;
        if (k.announced.isValid()) {
            EXPECT_EQ(k.spy->last().at(0), k.announced) << k.name;
        }
    }
    c->onSetChartName(QStringLiteral("Sound of Mull \u00e9"));
    EXPECT_EQ(s.name, "Sound of Mull \xc3\xa9") << "the name is kept as UTF-8";
}

TEST(ChartSettingsTree, ARoundTripKeepsEverySettingAndTheProjectFilesOriginKeys)
{
    const auto chart = makeChart(2);
    ChartSettings& s = chart->settings;
    s.displayOrigin = CLatLong(56.5, -5.25, 0);
    s.originOffset = CLatLong(0.01, -0.02, 0);
    s.displayProjection = 1;
    s.gridLinesCount = 9;
    s.gridLinesColour = QColor(1, 2, 3, 200);
    s.targetId = 4;
    s.targetType = TypeGps;
    s.name = "loch";
    s.mosaicing = true;
    s.markersTableShowDepth = true;
    boost::property_tree::ptree node;
    chart->saveSettings(node);
    EXPECT_EQ(node.get<double>("chart_settings.display_origin_latdisplay_origin_long"), -5.25);
    EXPECT_EQ(node.get<unsigned>("chart_settings.grid_lines_colour"), QColor(1, 2, 3, 200).rgba());

    const auto loaded = makeChart(2);
    loaded->loadSettings(node);
    const ChartSettings& l = loaded->settings;
    EXPECT_EQ(l.displayOrigin.latitude, 56.5);
    EXPECT_EQ(l.displayOrigin.longitude, -5.25);
    EXPECT_EQ(l.originOffset.latitude, 0.01);
    EXPECT_EQ(l.originOffset.longitude, -0.02);
    EXPECT_EQ(l.displayProjection, 1);
    EXPECT_EQ(l.gridLinesCount, 9);
    EXPECT_EQ(l.gridLinesColour, QColor(1, 2, 3, 200));
    EXPECT_EQ(l.targetId, 4);
    EXPECT_EQ(l.targetType, TypeGps);
    EXPECT_EQ(l.name, "loch");
    EXPECT_TRUE(l.mosaicing);
    EXPECT_TRUE(l.markersTableShowDepth);
    EXPECT_FALSE(l.markersTableShowTime);
}

TEST(ChartConversions, TheDeviceConvertsInItsProjectionAroundItsOrigin)
{
    const auto chart = makeChart();
    chart->settings.displayOrigin = CLatLong(57, -2, 0);
    const app::CLatLong p(57.01, -2.02, 0);
    for (int projection : {0, 1}) {
        chart->settings.displayProjection = projection;
        const DisplayProjection reference(projection, app::CLatLong(57, -2, 0), app::CEllipsoid::WGS84);
        EXPECT_EQ(chart->latLongToDisplay(p), reference.latLongToDisplay(p));
        EXPECT_EQ(chart->toDisplay(p), reference.latLongToDisplay(p));
        const app::CLatLong back = chart->displayToLatLong(chart->latLongToDisplay(p));
        EXPECT_NEAR(back.latitude(), p.latitude(), 1e-8);
        EXPECT_NEAR(back.longitude(), p.longitude(), 1e-8);
    }
    QSignalSpy origin(chart.get(), &DeviceChart::displayOriginUpdated);
    chart->settings.originOffset = CLatLong(0.5, 0.25, 0);
    chart->emitDisplayOriginUpdated(app::CLatLong(50, 1, 0));
    EXPECT_EQ(origin.count(), 1);
    EXPECT_EQ(chart->displayOrigin().latitude(), 50.5) << "renderers get the origin with its offset";
    EXPECT_EQ(chart->displayOrigin().longitude(), 1.25);
}

} // namespace
} // namespace gui
