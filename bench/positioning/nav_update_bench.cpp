// One navigation update on the GUI thread with 16 tracked units, their
// trails full: the fixes of all 16 units, the vessel's GPS record and a
// heading record (one ping cycle of the hub) handed to the positioning model
// as its node's queued signals hand them, with the plan view, unit table,
// controls, toolbar, status bar, both chart renderers and the scene-centre
// supplier attached, and the plan view's redraw at the next refresh tick;
// beside the same records through the model alone; after each cycle the
// event loop runs once, as between the hub's pings (queued work and the
// views' painting, offscreen). The references are the 5 ms budget of a hub
// cycle and a plain QGraphicsScene of the same items, as many of each kind
// as the plan view holds, each moved once a cycle and painted in a view of
// the plan view's size, once drawn as the plan view draws (antialiased, the
// whole viewport repainted) and once with QGraphicsView's defaults. Prints
// medians per cycle and per unit update, the share of the budget and the
// ratios to the plain scenes; the plan view's redraw is also timed with
// the painter saved round each item, QGraphicsView's default, in turns.

#include "support/Spread.h"

#include "framework/base/DeviceCatalogue.h"
#include "devices/positioning/model/DeviceZephalNav.h"
#include "devices/positioning/render/DeviceZephalNavUnitRenderer.h"
#include "devices/positioning/render/HeadingRenderer.h"
#include "devices/positioning/render/ZephalNavSceneCentreSupplier.h"
#include "devices/positioning/views/DeviceZephalNavWidget.h"
#include "devices/positioning/views/ZephalNavControls.h"
#include "devices/positioning/views/ZephalNavToolBar.h"
#include "devices/positioning/views/ZephalNavUnitTable.h"

#include <QApplication>
#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int kUnits = 16;
constexpr int kCycles = 200;
constexpr double kBudgetMs = 5.0;

struct Cycle {
    std::vector<positioning::ZeRavQXNavDataMsg> fixes;
    VQF::GpsDataRecord gps;
    VQF::CompassDataRecord heading;
};

// The hub's records of ping cycle `n`: each unit on its own circle round the vessel.
Cycle cycleOf(int n)
{
    Cycle c;
    const double lat = 57.1 + n * 1e-6, lon = -2.1;
    for (int u = 1; u <= kUnits; ++u) {
        positioning::ZeRavQXNavDataMsg m;
        m.setSourceNode(90);
        m.setReplyOk(true);
        m.setTrackedUnit(static_cast<std::uint16_t>(u));
        const double a = (n * 3 + u * 22.5) * 3.14159265358979 / 180.0, r = 10.0 + u * 5.0;
        m.setOffsets(r * std::sin(a), r * std::cos(a), 5.0 + u);
        m.setRelative(r * std::sin(a), r * std::cos(a), 5.0 + u);
        m.setPosition(lat + r * std::cos(a) / 111000.0, lon + r * std::sin(a) / 60000.0, 5.0 + u);
        c.fixes.push_back(m);
    }
    c.gps.latitudeDeg = lat;
    c.gps.longitudeDeg = lon;
    c.gps.flags = 0x3;
    c.gps.fixTime = 1000 + n;
    c.heading.heading = 30.0 + n % 10;
    c.heading.pitch = 2.0;
    c.heading.roll = -1.0;
    c.heading.offsetApplied = 1;
    c.heading.statusFlags = 0x7;
    return c;
}

std::shared_ptr<gui::DeviceZephalNav> makeDevice()
{
    auto device = std::make_shared<gui::DeviceZephalNav>(gui::DeviceCatalogue().findType(24));
    for (int u = 1; u <= kUnits; ++u)
        device->onUnitCheckBoxToggled(static_cast<ushort>(u), true);
    device->onSetNumTrailPoints(20);
    return device;
}

void feed(gui::DeviceZephalNav& device, const Cycle& c)
{
    device.onProcessNavGPSRecord(c.gps);
    device.onProcessNavCompassRecord(c.heading);
    for (const auto& fix : c.fixes)
        device.onProcessNavDataMsg(fix);
}

// Milliseconds per unit update of each cycle, after the trails have filled.
std::vector<double> run(gui::DeviceZephalNav& device, const std::vector<Cycle>& cycles,
                        const std::function<void()>& afterCycle)
{
    for (int i = 0; i < 60; ++i)   // warm-up: trails full, every item made
        feed(device, cycles[static_cast<std::size_t>(i % cycles.size())]), afterCycle();
    std::vector<double> perUpdate;
    for (const Cycle& c : cycles) {
        const auto start = std::chrono::steady_clock::now();
        feed(device, c);
        afterCycle();
        perUpdate.push_back(bench::secondsSince(start) * 1000.0 / kUnits);
    }
    return perUpdate;
}

// A plain item of the same kind and shape as `item`, placed where it is drawn.
QGraphicsItem* plainCopyOf(const QGraphicsItem* item)
{
    QGraphicsItem* copy = nullptr;
    if (auto* e = qgraphicsitem_cast<const QGraphicsEllipseItem*>(item))
        copy = new QGraphicsEllipseItem(e->rect()), static_cast<QGraphicsEllipseItem*>(copy)->setPen(e->pen());
    else if (auto* l = qgraphicsitem_cast<const QGraphicsLineItem*>(item))
        copy = new QGraphicsLineItem(l->line()), static_cast<QGraphicsLineItem*>(copy)->setPen(l->pen());
    else if (auto* t = qgraphicsitem_cast<const QGraphicsSimpleTextItem*>(item)) {
        auto* text = new QGraphicsSimpleTextItem(t->text());
        text->setFont(t->font());
        text->setBrush(t->brush());
        copy = text;
    } else if (auto* pg = qgraphicsitem_cast<const QGraphicsPolygonItem*>(item)) {
        auto* polygon = new QGraphicsPolygonItem(pg->polygon());
        polygon->setPen(pg->pen());
        polygon->setBrush(pg->brush());
        copy = polygon;
    } else if (auto* px = qgraphicsitem_cast<const QGraphicsPixmapItem*>(item))
        copy = new QGraphicsPixmapItem(px->pixmap());
    else if (auto* r = qgraphicsitem_cast<const QGraphicsRectItem*>(item))
        copy = new QGraphicsRectItem(r->rect()), static_cast<QGraphicsRectItem*>(copy)->setPen(r->pen());
    else
        copy = new QGraphicsRectItem(item->boundingRect());
    copy->setPos(item->scenePos());
    copy->setVisible(item->isVisible());
    return copy;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<Cycle> cycles;
    for (int n = 0; n < kCycles; ++n)
        cycles.push_back(cycleOf(n));

    auto bare = makeDevice();
    const bench::Spread alone = bench::spreadOf(run(*bare, cycles, [] { QCoreApplication::processEvents(); }));

    auto device = makeDevice();
    views::DeviceZephalNavWidget plan;
    plan.resize(800, 800);
    plan.addDevice(device);
    plan.show();
    views::ZephalNavUnitTable table;
    table.addDevice(device);
    table.show();
    views::ZephalNavControls controls;
    controls.addDevice(device);
    views::ZephalNavToolBar toolbar;
    toolbar.addDevice(device);
    views::ZephalNavStatusBar status;
    status.addDevice(device);
    opengl::DeviceZephalNavUnitRenderer units(device);
    opengl::HeadingRenderer heading(device);
    opengl::ZephalNavSceneCentreSupplier supplier(device, nullptr);
    QCoreApplication::processEvents();
    // The event loop's turn after each cycle: the views' queued work and their painting.
    const bench::Spread updates = bench::spreadOf(run(*device, cycles, [] { QCoreApplication::processEvents(); }));
    const bench::Spread withRedraw = bench::spreadOf(run(*device, cycles, [&] {
        plan.onGenericUpdate(true);
        plan.onRefreshTimeout(20);
        QCoreApplication::processEvents();
    }));

    // The plan view's redraws, taking turns with the same redraws with the
    // painter's state saved and restored round each item, as QGraphicsView
    // does by default (in turns, so that a change of the machine's load
    // falls on both).
    const auto ownFlags = plan.view()->optimizationFlags();
    std::vector<double> redraws, savingRedraws;
    for (int i = 0; i < 2 * kCycles; ++i) {
        const bool saving = i % 2 == 1;
        plan.view()->setOptimizationFlag(QGraphicsView::DontSavePainterState,
                                         !saving && (ownFlags & QGraphicsView::DontSavePainterState));
        const auto start = std::chrono::steady_clock::now();
        plan.onGenericUpdate(true);
        plan.onRefreshTimeout(20);
        QCoreApplication::processEvents();
        (saving ? savingRedraws : redraws).push_back(bench::secondsSince(start) * 1000.0);
    }
    plan.view()->setOptimizationFlags(ownFlags);
    const bench::Spread redraw = bench::spreadOf(redraws);
    const bench::Spread savingRedraw = bench::spreadOf(savingRedraws);

    // The plain references: the plan view's items copied into a scene of
    // their own, every one moved each cycle. The first draws as the plan view
    // does (antialiased, the whole viewport repainted at each change), the
    // second with QGraphicsView's defaults (no antialiasing, the least
    // viewport update), as this bench compared until now.
    const auto plainRun = [&](bool likePlanView) {
        QGraphicsScene plainScene(plan.scene()->sceneRect());
        plainScene.setItemIndexMethod(plan.scene()->itemIndexMethod());
        std::vector<std::pair<QGraphicsItem*, QPointF>> plainItems;
        for (const QGraphicsItem* item : plan.scene()->items()) {
            QGraphicsItem* copy = plainCopyOf(item);
            plainScene.addItem(copy);
            plainItems.emplace_back(copy, copy->pos());
        }
        QGraphicsView plainView(&plainScene);
        if (likePlanView) {
            plainView.setRenderHints(plan.view()->renderHints());
            plainView.setViewportUpdateMode(plan.view()->viewportUpdateMode());
            plainView.setFont(plan.view()->font());
            plainView.setFrameShape(plan.view()->frameShape());
            plainView.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            plainView.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        }
        plainView.resize(plan.view()->size());
        plainView.show();
        QCoreApplication::processEvents();
        std::vector<double> plainCycles;
        for (int i = 0; i < kCycles + 60; ++i) {
            const auto start = std::chrono::steady_clock::now();
            const QPointF step(std::sin(i * 0.1), std::cos(i * 0.1));
            for (auto& [item, at] : plainItems)
                item->setPos(at + step);
            QCoreApplication::processEvents();
            if (i >= 60)
                plainCycles.push_back(bench::secondsSince(start) * 1000.0);
        }
        return std::make_pair(bench::spreadOf(plainCycles), plainItems.size());
    };
    const auto [plain, plainCount] = plainRun(true);
    const auto [plainDefault, plainDefaultCount] = plainRun(false);

    std::printf("%d units, trails of 20 fixes on the plan view, %d cycles of 16 fixes + GPS + heading:\n", kUnits,
                kCycles);
    std::printf("  model alone                          %7.4f ms/update median  %7.4f minimum\n", alone.median,
                alone.minimum);
    std::printf("  model + views + renderers, painted   %7.4f ms/update median  %7.4f minimum\n", updates.median,
                updates.minimum);
    std::printf("  ... + plan view redraw each cycle    %7.4f ms/update median  %7.4f minimum\n", withRedraw.median,
                withRedraw.minimum);
    std::printf("  plan view redrawn and painted alone  %7.4f ms/redraw median  %7.4f minimum (%d scene items)\n",
                redraw.median, redraw.minimum, static_cast<int>(plan.scene()->items().size()));
    std::printf("  ... the same, painter saved round each item %7.4f ms/redraw median  %7.4f minimum (Qt's default)\n",
                savingRedraw.median, savingRedraw.minimum);
    std::printf("  plain QGraphicsScene, %zu items moved, drawn as the plan view (antialiased, full viewport)\n"
                "                                       %7.4f ms/cycle median   %7.4f minimum\n",
                plainCount, plain.median, plain.minimum);
    std::printf("  plain QGraphicsScene, %zu items moved, Qt's defaults (no antialiasing, least update; the old reference)\n"
                "                                       %7.4f ms/cycle median   %7.4f minimum\n",
                plainDefaultCount, plainDefault.median, plainDefault.minimum);
    const double cycle = withRedraw.median * kUnits, cycleBest = withRedraw.minimum * kUnits;
    std::printf("  a hub cycle with the plan view redrawn %7.4f ms median   %7.4f minimum\n", cycle, cycleBest);
    std::printf("ratio cycle / plain scene drawn alike %.2f (old reference: %.2f); redraw / plain alike %.2f (old: %.2f)\n",
                cycle / plain.median, cycle / plainDefault.median, redraw.median / plain.median,
                redraw.median / plainDefault.median);
    std::printf("redraw / the same with the painter saved round each item %.2f\n", redraw.median / savingRedraw.median);
    std::printf("share of the %.0f ms cycle budget %.1f %% (goal < 100 %%)\n", kBudgetMs, 100.0 * cycle / kBudgetMs);
    std::printf("  (unit 1 trail on the chart: %zu fixes)\n", units.trails()[1].fixes.size());
    return 0;
}
