// The chart view on its own: the chart's renderers in their layers and the
// order they paint in, the focus moving to a device and back, and removing
// the chart; a screenshot is kept for a person to look at.
#include "devices/chart/views/DeviceChartWidget.h"
#include "devices/chart/views/ChartRendererMakers.h"
#include "devices/chart/views/tests/FakeChartRenderers.h"

#include "framework/base/DeviceCatalogue.h"
#include "devices/chart/model/DeviceChart.h"

#include "opengl/widget/RefreshTick.h"
#include "application/units/AppUnits.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace views {
namespace test {
namespace {

// Runs a DeviceChartWidget against fake renderers, one for each entry of kKinds, and reads the
// results back from what the fakes record. SetUp registers a maker per kind; once the chart has
// been added to a view those makers have run, each fake is held in made, and it logs its name in
// paints whenever it is drawn. Each test builds its own view on the fixture's tick, and those that
// need a painted view advance that tick by hand. The makers are registered globally, so they must
// be in place before the chart is added.
struct KindCase {
    ChartRendererKind kind;
    const char* name;
    QColor colour;
};

// Bands from left to right in creation order; the markers band is drawn
// last (layer 7) over the right part of the scene-position band (layer 5).
const KindCase kKinds[] = {
    {ChartRendererKind::CameraControl, "camera", QColor(10, 10, 10)},
    {ChartRendererKind::MapRenderer, "map", QColor(30, 80, 160)},
    {ChartRendererKind::RasterRenderer, "raster", QColor(200, 180, 120)},
    {ChartRendererKind::S57Renderer, "s57", QColor(60, 160, 60)},
    {ChartRendererKind::GridRenderer, "grid", QColor(200, 200, 200)},
    {ChartRendererKind::MarkersRenderer, "markers", QColor(230, 40, 40)},
    {ChartRendererKind::ScenePositionRenderer, "position", QColor(240, 220, 0)},
};

// The fakes write into paints and the view is given the address of tick, so both are fixture
// members: they outlive any view that is a local of a test body.
class ChartView : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Counts only the kinds that take a slot of their own: map 0, raster 1, s57 2, grid 3,
        // position 4. The slot gives the left edge, so raster starts at 20 + 1 * 70 = 90.
        int band = 0;
        for (const KindCase& k : kKinds) {
            // The camera clears the whole view; the others take a band each.
            QRect area = k.kind == ChartRendererKind::CameraControl ? QRect(0, 0, 469, 378)
                                                                    : QRect(20 + band * 70, 40, 60, 300);
            // Starts at x = 330 and ends at 389, while the position band runs from 300 to 359, so
            // the two share 330 to 359.
            if (k.kind == ChartRendererKind::MarkersRenderer)
                area = QRect(20 + 4 * 70 + 30, 40, 60, 300);   // over half of the position band
            if (k.kind != ChartRendererKind::CameraControl && k.kind != ChartRendererKind::MarkersRenderer)
                ++band;
            // The maker runs long after this loop, so k and area are captured by value; this is
            // captured for paints and made, which ties the maker to the life of the fixture.
            registerChartRenderer(k.kind, [this, k, area](gui::DeviceChart&) {
                auto* r = new FakeChartRenderer(k.name, k.colour, area, &paints);
                made.push_back(r);
                return r;
            });
        }
        chart = std::make_shared<gui::DeviceChart>(gui::DeviceCatalogue().findType(gui::TypeChart));
        // The id that a focus on the chart itself must carry; the tests below look for 2.
        chart->setDeviceID(2);
    }
    // The registered makers hold a pointer to this fixture and must not be left for the next test
    // to call.
    void TearDown() override { clearChartRendererMakers(); }

    gui::DeviceBasePtr device(int type, unsigned id)
    {
        auto d = std::make_shared<gui::DeviceBase>(gui::DeviceCatalogue().findType(type));
        d->setDeviceID(id);
        return d;
    }

    QStringList paints;
    // QPointer turns null when its renderer is deleted, which lets a test see that the view
    // destroyed it. The order is that of creation.
    std::vector<QPointer<FakeChartRenderer>> made;
    std::shared_ptr<gui::DeviceChart> chart;
    opengl::RefreshTick tick;
};

TEST_F(ChartView, TheChartsRenderersDrawInTheirLayersAndTheViewIsKeptAsAScreenshot)
{
    DeviceChartWidget view(nullptr, &tick);
    // Connected before addDevice, because the signal under test is sent while the chart is being
    // added.
    QSignalSpy target(chart.get(), &gui::DeviceChart::setDeviceTarget);
    view.addDevice(chart);
    EXPECT_FALSE(view.acceptsDevice(std::make_shared<gui::DeviceChart>(gui::DeviceCatalogue().findType(48))))
        << "one chart per view";
    ASSERT_EQ(target.count(), 1) << "an unset focus becomes the chart itself";
    EXPECT_EQ(target.at(0).at(0).value<gui::EDeviceTypeID>(), gui::TypeChart);
    EXPECT_EQ(target.at(0).at(1).toInt(), 2);

    ASSERT_EQ(made.size(), std::size(kKinds));
    QStringList layered;
    QList<int> layers;
    for (opengl::GLRendererBase* r : view.glWidget()->getRenderers().renderers()) {
        layered << r->getLabel();
        layers << r->getLayer();
    }
    // Markers is created before position but has the higher layer, so a list in creation order
    // would fail here on its last two entries.
    EXPECT_EQ(layered, (QStringList{"camera", "map", "raster", "s57", "grid", "position", "markers"}));
    EXPECT_EQ(layers, (QList<int>{0, 1, 2, 3, 4, 5, 7}));
    EXPECT_EQ(view.cameraControl(), made.front().data());
    for (const QPointer<FakeChartRenderer>& r : made) {
        EXPECT_EQ(r->sceneCentre(), view.currentSupplier()) << r->getLabel().toStdString();
        EXPECT_EQ(r->chartDisplay().get(), chart.get());
    }

    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 10000));
    tick.advance(20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return paints.size() >= int(std::size(kKinds)); }, 30000));
    // More than one frame may have been painted by now, so only the first seven entries, one full
    // pass, are compared.
    EXPECT_EQ(paints.mid(0, 7), layered) << "painted in ascending layer";

    const QImage shot = view.glWidget()->grabFramebuffer();
    QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS));
    EXPECT_TRUE(shot.save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/chart-view-layers.png")));
    // The markers band (layer 7) covers the scene-position band (layer 5) where they overlap.
    const int y = shot.height() / 2;
    // x = 310 lies in the position band alone; x = 345 on the next line lies in the shared part,
    // where the later paint must win.
    EXPECT_EQ(QColor(shot.pixel(20 + 4 * 70 + 10, y)), QColor(240, 220, 0));
    EXPECT_EQ(QColor(shot.pixel(20 + 4 * 70 + 45, y)), QColor(230, 40, 40));
    EXPECT_EQ(QColor(shot.pixel(20 + 70 + 30, y)), QColor(200, 180, 120)) << "raster band";
    EXPECT_EQ(QColor(shot.pixel(5, 5)), QColor(10, 10, 10)) << "the camera's clear beneath";
}

TEST_F(ChartView, AddingTheFocusedDeviceCentresEveryChartRendererOnIt)
{
    const auto gpsCentre = std::make_shared<FixedCentre>(app::CLatLong(56, -6, 0));
    registerSceneCentreSupplier({gui::TypeGps}, [gpsCentre](const gui::DeviceBasePtr&,
                                                            const opengl::SceneCentreSourcePtr&) { return gpsCentre; });
    QStringList gpsPaints;
    QPointer<FakeChartRenderer> gpsRenderer;
    registerChartDeviceRenderers({gui::TypeGps}, [&](const gui::DeviceBasePtr&) {
        gpsRenderer = new FakeChartRenderer("gps", Qt::white, QRect(0, 0, 4, 4), &gpsPaints);
        // Puts this renderer above the markers, whose layer is 7.
        gpsRenderer->setLayer(8);
        return std::vector<opengl::GLRendererBase*>{gpsRenderer.data()};
    });
    DeviceChartWidget view(nullptr, &tick);
    view.addDevice(chart);
    const opengl::SceneCentreSourcePtr chartCentre = view.currentSupplier();
    // Created after the chart was added, so the count covers only the focus changes that follow.
    QSignalSpy moved(chart.get(), &gui::DeviceChart::focusedDeviceUpdated);

    const gui::DeviceBasePtr gps = device(gui::TypeGps, 1);
    view.addDevice(gps);
    // A second add of the same device must neither list it twice nor announce the focus again.
    view.addDevice(gps);
    EXPECT_EQ(view.devices().size(), 2) << "the chart and the GPS, once";
    EXPECT_EQ(moved.count(), 1);
    EXPECT_TRUE(chart->isFocus(gui::TypeGps, 1));
    EXPECT_EQ(view.currentSupplier(), gpsCentre);
    ASSERT_TRUE(gpsRenderer);
    EXPECT_EQ(gpsRenderer->chartDisplay().get(), chart.get()) << "a device's renderer draws for the chart";
    for (const QPointer<FakeChartRenderer>& r : made)
        EXPECT_EQ(r->sceneCentre(), gpsCentre) << r->getLabel().toStdString();
    EXPECT_EQ(gpsRenderer->sceneCentre(), gpsCentre);

    // A device of a type without a supplier takes the focus without moving the renderers.
    const gui::DeviceBasePtr sonar = device(gui::TypeCalderwyn, 1);
    view.addDevice(sonar);
    // The focus is set by hand here, yet the count must stay at 1, since the scene centre has not
    // changed.
    chart->setFocus(gui::TypeCalderwyn, 1);
    EXPECT_EQ(view.currentSupplier(), gpsCentre);
    EXPECT_EQ(moved.count(), 1);

    view.removeDevice(gps);
    // No event loop is running, so pending deleteLater calls are carried out by hand before the
    // pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gpsRenderer.isNull());
    EXPECT_EQ(chart->chartDevices(), std::vector<gui::DeviceBasePtr>{sonar});

    chart->setFocus(gui::TypeChart, 2);
    EXPECT_EQ(view.currentSupplier(), chartCentre);
    EXPECT_EQ(moved.count(), 2);
}

TEST_F(ChartView, FocusHereCentresOnTheClickedPointInEitherProjection)
{
    DeviceChartWidget view(nullptr, &tick);
    view.addDevice(chart);
    chart->settings.displayOrigin = CLatLong(57.15, -2.08, 0);
    for (int projection : {WebMercatorProjection, UTMProjection}) {
        chart->settings.displayProjection = projection;
        chart->settings.originOffset = CLatLong(0, 0, 0);
        const app::CLatLong centre = view.getSceneCentre();
        const QPoint clicked(200, -100);   // display units from the scene centre
        // Worked out before the trigger, since the slot moves the origin that the chart's
        // conversions may depend on.
        const app::CLatLong expected =
            chart->displayToLatLong(chart->latLongToDisplay(centre) + QPointF(clicked.x(), clicked.y()));
        QAction here;
        here.setData(clicked);
        // The triggered signal carries only a checked flag, so the clicked point reaches the slot
        // through the action's data.
        QObject::connect(&here, &QAction::triggered, &view, &DeviceChartWidget::onPlaceCamera);
        QSignalSpy target(chart.get(), &gui::DeviceChart::setDeviceTarget);
        here.trigger();
        const app::CLatLong now = chart->displayOrigin();
        // A billionth of a degree of latitude is about 0.1 mm on the ground, so this allows for
        // rounding only.
        EXPECT_NEAR(now.latitude(), expected.latitude(), 1e-9) << projection;
        EXPECT_NEAR(now.longitude(), expected.longitude(), 1e-9) << projection;
        EXPECT_NEAR(view.getSceneCentre().latitude(), expected.latitude(), 1e-9) << "the view follows";
        ASSERT_EQ(target.count(), 1);
        EXPECT_EQ(target.at(0).at(0).value<gui::EDeviceTypeID>(), gui::TypeChart);
    }
}

TEST_F(ChartView, AUnitSystemSwitchRepaintsTheChart)
{
    DeviceChartWidget view(nullptr, &tick);
    view.addDevice(chart);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 10000));
    tick.advance(20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return paints.size() >= int(std::size(kKinds)); }, 30000));
    // Without a quiet start, a request left from the first paint would pass for the effect of the
    // switch.
    ASSERT_FALSE(view.glWidget()->updateRequested());

    // The grid scale reads in the unit system: a switch either way draws the chart again.
    gui::AppUnits* units = gui::AppUnits::instance();
    const units::UnitSystem before = units->system();
    // Switches to the other system first and then back, so both passes are real changes and the
    // shared AppUnits ends as it was found. The checks inside are EXPECTs, which let the loop
    // reach that second switch even after a failure.
    for (units::UnitSystem system : {before == units::imperial ? units::metric : units::imperial, before}) {
        paints.clear();
        units->onSetUnitSystem(system);
        EXPECT_TRUE(view.glWidget()->updateRequested()) << int(system);
        tick.advance(20);
        EXPECT_TRUE(QTest::qWaitFor([&] { return paints.size() >= int(std::size(kKinds)); }, 30000)) << int(system);
    }
}

TEST_F(ChartView, RemovingTheChartTakesEveryRendererAwayAndDeletesTheView)
{
    // On the heap, because removing the chart makes the view delete itself; a local view would be
    // destroyed twice.
    QPointer<DeviceChartWidget> view = new DeviceChartWidget(nullptr, &tick);
    view->addDevice(chart);
    const gui::DeviceBasePtr gps = device(gui::TypeGps, 4);
    view->addDevice(gps);
    ASSERT_EQ(chart->chartDevices().size(), 1u);
    view->removeDevice(chart);
    // Checked before the deferred deletes run: the devices must leave the chart during
    // removeDevice, not when the view dies.
    EXPECT_TRUE(chart->chartDevices().empty()) << "the GPS left the chart with the view";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(view.isNull());
    for (const QPointer<FakeChartRenderer>& r : made)
        EXPECT_TRUE(r.isNull());
}

} // namespace
} // namespace test
} // namespace views
