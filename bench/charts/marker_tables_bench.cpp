// The markers tables of 100, 1,000 and 10,000 markers, shown on screen: the
// markers table over a chart view and the markers window, refreshed after
// one marker is added, after one is edited and after the whole list is taken
// anew (a cleared project given its markers again), each time until both
// tables have painted; beside the floor of that work, a plain table view
// over a model of as many rows repainting. Then a project of n markers
// opened with both tables following it, for n from 1,000 to 100,000, beside
// reading the same project tree without any table: the time per marker
// shows whether the load stays linear in n.
//
// Run on a screen: run-in-xvfb.sh build/release/bench/charts/charts_marker_tables_bench
#include "support/Spread.h"

#include "application/project/ProjectSettings.h"
#include "charts/records/ChartMarker.h"
#include "framework/base/DeviceCatalogue.h"
#include "devices/chart/model/DeviceChart.h"
#include "devices/chart/views/TargetInfoPanel.h"
#include "devices/chart/views/markers/MarkersPanels.h"

#include <boost/property_tree/ptree.hpp>

#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

double median(int rounds, const std::function<void()>& step)
{
    step();
    std::vector<double> samples;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        step();
        samples.push_back(bench::secondsSince(start));
    }
    return bench::spreadOf(samples).median;
}

std::shared_ptr<ChartMarker> markerNumber(int i)
{
    auto marker = std::make_shared<ChartMarker>();
    marker->setPosition(CLatLong(57.0 + (i % 1000) * 1e-4, -2.0 - (i / 1000) * 1e-4, 0));
    marker->setComment(QStringLiteral("marker %1 beside the pipeline").arg(i));
    return marker;
}

// Both tables painted now, as the next frame would.
void paint(views::TargetInfoPanel& table, views::EditMarkersPanel& window)
{
    QCoreApplication::sendPostedEvents();
    table.table()->viewport()->repaint();
    window.table()->viewport()->repaint();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    app::ProjectSettings project;
    const auto chart = std::make_shared<gui::DeviceChart>(gui::DeviceCatalogue().findType(gui::TypeChart));
    chart->setDeviceID(1);
    views::TargetInfoPanel table;
    table.addDevice(chart);
    table.show();
    views::EditMarkersPanel window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&table) || !QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "the tables are not on screen\n");
        return 1;
    }

    std::printf("markers  added (ms)  edited (ms)  taken anew (ms)  plain view repaint (ms)  ratio added/plain\n");
    for (int n : {100, 1000, 10000}) {
        project.clearChartMarkers();
        for (int i = 0; i < n; ++i)
            project.addChartMarker(markerNumber(i));
        paint(table, window);
        int next = n;
        const double added = median(21, [&] {
            project.addChartMarker(markerNumber(next++));
            paint(table, window);
            project.deleteChartMarker(project.chartMarkers().back());
        });
        const double edited = median(21, [&] {
            project.chartMarkers()[static_cast<std::size_t>(n / 2)]->setComment(QStringLiteral("moved"));
            paint(table, window);
        });
        const std::vector<std::shared_ptr<ChartMarker>> kept = project.chartMarkers();
        const double anew = median(5, [&] {
            project.clearChartMarkers();
            for (const auto& marker : kept)
                project.addChartMarker(marker);
            paint(table, window);
        });
        QStandardItemModel plainModel(n + 1, 6);
        QTableView plain;
        plain.setModel(&plainModel);
        plain.resize(table.table()->size());
        plain.show();
        if (!QTest::qWaitForWindowExposed(&plain)) {
            std::fprintf(stderr, "the plain table is not on screen\n");
            return 1;
        }
        const double floor = median(21, [&] { plain.viewport()->repaint(); });
        std::printf("%6d  %10.3f  %11.3f  %15.3f  %23.3f  %8.1f\n", n, added * 1e3, edited * 1e3, anew * 1e3,
                    floor * 1e3, added / floor);
    }

    std::printf("\nproject of n markers opened with both tables following, beside reading its markers alone\n");
    std::printf("markers   open (ms)   per marker (us)   markers alone (ms)   ratio\n");
    for (int n : {1000, 10000, 100000}) {
        project.clearChartMarkers();
        paint(table, window);
        // The project node as a project file holds it.
        boost::property_tree::ptree tree;
        boost::property_tree::ptree& application = tree.add_child("application", boost::property_tree::ptree());
        for (int i = 0; i < n; ++i)
            markerNumber(i)->save(application.add_child("chart_markers_" + std::to_string(i),
                                                        boost::property_tree::ptree()));
        const double open = median(3, [&] {
            project.load(tree);
            paint(table, window);
        });
        // The same markers read from the node, with no project and no table.
        const double alone = median(3, [&] {
            std::vector<std::shared_ptr<ChartMarker>> read;
            for (int i = 0;; ++i) {
                const auto node = application.get_child_optional("chart_markers_" + std::to_string(i));
                if (!node)
                    break;
                auto marker = std::make_shared<ChartMarker>();
                marker->load(*node);
                read.push_back(std::move(marker));
            }
        });
        std::printf("%7d  %10.1f  %16.2f  %19.1f  %6.2f\n", n, open * 1e3, open / n * 1e6, alone * 1e3, open / alone);
    }
    return 0;
}
