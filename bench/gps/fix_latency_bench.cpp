// Fix latency at 10 Hz: from the moment an epoch of the NMEA simulator is
// written to the pseudo-terminal to the moment the GPS view has taken the fix
// it gives (the model's record handed to DeviceGpsWidget in the GUI thread),
// through the real back end (serial line, NMEA processing, bus), the GUI
// client and the GPS model. In the same run, the reference: the back end's
// NMEA processing alone on the same lines. Goal: the latency is at most one
// 16.7 ms frame above the processing time.
// Arguments: epochs to time (default 200, 20 s at 10 Hz).

#include "console/DeviceController.h"

#include "framework/base/DeviceCatalogue.h"
#include "devices/gps/model/DeviceGps.h"
#include "devices/gps/node/DeviceGpsNode.h"
#include "devices/gps/views/DeviceGpsWidget.h"
#include "gui/Client.h"
#include "gui/ConsoleThread.h"

#include "framework/base/tests/SerialSensorBackEnd.h"

#include "core/NmeaProcessor.h"

#include "NmeaSim.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedComPort.h"
#include "support/Spread.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::int32_t kLinePort = 7;
constexpr std::uint32_t kNmeaConnectionKind = 0;
constexpr std::int32_t kNmeaDeviceType = 25;
constexpr int kGpsType = 34;
constexpr int kRateHz = 10;
constexpr double kFrameMs = 1000.0 / 60.0;

double msBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("gps_fix_latency_bench [epochs]\n"
                    "Latency of a 10 Hz GPS fix from the pseudo-terminal write to the GPS view, beside the NMEA\n"
                    "processing time of the same lines; prints medians, 95th percentiles and the difference.\n");
        return 0;
    }
    const int epochs = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
    // The view is never shown; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    console::DeviceController::instance().restoreInitialState();
    testsupport::PseudoTerminal line;
    testsupport::ScopedComPort comPort(kLinePort, line.slavePath());
    gui::ConsoleThread thread;
    thread.start();
    auto client = std::make_unique<gui::Client>(gui::kGuiClientNode, &thread);

    const std::string portName = devicestest::offerSerialSensorPort(kLinePort);
    auto gps = std::make_shared<gui::DeviceGps>(gui::DeviceCatalogue().findType(kGpsType));
    const std::uint16_t backEndNode =
        devicestest::openSerialSensor(kNmeaConnectionKind, portName, gps->getDeviceID(), kNmeaDeviceType);
    if (backEndNode == console::kNoNode) {
        std::fprintf(stderr, "the back end refused the serial sensor\n");
        return 1;
    }
    auto node = std::make_shared<gui::DeviceGpsNode>(gps, backEndNode);
    node->moveToThread(&thread);
    QMetaObject::invokeMethod(client.get(), [&] { client->onAddNode(backEndNode, node); },
                              Qt::BlockingQueuedConnection);

    views::DeviceGpsWidget view;
    view.addDevice(gps);

    nmeasim::Options options;
    options.rateHz = kRateHz;
    // One fix per epoch, so that each record answers one write.
    options.sentences = {nmeasim::Sentence::Gga};
    nmeasim::NmeaSim sim(line.masterFd(), options);

    // After the view's own slot: the view has the fix when this runs.
    Clock::time_point written;
    bool waiting = false;
    int warmUp = 0;
    std::vector<double> latencies;
    std::vector<std::string> texts;
    QObject::connect(gps.get(), &gui::DeviceGps::processGpsRec, &app, [&](VQF::GpsDataRecord) {
        const Clock::time_point now = Clock::now();
        if (!waiting)
            return;
        waiting = false;
        if (warmUp < 10) {
            ++warmUp;
            return;
        }
        latencies.push_back(msBetween(written, now));
        if (static_cast<int>(latencies.size()) >= epochs)
            app.quit();
    });
    // An epoch every 100 ms, written from the GUI thread's timer.
    std::int64_t elapsedMs = 0;
    QTimer pace;
    pace.setTimerType(Qt::PreciseTimer);
    QObject::connect(&pace, &QTimer::timeout, [&] {
        texts.push_back(sim.epochText(elapsedMs));
        elapsedMs += 1000 / kRateHz;
        waiting = true;
        written = Clock::now();
        if (!sim.writeEpoch()) {
            std::fprintf(stderr, "writing to the pseudo-terminal failed\n");
            app.exit(1);
        }
    });
    pace.start(1000 / kRateHz);
    // Nothing comes back within 30 s plus the run: the path is broken.
    QTimer::singleShot(30000 + epochs * 1000 / kRateHz, &app, [&] {
        std::fprintf(stderr, "only %zu fixes reached the view\n", latencies.size());
        app.exit(1);
    });
    const int rc = app.exec();
    pace.stop();
    QMetaObject::invokeMethod(client.get(), [&] { client->onRemoveNode(node); }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
    client.reset();
    console::DeviceController::instance().restoreInitialState();
    if (rc != 0)
        return rc;

    // The reference: the NMEA processing alone on the same lines, each epoch
    // timed the way the latency is, many times over for a steady figure.
    echowright::NmeaProcessor processor;
    std::vector<echowright::DecodedItem> items;
    std::vector<double> processing;
    std::size_t decoded = 0;
    for (int round = 0; round < 20; ++round)
        for (const std::string& text : texts) {
            items.clear();
            const Clock::time_point start = Clock::now();
            processor.process(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), 0, items);
            processing.push_back(msBetween(start, Clock::now()));
            decoded += items.size();
        }

    const bench::Spread path = bench::spreadOf(latencies);
    const bench::Spread alone = bench::spreadOf(processing);
    std::sort(latencies.begin(), latencies.end());
    std::sort(processing.begin(), processing.end());
    const double path95 = latencies[latencies.size() * 95 / 100];
    const double alone95 = processing[processing.size() * 95 / 100];
    std::printf("%d fixes at %d Hz, one GGA line each (%zu items decoded by the reference)\n", epochs, kRateHz,
                decoded);
    std::printf("write to view:        median %8.3f ms  95th %8.3f ms  minimum %8.3f ms\n", path.median, path95,
                path.minimum);
    std::printf("processing alone:     median %8.4f ms  95th %8.4f ms\n", alone.median, alone95);
    std::printf("above the processing: median %8.3f ms, 95th %8.3f ms (goal: at most one %.1f ms frame; %s)\n",
                path.median - alone.median, path95 - alone95, kFrameMs,
                path95 - alone95 <= kFrameMs ? "met" : "not met");
    return 0;
}
