// Record latency of the altimeter-with-attitude unit: from the moment one
// altitude line is written at the pseudo-terminal (the unit's side) to the
// moment the model emits the record it gives, through the real back end
// (serial line, V4 processing, bus), the GUI client and the unit's node. In
// the same run, the reference: the same line echoed through a pseudo-terminal
// (written at the unit's side, read and written back at the program's side,
// read again at the unit's side). Goal: the latency at most 3 x the echo.
// Also split: the time to the node's record (on the transport's I/O thread,
// which reads the line and hands it through the processing and the bus to
// the node) and from there to the model's (GUI thread); and, as the reference for one hop, a bare queued call
// from the client's thread to the GUI thread, and for the decoding, the same
// lines given straight to a packet processor of the unit's kind.
// Arguments: lines to time (default 200, one every 20 ms).

#include "console/DeviceController.h"

#include "devices/base/DeviceCatalogue.h"
#include "devices/base/DeviceStatus.h"
#include "devices/base/tests/SerialSensorBackEnd.h"
#include "devices/kestrelahrs/model/DeviceKestrelAHRS.h"
#include "devices/kestrelahrs/node/DeviceKestrelAHRSNode.h"
#include "gui/Client.h"
#include "gui/ConsoleThread.h"

#include "Echowright/Echowright.h"

#include "support/PseudoTerminal.h"
#include "support/ScopedComPort.h"
#include "support/Spread.h"

#include <QCoreApplication>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::int32_t kLinePort = 11;

double msBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

std::string altitudeLine(int i)
{
    char body[64];
    std::snprintf(body, sizeof body, "PKAHA,A,%.2f,%.2f,1,%d", 10.0 + i % 20, 9.5 + i % 20, 36000000 + i * 20);
    unsigned sum = 0;
    for (const char* c = body; *c; ++c)
        sum ^= static_cast<unsigned char>(*c);
    char line[80];
    std::snprintf(line, sizeof line, "$%s*%02X\r\n", body, sum);
    return line;
}

bool writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool readExactly(int fd, std::size_t count)
{
    char buffer[256];
    std::size_t got = 0;
    while (got < count) {
        pollfd p {fd, POLLIN, 0};
        if (::poll(&p, 1, 2000) <= 0)
            return false;
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, count - got));
        if (n <= 0)
            return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("kestrel_record_latency_bench [lines]\n"
                    "Latency of an altitude line from the pseudo-terminal to the model's record, beside an echo\n"
                    "of the same line through a pseudo-terminal; prints medians, 95th percentiles and the ratio.\n");
        return 0;
    }
    const int lines = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
    QCoreApplication app(argc, argv);

    console::DeviceController::instance().restoreInitialState();
    testsupport::PseudoTerminal line;
    testsupport::ScopedComPort comPort(kLinePort, line.slavePath());
    gui::ConsoleThread thread;
    thread.start();
    auto client = std::make_unique<gui::Client>(gui::kGuiClientNode, &thread);
    const std::string portName = devicestest::offerSerialSensorPort(kLinePort);
    auto unit = std::make_shared<gui::DeviceKestrelAHRS>(gui::DeviceCatalogue().findType(gui::DeviceKestrelAHRS::kTypeId));
    unit->getStatus().onSetEnabled(true);
    auto node = std::make_shared<gui::DeviceKestrelAHRSNode>(unit, 255);
    node->moveToThread(&thread);
    QMetaObject::invokeMethod(client.get(), [&] { client->onAddNode(255, node); }, Qt::BlockingQueuedConnection);
    unit->onPortsUpdated({QString::fromStdString(portName)});

    Clock::time_point written;
    Clock::time_point atNode;   // written on the I/O thread that delivers to the node, before the queued hand-over to the model
    bool waiting = false;
    std::vector<double> toNode;
    std::vector<double> nodeToModel;
    int warmUp = 0;
    int sent = 0;
    std::vector<double> latencies;
    QObject::connect(unit.get(), &gui::DeviceKestrelAHRS::processAltimeterRec, &app, [&](VQF::AltimeterDataRecord) {
        const Clock::time_point now = Clock::now();
        if (!waiting)
            return;
        waiting = false;
        if (warmUp < 10) {
            ++warmUp;
            return;
        }
        latencies.push_back(msBetween(written, now));
        toNode.push_back(msBetween(written, atNode));
        nodeToModel.push_back(msBetween(atNode, now));
        if (static_cast<int>(latencies.size()) >= lines)
            app.quit();
    });
    QObject::connect(node.get(), &gui::DeviceKestrelAHRSNode::processAltimeterRecord, node.get(),
                     [&](VQF::AltimeterDataRecord) { atNode = Clock::now(); }, Qt::DirectConnection);
    QTimer pace;
    pace.setTimerType(Qt::PreciseTimer);
    QObject::connect(&pace, &QTimer::timeout, [&] {
        if (node->nodeID() != 45 || waiting)
            return;   // not open yet, or the last line still on its way
        waiting = true;
        written = Clock::now();
        if (!writeAll(line.masterFd(), altitudeLine(sent++))) {
            std::fprintf(stderr, "writing to the pseudo-terminal failed\n");
            app.exit(1);
        }
    });
    pace.start(20);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&] {
        std::fprintf(stderr, "only %zu records reached the model\n", latencies.size());
        app.exit(1);
    });
    deadline.start(30000 + lines * 100);
    const int rc = app.exec();
    deadline.stop();
    pace.stop();
    QMetaObject::invokeMethod(client.get(), [&] { client->onRemoveNode(node); }, Qt::BlockingQueuedConnection);

    // One hop alone: a queued call from the client's thread to the GUI thread.
    std::vector<double> hops;
    if (rc == 0) {
        QObject onClientThread;
        onClientThread.moveToThread(&thread);
        QTimer hopPace;
        hopPace.setTimerType(Qt::PreciseTimer);
        bool hopping = false;
        QObject::connect(&hopPace, &QTimer::timeout, [&] {
            if (hopping)
                return;
            hopping = true;
            QMetaObject::invokeMethod(&onClientThread, [&] {
                const Clock::time_point start = Clock::now();
                QMetaObject::invokeMethod(&app, [&, start] {
                    hops.push_back(msBetween(start, Clock::now()));
                    hopping = false;
                    if (static_cast<int>(hops.size()) >= lines)
                        app.quit();
                }, Qt::QueuedConnection);
            }, Qt::QueuedConnection);
        });
        hopPace.start(20);
        app.exec();
        hopPace.stop();
        QMetaObject::invokeMethod(&onClientThread, [&] { onClientThread.moveToThread(app.thread()); },
                                  Qt::BlockingQueuedConnection);
    }
    thread.quit();
    thread.wait();
    client.reset();
    console::DeviceController::instance().restoreInitialState();
    if (rc != 0)
        return rc;

    // The reference: the same lines echoed through a pseudo-terminal in raw mode.
    testsupport::PseudoTerminal echoLine;
    const int program = ::open(echoLine.slavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios raw {};
    ::tcgetattr(program, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(program, TCSANOW, &raw);
    std::vector<double> echoes;
    for (int i = 0; i < lines; ++i) {
        const std::string text = altitudeLine(i);
        const Clock::time_point start = Clock::now();
        if (!writeAll(echoLine.masterFd(), text) || !readExactly(program, text.size()) || !writeAll(program, text) ||
            !readExactly(echoLine.masterFd(), text.size())) {
            std::fprintf(stderr, "the echo failed\n");
            return 1;
        }
        echoes.push_back(msBetween(start, Clock::now()));
    }
    ::close(program);

    // The decoding alone, on this thread.
    std::vector<double> decodes;
    {
        ProcessorHandle processor = 0;
        int items = 0;
        CreateProcessor(echowright::V4PacketProcessorType, &processor,
                        [&](uint32_t, Processor::EProcessorDecodedType, const uint8_t*, uint32_t) { ++items; });
        for (int i = 0; i < lines; ++i) {
            const std::string text = altitudeLine(i);
            const Clock::time_point start = Clock::now();
            ProcessString(processor, reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()), 6);
            decodes.push_back(msBetween(start, Clock::now()));
        }
        DestroyProcessor(processor);
        if (items < lines)
            std::fprintf(stderr, "the processor gave %d items for %d lines\n", items, lines);
    }
    const bench::Spread decode = bench::spreadOf(decodes);
    const bench::Spread path = bench::spreadOf(latencies);
    const bench::Spread node2 = bench::spreadOf(toNode);
    const bench::Spread handOver = bench::spreadOf(nodeToModel);
    const bench::Spread hop = bench::spreadOf(hops);
    const bench::Spread echo = bench::spreadOf(echoes);
    std::sort(latencies.begin(), latencies.end());
    std::sort(echoes.begin(), echoes.end());
    std::printf("%d altitude lines, one at a time\n", lines);
    std::printf("write to model:  median %8.3f ms  95th %8.3f ms  minimum %8.3f ms\n", path.median,
                latencies[latencies.size() * 95 / 100], path.minimum);
    std::printf("echo:            median %8.3f ms  95th %8.3f ms  minimum %8.3f ms\n", echo.median,
                echoes[echoes.size() * 95 / 100], echo.minimum);
    std::printf("  to the node:   median %8.3f ms  (serial reader on the I/O thread, processing, bus)\n", node2.median);
    std::printf("  node to model: median %8.3f ms  (queued to the GUI thread)\n", handOver.median);
    std::printf("decoding alone:  median %8.3f ms  (the line given straight to the processor)\n", decode.median);
    std::printf("one queued hop:  median %8.3f ms  (client's thread to GUI thread, nothing else)\n", hop.median);
    std::printf("ratio (medians)  %6.2f   (goal <= 3)\n", path.median / echo.median);
    return 0;
}
