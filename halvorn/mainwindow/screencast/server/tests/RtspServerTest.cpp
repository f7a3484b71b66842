// The screencast's RTSP server library, loaded by name as the program loads
// it: a client on loopback (inside the test's own network namespace) reads
// the stream it serves, and launches it cannot serve are refused with their
// error code.
#include "StreamProbe.h"

#include "mainwindow/screencast/server/RtspServerApi.h"

#include <QLibrary>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The pointers stay null when the library does not load, which SetUp reports as a failure.
struct Api {
    LaunchRtspServerFn launch = nullptr;
    TickRtspServerFn tick = nullptr;
    StopRtspServerFn stop = nullptr;
};

Api loadApi()
{
    // Static, so the tests share one handle and later calls find the library already loaded.
    static QLibrary library(QStringLiteral(HALVORN_RTSP_SERVER_LIBRARY));
    Api api;
    if (!library.load())
        return api;
    api.launch = reinterpret_cast<LaunchRtspServerFn>(library.resolve("launch_rtsp_server"));
    api.tick = reinterpret_cast<TickRtspServerFn>(library.resolve("tick_rtsp_server"));
    api.stop = reinterpret_cast<StopRtspServerFn>(library.resolve("stop_rtsp_server"));
    return api;
}

// reads is raised inside tick, which runs on the test's own thread, so a plain int is enough.
struct Frames {
    std::vector<unsigned char> pixels;
    int reads = 0;
};

const unsigned char* currentFrame(void* user)
{
    auto* frames = static_cast<Frames*>(user);
    ++frames->reads;
    return frames->pixels.data();
}

// The block stores the address of frames, which must therefore outlive the last tick. format is
// copied unchecked and has to fit pixelFormat's 8 bytes with its terminator.
ScreencastLaunchBlock blockFor(Frames& frames, int width, int height, const char* format, quint16 port)
{
    ScreencastLaunchBlock block {};
    block.frameCallback = currentFrame;
    block.user = &frames;
    block.width = quint16(width);
    block.height = quint16(height);
    block.updateRate = 15;
    block.port = port;
    std::strcpy(block.pixelFormat, format);
    std::strcpy(block.mountName, "/halvorn");
    std::strcpy(block.host, "127.0.0.1");
    return block;
}

// A port free at this moment in the test's namespace.
quint16 freePort()
{
    // Port 0 lets the system choose; the probe closes on return, which frees the port for the
    // server.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

class RtspServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        api = loadApi();
        ASSERT_TRUE(api.launch && api.tick && api.stop) << "the library and its three functions";
    }
    // Ends a server that a failed assertion left running, since the next launch would get
    // rtspAlreadyRunning. With none running, the library's stop does nothing.
    void TearDown() override { api.stop(); }

    // Feeds frames at the stream's rate while ffprobe reads the stream.
    screencasttest::StreamInfo probeWhileTicking(const QString& url)
    {
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [this] { api.tick(0); });
        // 1000 / 15 is about 66 ms, matching blockFor's rate. The timer fires only while qWaitFor
        // below runs the event loop.
        ticker.start(66);
        screencasttest::StreamProbe probe(url);
        EXPECT_TRUE(QTest::qWaitFor([&] { return probe.finished(); }, 90000));
        return probe.result();
    }

    Api api;
};

TEST_F(RtspServer, AClientReadsTheFramesInEitherPixelFormat)
{
    struct Case {
        const char* format;
        int bytesPerPixel;
        int width;
        int height;
    };
    // Rows take 960 and 512 bytes, both multiples of four, so the packed frame matches GStreamer's
    // default row length.
    for (const Case& c : {Case {"RGB", 3, 320, 240}, Case {"RGB16", 2, 256, 144}}) {
        Frames frames;
        frames.pixels.assign(std::size_t(c.bytesPerPixel) * c.width * c.height, 0);
        // The bytes run 0, 1, 2, 4, 5, 7 and wrap to 0 at i = 183. The checks below look at codec
        // and size, not at pixel values.
        for (std::size_t i = 0; i < frames.pixels.size(); ++i)
            frames.pixels[i] = static_cast<unsigned char>(i * 7 / 5);
        const quint16 port = freePort();
        const ScreencastLaunchBlock block = blockFor(frames, c.width, c.height, c.format, port);
        ASSERT_GE(api.launch(&block), 0) << c.format;
        const screencasttest::StreamInfo info =
            probeWhileTicking(QStringLiteral("rtsp://127.0.0.1:%1/halvorn").arg(port));
        EXPECT_TRUE(info.read) << c.format << ": " << info.errors.toStdString();
        EXPECT_EQ(info.codec, "mjpeg") << c.format;
        EXPECT_EQ(info.width, c.width) << c.format;
        EXPECT_EQ(info.height, c.height) << c.format;
        EXPECT_GT(frames.reads, 0) << "frames are fetched through the callback";
        // Stopped here so that the next case can launch and no server keeps a pointer to this
        // round's frames.
        api.stop();
    }
}

TEST_F(RtspServer, LaunchesItCannotServeAreRefusedWithTheirCode)
{
    Frames frames;
    frames.pixels.assign(3 * 64 * 48, 0);
    const quint16 port = freePort();
    struct Case {
        const char* what;
        void (*spoil)(ScreencastLaunchBlock&);
        int expected;
    };
    // Each entry spoils one field of a valid block, so the code returned can be traced to that
    // field. The last one passes the block check and fails only when the server tries to listen.
    const Case cases[] = {
        {"no callback", [](ScreencastLaunchBlock& b) { b.frameCallback = nullptr; }, rtspBadBlock},
        {"zero width", [](ScreencastLaunchBlock& b) { b.width = 0; }, rtspBadBlock},
        {"zero rate", [](ScreencastLaunchBlock& b) { b.updateRate = 0; }, rtspBadBlock},
        {"unknown format", [](ScreencastLaunchBlock& b) { std::strcpy(b.pixelFormat, "YUV"); }, rtspBadBlock},
        {"mount without slash", [](ScreencastLaunchBlock& b) { std::strcpy(b.mountName, "halvorn"); }, rtspBadBlock},
        {"unterminated host", [](ScreencastLaunchBlock& b) { std::memset(b.host, 'x', sizeof b.host); }, rtspBadBlock},
        {"empty host", [](ScreencastLaunchBlock& b) { b.host[0] = '\0'; }, rtspBadBlock},
        {"address not on this host", [](ScreencastLaunchBlock& b) { std::strcpy(b.host, "192.0.2.1"); },
         rtspCannotListen},
    };
    for (const Case& c : cases) {
        ScreencastLaunchBlock block = blockFor(frames, 64, 48, "RGB", port);
        c.spoil(block);
        EXPECT_EQ(api.launch(&block), c.expected) << c.what;
    }
    // Apart from the table, because spoil needs a block to change.
    EXPECT_EQ(api.launch(nullptr), rtspBadBlock);

    // A port someone else holds.
    QTcpServer holder;
    // holder keeps listening to the end of the test, so the server cannot bind its port.
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    ScreencastLaunchBlock taken = blockFor(frames, 64, 48, "RGB", holder.serverPort());
    EXPECT_EQ(api.launch(&taken), rtspCannotListen);

    // One server at a time.
    const ScreencastLaunchBlock good = blockFor(frames, 64, 48, "RGB", port);
    ASSERT_GE(api.launch(&good), 0);
    // The block is checked before the running server is, so only a valid one gets this code.
    EXPECT_EQ(api.launch(&good), rtspAlreadyRunning);
    api.stop();
    // Using the same port again also shows that stop gave up the listening socket. TearDown ends
    // this last server.
    EXPECT_GE(api.launch(&good), 0) << "a stopped server can start again";
}

} // namespace
