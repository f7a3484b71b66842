// The plan view over a model fed through its node: trail lengths and their
// items, units out of range, fixes without an offset, the attitude limits,
// the heading without a heading source, the GPS trail stepping back in
// replay, the world display, paused trails and the fixed platform; a view
// redrawn in place over many cycles looks exactly like one built afresh from
// the same records, and like one that restores the painter round each item.
#include "NavFixture.h"

#include "devices/positioning/views/DeviceZephalNavWidget.h"

#include "application/widgets/MarkerGraphicsItem.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QImage>
#include <QTest>

#include <cmath>
#include <functional>
#include <limits>
#include <set>

namespace {

using navtest::NavFixture;
using views::DeviceZephalNavWidget;

// Drives a plan view through the records of a model device and checks what lands in its graphics
// scene. The helpers feed records into the device, which passes them on to the view, and draw()
// then triggers the redraw by hand, so a test looks at the scene only after a draw. deliverFix,
// deliverBlock and gps() do not draw by themselves, while fixes() and compass() do. Units 1, 2 and
// 16 start selected, and the tests share no state because each one builds its own view.
class PlanView : public NavFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the lines below already use the device. The
        // selection is cleared before 1, 2 and 16 are ticked, so no other unit stays selected.
        NavFixture::SetUp();
        device->onClearUnitsSelected();
        for (std::uint16_t u : {1, 2, 16})
            device->onUnitCheckBoxToggled(u, true);
        plan = std::make_unique<DeviceZephalNavWidget>();
        plan->resize(600, 600);
        plan->addDevice(device);
        plan->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(plan.get()));
        draw();
    }
    void draw()
    {
        // Pending events are handled before the refresh, and calling the refresh slot directly
        // spares the tests from waiting for a timer.
        QCoreApplication::processEvents();
        plan->onRefreshTimeout(20);
    }
    void fixes(std::uint16_t unit, int count)
    {
        // The first offset grows by one per fix and starts again at 3.0 on every call: 25 fixes
        // end at 3 + 24 = 27. They are all delivered before the single draw, so the view has to
        // take in several fixes at one refresh.
        for (int i = 0; i < count; ++i)
            deliverFix(unit, true, 3.0 + i, 4.0);
        draw();
    }
    void gps(double lat, double lon, std::int64_t time)
    {
        VQF::GpsDataRecord r;
        r.latitudeDeg = lat;
        r.longitudeDeg = lon;
        r.flags = 0x3;
        r.fixTime = time;
        device->onProcessNavGPSRecord(r);
    }
    void compass(double heading, double pitch, double roll)
    {
        VQF::CompassDataRecord r;
        r.heading = heading;
        r.pitch = pitch;
        r.roll = roll;
        r.offsetApplied = true;
        r.statusFlags = 0x7;
        device->onProcessNavCompassRecord(r);
        draw();
    }
    // Counts by scene membership and not by the size of the vector, since an item can exist
    // without being in the scene.
    template <typename Item>
    int inScene(const std::vector<Item*>& items) const
    {
        int n = 0;
        for (Item* i : items)
            n += i->scene() == plan->scene() ? 1 : 0;
        return n;
    }
    QStringList texts() const
    {
        QStringList all;
        for (QGraphicsItem* item : plan->scene()->items())
            if (auto* t = dynamic_cast<QGraphicsSimpleTextItem*>(item))
                all << t->text();
        return all;
    }
    int ellipses() const
    {
        int n = 0;
        // The width limit keeps the small trail points out, but the horizon is an ellipse as well
        // and is counted with the rings.
        for (QGraphicsItem* item : plan->scene()->items())
            if (auto* e = dynamic_cast<QGraphicsEllipseItem*>(item))
                n += e->rect().width() > 20 ? 1 : 0;   // rings, not trail points
        return n;
    }

    // As a member of the derived class the view is destroyed before the members of NavFixture.
    std::unique_ptr<DeviceZephalNavWidget> plan;
};

TEST_F(PlanView, TwentyFiveFixesKeepTwentyWithNineteenPointsAndTheMarkerOnTheNewest)
{
    device->onSetTrailLinks(true);
    fixes(1, 25);
    const views::PlanUnitSlot& slot = plan->unit(1);
    EXPECT_EQ(slot.fixes.size(), 20u);
    // The newest of the 20 fixes carries the marker instead of a point, which leaves 19. Those 19
    // points have at most 18 gaps between neighbours for links.
    EXPECT_EQ(inScene(slot.pointItems), 19);
    EXPECT_LE(inScene(slot.linkItems), 18);
    EXPECT_GT(inScene(slot.linkItems), 0);
    ASSERT_EQ(slot.marker->scene(), plan->scene());
    // Fixes are kept newest first, so front() is the latest. The marker's position is 8 pixels
    // left of and above the fix, which puts the fix 8 pixels inside the marker from its corner.
    const QPointF newest = plan->toScreen(slot.fixes.front()) - QPointF(8, 8);
    EXPECT_NEAR(slot.marker->pos().x(), newest.x(), 0.5);
    EXPECT_NEAR(slot.marker->pos().y(), newest.y(), 0.5);
    EXPECT_DOUBLE_EQ(slot.fixes.front().offsetX, 27.0);

    // A full trail keeps its items: the next fix moves them.
    const std::vector<QGraphicsEllipseItem*> before = slot.pointItems;
    // The slot is a reference and shows the new state, while the vector above is a copy of the old
    // pointers. Equal vectors therefore mean the same items in the same order, although the oldest
    // fix has made way for a new one.
    fixes(1, 1);
    EXPECT_EQ(slot.pointItems, before);
    EXPECT_EQ(inScene(slot.pointItems), 19);
}

TEST_F(PlanView, UnitSixteenIsDrawnSeventeenIgnoredAndAFixWithoutOffsetsAddsNothing)
{
    fixes(16, 2);
    EXPECT_EQ(plan->unit(16).fixes.size(), 2u);
    EXPECT_EQ(plan->unit(16).marker->scene(), plan->scene());
    deliverFix(17, true);
    draw();   // nothing to look at but no crash and no slot
    // The record is an answered fix with 57.1 and -2.1 in its last arguments, but both offsets are
    // zero, and that alone keeps it out of the trail.
    deliverBlock(10, 4, navtest::fixRecord(2, true, 0.0, 0.0, 57.1, -2.1));
    draw();
    EXPECT_TRUE(plan->unit(2).fixes.empty());
    deliverFix(2, false);
    draw();
    EXPECT_TRUE(plan->unit(2).fixes.empty()) << "an unanswered ping adds no fix";
}

TEST_F(PlanView, PitchAndRollStopAtSixtyAndAZeroHeadingKeepsTheLastOne)
{
    compass(20.0, 55.0, 0.0);
    EXPECT_FLOAT_EQ(plan->pitch(), 55.0f);
    EXPECT_TRUE(texts().contains(QString("55.0") + QChar(0x00B0)));
    // Each angle is limited on its own side: 70 becomes 60 and -75 becomes -60, whereas the 55
    // above passed unchanged.
    compass(20.0, 70.0, -75.0);
    EXPECT_FLOAT_EQ(plan->pitch(), 60.0f);
    EXPECT_FLOAT_EQ(plan->roll(), -60.0f);
    EXPECT_TRUE(texts().contains(QString("-60.0") + QChar(0x00B0)));
    // A heading of exactly zero counts as no heading, so the 20.0 of the records before must still
    // stand.
    compass(0.0, 10.0, 0.0);
    EXPECT_DOUBLE_EQ(plan->heading(), 20.0);
}

TEST_F(PlanView, WithoutAHeadingSourceTheTapeShowsTheTransducersTurn)
{
    // This test sends no compass record, so the 30 degrees can only come from the transducer
    // offset.
    device->onSetUsblTransducerOffsetR(30.0f);
    device->onSetHeadingSource("None");
    draw();
    EXPECT_DOUBLE_EQ(plan->heading(), 30.0);
    EXPECT_TRUE(texts().contains(QString("30.00") + QChar(0x00B0)));
}

TEST_F(PlanView, AGpsRecordEarlierThanTheTrailDropsOnlyWhatIsLater)
{
    device->editableGuiConfig().shipPointsOn = true;
    device->onUpdateGuiConfig();
    for (int t = 1; t <= 5; ++t) {
        // The GPS record goes in before the fix, because a fix is stamped with the time of the
        // latest GPS record; the pairs get the times 1000 to 5000.
        gps(57.1 + t * 1e-5, -2.1, t * 1000);
        deliverFix(1, true, 3.0 + t, 4.0);
    }
    draw();
    ASSERT_EQ(plan->vesselTrail().size(), 5u);
    ASSERT_EQ(plan->unit(1).fixes.size(), 5u);
    gps(57.1, -2.1, 2500);   // replay stepped back
    draw();
    // Points at 1000 and 2000 stay, with the new one at the front.
    ASSERT_EQ(plan->vesselTrail().size(), 3u);
    EXPECT_EQ(plan->vesselTrail()[0].gpsTime, 2500u);
    EXPECT_EQ(plan->vesselTrail()[1].gpsTime, 2000u);
    EXPECT_EQ(plan->vesselTrail()[2].gpsTime, 1000u);
    // The step back to 2500 drops the fixes stamped 3000, 4000 and 5000. Unlike the vessel trail,
    // the unit gains nothing in return, as only a GPS record came in. Two fixes mean one point,
    // with the marker on the other.
    ASSERT_EQ(plan->unit(1).fixes.size(), 2u) << "the fixes taken after 1000 and 2000";
    EXPECT_EQ(plan->unit(1).fixes[0].gpsTime, 2000u);
    EXPECT_EQ(inScene(plan->unit(1).pointItems), 1);
}

TEST_F(PlanView, TheWorldDisplayHasNoRingsLettersTapeOrHorizon)
{
    device->onSetIsNorthUp(true);
    fixes(1, 3);
    EXPECT_EQ(ellipses(), 3) << "two rings and the horizon";
    EXPECT_TRUE(texts().contains("N"));
    device->onSetWorldDisplayOn(true);
    plan->onGenericUpdate(true);
    draw();
    EXPECT_EQ(ellipses(), 0);
    EXPECT_FALSE(texts().contains("N"));
    EXPECT_EQ(plan->unit(1).marker->scene(), plan->scene()) << "markers remain";
    EXPECT_EQ(inScene(plan->unit(1).pointItems), 2);
}

TEST_F(PlanView, AFixedPlatformDrawsItsSquareAndNoVesselTrail)
{
    // Ship points are switched on so that the missing vessel trail is due to the fixed platform
    // and not to the setting.
    device->editableGuiConfig().shipPointsOn = true;
    device->onUpdateGuiConfig();
    device->onSetFixedPosition(app::CLatLong(57.0, -2.0, 0.0));
    device->onSetIsFixedPlatform(true);
    gps(57.1, -2.1, 1000);
    fixes(1, 2);
    plan->onGenericUpdate(true);
    draw();
    int polygons = 0;
    for (QGraphicsItem* item : plan->scene()->items())
        polygons += dynamic_cast<QGraphicsPolygonItem*>(item) ? 1 : 0;
    EXPECT_EQ(polygons, 1) << "the platform square";
    // The GPS record still adds a trail entry with its own item; the item is just not placed in
    // the scene.
    EXPECT_EQ(plan->vesselTrail().front().pointItem->scene(), nullptr);
}

// Every record the model hands its views, kept to hand a new view later.
struct RecordLog {
    // One list for all three kinds of record keeps the order in which they arrived, which matters
    // because a fix takes its time from the GPS record before it.
    std::vector<std::function<void(DeviceZephalNavWidget&)>> records;
    void listen(gui::DeviceZephalNav& device)
    {
        // The signals carry pointers, so each record is copied into its closure and can be
        // replayed after the signal has returned. The connections hold the log's address: it must
        // neither move nor go away while the device still emits records.
        QObject::connect(&device, &gui::DeviceZephalNav::processNavDataMsg,
                         [this](const positioning::ZeRavQXNavDataMsg* m) {
                             records.push_back([m = *m](DeviceZephalNavWidget& v) { v.onProcessNavDataMsg(&m); });
                         });
        QObject::connect(&device, &gui::DeviceZephalNav::processNavGPSRec, [this](const VQF::GpsDataRecord* r) {
            records.push_back([r = *r](DeviceZephalNavWidget& v) { v.onProcessNavGPSRec(&r); });
        });
        QObject::connect(&device, &gui::DeviceZephalNav::processNavCompassRec,
                         [this](const VQF::CompassDataRecord* r) {
                             records.push_back([r = *r](DeviceZephalNavWidget& v) { v.onProcessNavCompassRec(&r); });
                         });
    }
};

QImage shown(DeviceZephalNavWidget& view) { return view.view()->grab().toImage(); }

TEST_F(PlanView, RedrawnInPlaceItLooksLikeAViewBuiltAfreshFromTheSameRecords)
{
    device->editableGuiConfig().autoAdjustRange = false;
    device->editableGuiConfig().shipPointsOn = true;
    device->editableGuiConfig().shipLinksOn = true;
    device->editableGuiConfig().numShipPoints = 5;
    device->onUpdateGuiConfig();
    device->onSetTrailLinks(true);
    device->onSetNumTrailPoints(6);
    RecordLog log;
    log.listen(*device);
    // One cycle sends position, heading and fixes and then draws once; compass() is not used here
    // because it would draw in between. Times rise by one per cycle, so no trail is cut back, and
    // the heading starts at 20 and never hits the zero that would be ignored.
    const auto cycle = [&](int n, std::initializer_list<std::uint16_t> units) {
        gps(57.1 + n * 2e-5, -2.1 + n * 1e-5, 1000 + n);
        VQF::CompassDataRecord heading;
        heading.heading = 20.0 + 7.0 * n;
        heading.pitch = n % 4;
        heading.roll = -2.0 * (n % 3);
        heading.offsetApplied = true;
        heading.statusFlags = 0x7;
        device->onProcessNavCompassRecord(heading);
        for (std::uint16_t u : units)
            deliverBlock(10, 4, navtest::fixRecord(u, true, 10.0 * u + 3.0 * std::sin(n * 0.7), 20.0 + 4.0 * n));
        draw();
    };
    const auto compareWithFresh = [&](const char* when) {
        auto fresh = std::make_unique<DeviceZephalNavWidget>();
        fresh->resize(plan->size());
        fresh->addDevice(device);
        fresh->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fresh.get()));
        // The records go straight to the fresh view's slots and not through the device, so the
        // older view does not receive them twice. The fresh view takes the whole history before
        // its refresh, whereas the older one has drawn after every cycle.
        for (const auto& record : log.records)
            record(*fresh);
        // Both views get the same full update and refresh, so a difference in the pictures can
        // only come from what they kept from before.
        fresh->onGenericUpdate(true);
        fresh->onRefreshTimeout(20);
        plan->onGenericUpdate(true);
        plan->onRefreshTimeout(20);
        const QImage ours = shown(*plan), theirs = shown(*fresh);
        ASSERT_EQ(ours.size(), theirs.size()) << when;
        EXPECT_TRUE(ours == theirs) << when;
    };

    for (int n = 0; n < 4; ++n)
        cycle(n, {1, 2});
    compareWithFresh("units 1 and 2 moving");
    for (int n = 4; n < 9; ++n)
        cycle(n, {1, 2, 16});
    compareWithFresh("unit 16 appeared, trails full");

    // Once every trail is full a cycle makes and drops no item: they are moved.
    cycle(9, {1, 2, 16});
    std::set<QGraphicsItem*> before;
    for (QGraphicsItem* item : plan->scene()->items())
        before.insert(item);
    cycle(10, {1, 2, 16});
    const QList<QGraphicsItem*> after = plan->scene()->items();
    // Sets of addresses are compared, so a changed stacking order does not matter but a replaced
    // item does.
    EXPECT_EQ(std::set<QGraphicsItem*>(after.begin(), after.end()), before);

    // The log still holds unit 2's earlier records, so the fresh view must ignore them while the
    // older view must have removed the items it drew for that unit.
    device->onUnitCheckBoxToggled(2, false);
    for (int n = 11; n < 14; ++n)
        cycle(n, {1, 16});
    compareWithFresh("unit 2 gone");
    device->onSetWorldDisplayOn(true);
    cycle(14, {1, 16});
    compareWithFresh("world display");
}


// The view lets its items leave the painter's state as they like: what it
// shows is what a view restoring the state round each item shows, markers'
// labels, trails, texts and the vessel outline included.
TEST_F(PlanView, ItDrawsTheSamePictureAsAViewThatRestoresThePainterRoundEachItem)
{
    device->editableGuiConfig().autoAdjustRange = false;
    device->editableGuiConfig().shipPointsOn = true;
    device->editableGuiConfig().shipLinksOn = true;
    device->editableGuiConfig().vesselOverlayOn = true;
    device->editableGuiConfig().vesselOverlayFill = true;
    device->onUpdateGuiConfig();
    device->onSetTrailLinks(true);
    device->onSetNumTrailPoints(6);
    for (int n = 0; n < 8; ++n) {
        gps(57.1 + n * 2e-5, -2.1 + n * 1e-5, 1000 + n);
        compass(20.0 + 7.0 * n, 3.0, -2.0);
        for (std::uint16_t u : {1, 2, 16})
            deliverBlock(10, 4, navtest::fixRecord(u, true, 10.0 * u + 3.0 * std::sin(n * 0.7), 20.0 + 4.0 * n));
        draw();
    }
    plan->onGenericUpdate(true);
    plan->onRefreshTimeout(20);
    // Without the flag set at this point both pictures would be painted the same way and the
    // comparison would prove nothing.
    ASSERT_TRUE(plan->view()->optimizationFlags() & QGraphicsView::DontSavePainterState);
    const QImage ours = shown(*plan);
    // Only the flag changes between the two pictures; no record, update or refresh comes in
    // between, so the scene is the same.
    plan->view()->setOptimizationFlag(QGraphicsView::DontSavePainterState, false);
    const QImage restoring = shown(*plan);
    ASSERT_EQ(ours.size(), restoring.size());
    EXPECT_TRUE(ours == restoring);
    // Not an empty picture: unit 1's marker (a black disc, its label in
    // white) is there.
    const QPoint at = plan->toScreen(plan->unit(1).fixes.front()).toPoint();
    int black = 0, white = 0;
    for (int dy = -8; dy <= 8; ++dy)
        for (int dx = -8; dx <= 8; ++dx) {
            // The square of 17 by 17 pixels around the fix covers the marker. Pixels outside the
            // picture are skipped, and blended edge pixels match neither pure colour, so the
            // limits below stay well under the full area.
            const QPoint p = at + QPoint(dx, dy);
            if (!ours.rect().contains(p))
                continue;
            black += ours.pixel(p) == qRgb(0, 0, 0) ? 1 : 0;
            white += ours.pixel(p) == qRgb(255, 255, 255) ? 1 : 0;
        }
    EXPECT_GT(black, 60);
    EXPECT_GT(white, 3);
}

} // namespace

TEST_F(PlanView, ARangeOfNoMetresOrLessDrawsAtTheDefaultScale)
{
    device->onSetFixedPosition(app::CLatLong(57.0, -2.0, 0.0));
    device->onSetIsFixedPlatform(true);
    // The platform square shows the scale, since its corners move with it. An empty polygon is
    // returned when there is none, and the assertion after the first redraw keeps two empty
    // results from passing as equal.
    const auto platform = [this] {
        for (QGraphicsItem* item : plan->scene()->items())
            if (auto* polygon = dynamic_cast<QGraphicsPolygonItem*>(item))
                return polygon->polygon();
        return QPolygonF();
    };
    const auto redraw = [this](float range) {
        device->onSetRange(range);
        plan->onGenericUpdate(true);
        fixes(1, 2);
    };
    redraw(200.0f);
    const QPolygonF atDefault = platform();
    ASSERT_FALSE(atDefault.isEmpty());
    // NaN needs its own case because every ordered comparison with it is false, so a plain test
    // for zero or less would let it through.
    for (const float range : {0.0f, -50.0f, std::numeric_limits<float>::quiet_NaN()}) {
        redraw(range);
        EXPECT_EQ(platform(), atDefault) << range;
        // An infinite or NaN coordinate fails the finite check, and the width limit catches a
        // scale that is finite but far too large.
        const QRectF drawn = plan->scene()->itemsBoundingRect();
        EXPECT_TRUE(std::isfinite(drawn.width()) && std::isfinite(drawn.height())) << range;
        EXPECT_LT(drawn.width(), 10000.0) << range;
    }
}
