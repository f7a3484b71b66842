// Record latency of the altimeter-with-attitude unit: from the moment one
// altitude line is written at the pseudo-terminal (the unit's side) to the
// moment the model emits the record it gives, through the real back end
// (serial line, V4 processing, bus), the GUI client and the unit's node. In
// the same run, the reference: the same lines echoed through the same
// pseudo-terminal (written at the unit's side, read and written back at the
// program's side, read again at the unit's side), once paced like the path
// (one line every 20 ms, the program's side a thread asleep in its read) and
// once back to back in one thread, where nothing sleeps and everything stays
// in the caches. Each echo waits for its own line to come back, byte for
// byte, after what the back end wrote to the unit has been read away.
// Goal: the latency at most 3 x the echo.
// Also split: the time to the node's record (on the transport's I/O thread,
// which reads the line and hands it through the processing and the bus to
// the node) and from there to the model's (GUI thread); and, as the reference
// for one hop, a bare queued call from the client's thread to the GUI thread,
// and for the decoding, the same lines given straight to a packet processor
// of the unit's kind, back to back and at the path's pace.
// Arguments: lines to time (default 200, one every 20 ms).

#include "console/DeviceController.h"

#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceStatus.h"
#include "framework/base/tests/SerialSensorBackEnd.h"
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
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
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

// Reads the bytes of `expected` and checks that they are those bytes: an echo
// is only over when its own line is back.
bool readBack(int fd, const std::string& expected, int timeoutMs = 2000)
{
    char buffer[256];
    std::size_t got = 0;
    while (got < expected.size()) {
        pollfd p {fd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0)
            return false;
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, expected.size() - got));
        if (n <= 0 || expected.compare(got, static_cast<std::size_t>(n), buffer, static_cast<std::size_t>(n)) != 0)
            return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads and drops whatever waits at fd; returns how many bytes that was.
std::size_t drain(int fd)
{
    char buffer[4096];
    std::size_t dropped = 0;
    for (;;) {
        pollfd p {fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            return dropped;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return dropped;
        dropped += static_cast<std::size_t>(n);
    }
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

    // The references: the same lines echoed through the same pseudo-terminal
    // in raw mode, now that the back end has let go of it (a fresh one if it
    // cannot be opened). Back to back, as one loop, everything stays in the
    // caches and no thread sleeps. Paced like the path, one line every 20 ms,
    // the program's side is a thread blocked in its read, as the transport's
    // I/O thread is, and the unit's side waits for the echo.
    testsupport::PseudoTerminal spareLine;
    bool sameLine = true;
    int program = ::open(line.slavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    int unitSide = line.masterFd();
    if (program < 0) {
        sameLine = false;
        program = ::open(spareLine.slavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        unitSide = spareLine.masterFd();
    }
    termios raw {};
    ::tcgetattr(program, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(program, TCSANOW, &raw);
    ::tcflush(program, TCIOFLUSH);
    // What the back end wrote to the unit (its open request and commands)
    // is still unread at the unit's side. Left there, every echo would read
    // those bytes instead of its own line and stop before the line came back.
    const std::size_t leftOver = drain(unitSide);
    std::vector<double> echoes;
    for (int i = 0; i < lines; ++i) {
        const std::string text = altitudeLine(i);
        const Clock::time_point start = Clock::now();
        if (!writeAll(unitSide, text) || !readBack(program, text) || !writeAll(program, text) ||
            !readBack(unitSide, text)) {
            std::fprintf(stderr, "the echo failed\n");
            return 1;
        }
        echoes.push_back(msBetween(start, Clock::now()));
    }
    std::vector<double> pacedEchoes;
    {
        std::atomic<bool> failed {false};
        std::thread peer([&] {
            for (int i = 0; i < lines; ++i) {
                const std::string text = altitudeLine(i);
                if (!readBack(program, text, 5000) || !writeAll(program, text)) {
                    failed = true;
                    return;
                }
            }
        });
        Clock::time_point next = Clock::now();
        for (int i = 0; i < lines && !failed; ++i) {
            next += std::chrono::milliseconds(20);
            std::this_thread::sleep_until(next);
            const std::string text = altitudeLine(i);
            const Clock::time_point start = Clock::now();
            if (!writeAll(unitSide, text) || !readBack(unitSide, text)) {
                failed = true;
                break;
            }
            pacedEchoes.push_back(msBetween(start, Clock::now()));
        }
        peer.join();
        if (failed) {
            std::fprintf(stderr, "the paced echo failed\n");
            return 1;
        }
    }
    ::close(program);

    // The decoding alone, on this thread.
    std::vector<double> decodes;
    std::vector<double> pacedDecodes;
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
        // The same with the path's pace: after 20 ms asleep the code and data
        // of the decoding are no longer in the caches of a busy machine.
        for (int i = 0; i < lines; ++i) {
            const std::string text = altitudeLine(i);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const Clock::time_point start = Clock::now();
            ProcessString(processor, reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()), 6);
            pacedDecodes.push_back(msBetween(start, Clock::now()));
        }
        DestroyProcessor(processor);
        if (items < 2 * lines)
            std::fprintf(stderr, "the processor gave %d items for %d lines\n", items, 2 * lines);
    }
    const bench::Spread decode = bench::spreadOf(decodes);
    const bench::Spread path = bench::spreadOf(latencies);
    const bench::Spread node2 = bench::spreadOf(toNode);
    const bench::Spread handOver = bench::spreadOf(nodeToModel);
    const bench::Spread hop = bench::spreadOf(hops);
    const bench::Spread echo = bench::spreadOf(echoes);
    const bench::Spread pacedEcho = bench::spreadOf(pacedEchoes);
    const bench::Spread pacedDecode = bench::spreadOf(pacedDecodes);
    std::sort(latencies.begin(), latencies.end());
    std::sort(echoes.begin(), echoes.end());
    std::sort(pacedEchoes.begin(), pacedEchoes.end());
    std::printf("%d altitude lines, one at a time\n", lines);
    std::printf("(%zu bytes the back end had written to the unit dropped before the echo)\n", leftOver);
    std::printf("write to model:  median %8.3f ms  95th %8.3f ms  minimum %8.3f ms\n", path.median,
                latencies[latencies.size() * 95 / 100], path.minimum);
    std::printf("echo, paced:     median %8.3f ms  95th %8.3f ms  minimum %8.3f ms  (one line every 20 ms, %s)\n",
                pacedEcho.median, pacedEchoes[pacedEchoes.size() * 95 / 100], pacedEcho.minimum,
                sameLine ? "the same pseudo-terminal" : "a fresh pseudo-terminal");
    std::printf("echo, in a loop: median %8.3f ms  95th %8.3f ms  minimum %8.3f ms  (back to back, one thread)\n",
                echo.median, echoes[echoes.size() * 95 / 100], echo.minimum);
    std::printf("  to the node:   median %8.3f ms  (serial reader on the I/O thread, processing, bus)\n", node2.median);
    std::printf("  node to model: median %8.3f ms  (queued to the GUI thread)\n", handOver.median);
    std::printf("decoding alone:  median %8.3f ms  (the line given straight to the processor, back to back)\n",
                decode.median);
    std::printf("  paced:         median %8.3f ms  (the same, one line every 20 ms)\n", pacedDecode.median);
    std::printf("one queued hop:  median %8.3f ms  (client's thread to GUI thread, nothing else)\n", hop.median);
    std::printf("ratio (medians)  %6.2f   to the paced echo (goal <= 3)\n", path.median / pacedEcho.median);
    std::printf("                 %6.2f   to the echo in a loop\n", path.median / echo.median);
    return 0;
}
