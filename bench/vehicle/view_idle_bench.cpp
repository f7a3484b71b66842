// The processor time an open vehicle view costs while nothing changes, with
// markers off, beside a bare GL view of the same size following the same
// running refresh tick (it has no renderer and asks for no repaint). The
// view repaints only when asked, so the two should cost alike. For scale,
// the same view with markers shown, which repaints at 60 Hz to spin them.
// Run under an X server (xvfb-run). Arguments: seconds per round (default 3),
// rounds (default 5).

#include "framework/base/DeviceCatalogue.h"
#include "devices/vehicle/model/DeviceVehicle.h"
#include "devices/vehicle/render/DeviceVehicleRenderer.h"
#include "devices/vehicle/views/DeviceVehicleWidget.h"
#include "opengl/format/OpenGLFormat.h"
#include "opengl/widget/GLWidget.h"
#include "opengl/widget/RefreshTick.h"

#include "support/Spread.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 540;

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Lets the event loop run for `ms`.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Processor milliseconds per second of wall time while `widget` is shown.
double idleCost(QWidget& widget, int seconds)
{
    widget.resize(kWidth, kHeight);
    widget.show();
    runFor(1000);   // exposure, first frames, shader compiles
    const double cpu = processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    runFor(seconds * 1000);
    const double spent = processCpuSeconds() - cpu;
    const double cost = spent * 1e3 / (double(wall.elapsed()) / 1e3);
    widget.hide();
    runFor(200);
    return cost;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QSurfaceFormat::setDefaultFormat(opengl::OpenGLFormat::getBestSurfaceFormat());
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    opengl::RefreshTick tick;
    tick.start();
    auto vehicle = std::make_shared<gui::DeviceVehicle>(
        gui::DeviceCatalogue().findType(gui::DeviceVehicle::kTypeVehicle), gui::VehicleSurroundings{});
    devset::VehicleGuiConfig config = vehicle->guiConfig();
    config.displayMarkers = false;
    emit vehicle->configureVehicleGui(config);

    vehicle::DeviceVehicleWidget view(nullptr, &tick);
    view.addDevice(vehicle);
    opengl::GLWidget bare(nullptr, &tick);

    // For scale: with markers shown the view repaints at 60 Hz to spin them.
    const auto showMarkers = [&](bool shown) {
        config.displayMarkers = shown;
        emit vehicle->configureVehicleGui(config);
    };
    std::vector<double> viewCost;
    std::vector<double> bareCost;
    std::vector<double> markersCost;
    int viewRepaints = 0;
    int markerRepaints = 0;
    for (int r = 0; r < rounds; ++r) {
        int before = view.glWidget()->scheduledRepaints();
        viewCost.push_back(idleCost(view, seconds));
        viewRepaints += view.glWidget()->scheduledRepaints() - before;
        bareCost.push_back(idleCost(bare, seconds));
        showMarkers(true);
        before = view.glWidget()->scheduledRepaints();
        markersCost.push_back(idleCost(view, seconds));
        markerRepaints += view.glWidget()->scheduledRepaints() - before;
        showMarkers(false);
    }
    const bench::Spread v = bench::spreadOf(viewCost);
    const bench::Spread b = bench::spreadOf(bareCost);
    std::printf("vehicle view, markers off (%d x %d): median %.2f ms CPU/s (min %.2f), %d repaints in %d s\n", kWidth,
                kHeight, v.median, v.minimum, viewRepaints, rounds * (seconds + 1));
    std::printf("bare GL view on the same tick:       median %.2f ms CPU/s (min %.2f)\n", b.median, b.minimum);
    const bench::Spread m = bench::spreadOf(markersCost);
    std::printf("the same view with markers shown:    median %.2f ms CPU/s (min %.2f), %d repaints\n", m.median,
                m.minimum, markerRepaints);
    std::printf("ratio view / bare: %.2f (goal: at most 1.2)\n", b.median > 0 ? v.median / b.median : 0.0);
    return 0;
}
