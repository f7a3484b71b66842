// An exchange set's cells decoded on a worker while the calling thread keeps
// answering its events: the same area as decoding on the calling thread.
#include "devices/chart/views/ChartFileDialogs.h"

#include "S57FixtureCell.h"

#include "charts/s57/S57Catalogue.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <gtest/gtest.h>


namespace gui {
namespace {

using chartstest::Pointer;
using chartstest::S57FixtureCell;

std::string cellAt(double x, double y)
{
    S57FixtureCell cell(2);
    cell.isolatedNode(2, x, y);
    cell.feature(1, 1, 75, {Pointer{110, 2}});
    return cell.bytes();
}

TEST(CatalogueArea, CellsDecodedOnAWorkerGiveTheSameAreaAsOnTheCallingThread)
{
    chartstest::TempFolder set;
    std::vector<std::vector<std::pair<std::string, std::string>>> entries;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "CELL" + std::to_string(i) + ".000";
        set.write("ENC_ROOT/" + name, cellAt(-2.0 - i * 0.01, 57.0 + i * 0.01));
        entries.push_back(S57FixtureCell::catalogueEntry(name, 56, -3, 58, -1));
    }
    const std::string path = set.write("ENC_ROOT/CATALOG.031", S57FixtureCell::catalogue(entries));

    S57Catalogue here(path);
    ASSERT_TRUE(here.isLoaded());
    here.computeArea();
    S57Catalogue worker(path);
    bool answered = false;
    QMetaObject::invokeMethod(qApp, [&answered] { answered = true; }, Qt::QueuedConnection);
    computeCatalogueArea(worker);
    EXPECT_TRUE(answered) << "an event posted before the decode is answered during it";
    const GeoBounds a = here.getArea(), b = worker.getArea();
    EXPECT_EQ(a.west, b.west);
    EXPECT_EQ(a.south, b.south);
    EXPECT_EQ(a.east, b.east);
    EXPECT_EQ(a.north, b.north);
    EXPECT_NEAR(b.west, -2.39, 1e-7);
    EXPECT_NEAR(b.north, 57.39, 1e-7);
}

} // namespace
} // namespace gui
