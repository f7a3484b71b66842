// The web-map service test against a stand-in server on 127.0.0.1 in the
// test's own network namespace: a good key gets "200", "success" and the
// picture; a refused key the HTTP status and the error; a test closed before
// its answer reports nothing; Qt's network set-up off the clicking thread,
// the test sent once it has ended, and a test let go while it runs.
#include "devices/chart/panel/WebMapServiceTest.h"
#include "devices/chart/webmap/testsupport/HeldNetworkSetUp.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QUrlQuery>

#include <memory>

namespace gui {
namespace {

class WebMapService : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        picture = QImage(64, 72, QImage::Format_RGB32);
        picture.fill(QColor(40, 140, 90));
        ASSERT_TRUE(picture.save(dir.filePath("map.png")));
        server.start("python3", {QStringLiteral(HALVORN_WEBMAP_SERVER), dir.filePath("map.png")});
        ASSERT_TRUE(server.waitForStarted(10000));
        ASSERT_TRUE(server.waitForReadyRead(30000)) << "the server names its port";
        const int port = server.readLine().trimmed().toInt();
        ASSERT_GT(port, 0);
        endpoint = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
    }
    void TearDown() override
    {
        server.kill();
        server.waitForFinished(10000);
    }

    QTemporaryDir dir;
    QImage picture;
    QProcess server;
    QUrl endpoint;
};

TEST_F(WebMapService, TheRequestCarriesTheTestPlaceSizeAndKey)
{
    const QUrl url = WebMapServiceTest::requestUrl(QUrl("https://maps.example"), "k&y");
    EXPECT_EQ(url.path(), "/maps/api/staticmap");
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue("size"), "512x576");
    EXPECT_EQ(query.queryItemValue("zoom"), "16");
    EXPECT_EQ(query.queryItemValue("maptype"), "terrain");
    EXPECT_EQ(query.queryItemValue("key", QUrl::FullyDecoded), "k&y") << "the key cannot add parameters";
    EXPECT_EQ(url.scheme(), "https") << "the endpoint's scheme is kept";
}

TEST_F(WebMapService, AGoodKeyGetsThePictureAndARefusedOneTheStatus)
{
    struct Case {
        const char* key;
        QString status;
        bool success;
    };
    for (const Case& c : {Case{"good", "200", true}, Case{"bad", "403", false}}) {
        WebMapServiceTest test;
        QSignalSpy answered(&test, &WebMapServiceTest::answered);
        test.start(endpoint, c.key);
        EXPECT_TRUE(test.isWaiting());
        ASSERT_TRUE(answered.wait(30000)) << c.key;
        ASSERT_EQ(answered.count(), 1);
        EXPECT_EQ(answered.at(0).at(0).toString(), c.status) << c.key;
        const QString response = answered.at(0).at(1).toString();
        const QImage image = answered.at(0).at(2).value<QImage>();
        if (c.success) {
            EXPECT_EQ(response, "success");
            EXPECT_EQ(image.size(), picture.size());
            EXPECT_EQ(image.pixelColor(3, 3), QColor(40, 140, 90));
        } else {
            EXPECT_NE(response, "success");
            EXPECT_FALSE(response.isEmpty()) << "the reply's error text";
            EXPECT_TRUE(image.isNull());
        }
        EXPECT_FALSE(test.isWaiting());
    }
}

TEST_F(WebMapService, AServerThatIsNotThereGivesStatusZero)
{
    server.kill();
    server.waitForFinished(10000);
    WebMapServiceTest test;
    QSignalSpy answered(&test, &WebMapServiceTest::answered);
    test.start(endpoint, "good");
    ASSERT_TRUE(answered.wait(30000));
    EXPECT_EQ(answered.at(0).at(0).toString(), "0");
}

TEST_F(WebMapService, ATestClosedBeforeItsAnswerReportsNothing)
{
    WebMapServiceTest test;
    QSignalSpy answered(&test, &WebMapServiceTest::answered);
    test.start(endpoint, "good");
    test.forget();
    EXPECT_FALSE(test.isWaiting());
    // A second test afterwards is answered on its own.
    test.start(endpoint, "good");
    ASSERT_TRUE(answered.wait(30000));
    EXPECT_EQ(answered.count(), 1);
    EXPECT_EQ(answered.at(0).at(0).toString(), "200");
}

TEST_F(WebMapService, QtsNetworkSetUpRunsOffTheCallersThreadAndTheTestIsSentOnceItEnds)
{
    webmaptest::HeldNetworkSetUp setUp;
    WebMapServiceTest test(nullptr, setUp.prepare());
    QSignalSpy answered(&test, &WebMapServiceTest::answered);
    test.start(endpoint, "good");
    EXPECT_FALSE(setUp.state->ended) << "start waited for Qt's network set-up";
    EXPECT_TRUE(test.isWaiting());
    ASSERT_TRUE(QTest::qWaitFor([&] { return setUp.state->ranOn.load() != nullptr; }, 30000));
    EXPECT_NE(setUp.state->ranOn.load(), QThread::currentThread());
    EXPECT_EQ(answered.count(), 0);
    setUp.letGo();
    ASSERT_TRUE(answered.wait(30000));
    EXPECT_EQ(answered.at(0).at(0).toString(), "200");
    EXPECT_FALSE(test.isWaiting());
}

TEST_F(WebMapService, ATestClosedWhileTheNetworkIsSetUpSendsNothing)
{
    webmaptest::HeldNetworkSetUp setUp;
    WebMapServiceTest test(nullptr, setUp.prepare());
    QSignalSpy answered(&test, &WebMapServiceTest::answered);
    test.start(endpoint, "good");
    test.forget();
    EXPECT_FALSE(test.isWaiting());
    setUp.letGo();
    // The set-up's end reaches the test: it makes its manager and has nothing to send.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(30000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(test.isWaiting()) << "the closed test's request was sent after all";
    // The next test goes at once, through the manager made then.
    test.start(endpoint, "good");
    ASSERT_TRUE(answered.wait(30000));
    EXPECT_EQ(answered.count(), 1);
    EXPECT_EQ(answered.at(0).at(0).toString(), "200");
}

TEST_F(WebMapService, ATestLetGoWhileTheNetworkIsSetUpIsToldNothing)
{
    webmaptest::HeldNetworkSetUp setUp;
    auto test = std::make_unique<WebMapServiceTest>(nullptr, setUp.prepare());
    test->start(endpoint, "good");
    ASSERT_TRUE(QTest::qWaitFor([&] { return setUp.state->ranOn.load() != nullptr; }, 30000));
    test.reset();
    setUp.letGo();
    // The set-up's end, and anything it queued, with the test gone.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(30000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(setUp.state->ended);
}

} // namespace
} // namespace gui
