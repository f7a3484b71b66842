// The registration worker on its own thread: requests arrive queued from the
// GUI thread, the real library aligns the frame in the caller's buffer, a
// missing library still answers, and a registration that outlives its sonar
// neither blocks the sonar's destruction nor writes into its buffers.

#include "devices/lumora/render/chart/RegistrationThread.h"
#include "devices/lumora/render/chart/RegistrationWorker.h"

#include "support/Eventually.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QPointer>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace opengl {
namespace {

// Stands in for the sonar model: owns the buffers and sends the request.
class Requester : public QObject {
    Q_OBJECT
signals:
    void doregistration(double* pOut, double* pImg1, double* pImg2, int width, int height, double upscaleFactor,
                        double regError);
};

std::vector<double> blob(int w, int h, double cx, double cy)
{
    std::vector<double> image(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image[size_t(y) * w + x] = std::exp(-((x - cx) * (x - cx) + (y - cy) * (y - cy)) / 18.0);
    return image;
}

bool pumpUntil(const std::function<bool()>& condition)
{
    return testsupport::eventually([&] {
        QCoreApplication::processEvents();
        return condition();
    });
}

TEST(RegistrationWorker, AMissingLibraryAnswersFalse)
{
    RegistrationWorker worker(QStringLiteral("no-such-registration-library"));
    EXPECT_FALSE(worker.hasEntry());
    QSignalSpy spy(&worker, &RegistrationWorker::registrationComplete);
    std::vector<double> a(16, 0.5), b(16, 0.5);
    EXPECT_FALSE(worker.doregistration(b.data(), a.data(), b.data(), 4, 4, 1.0, 0.75));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_FALSE(spy.at(0).at(0).toBool());
}

TEST(RegistrationWorker, AlignsAQueuedFrameOnItsThread)
{
    RegistrationThread thread(new RegistrationWorker(QStringLiteral(HALVORN_REGISTRATION_LIBRARY)));
    ASSERT_TRUE(thread.worker()->hasEntry());
    EXPECT_EQ(thread.thread()->priority(), QThread::HighPriority);
    Requester model;
    QObject::connect(&model, &Requester::doregistration, thread.worker(), &RegistrationWorker::doregistration);
    QSignalSpy spy(thread.worker(), &RegistrationWorker::registrationComplete);

    const int w = 64, h = 48;
    std::vector<double> fresh = blob(w, h, 30, 20);
    std::vector<double> previous = blob(w, h, 33, 18);   // the sonar has moved since
    // As the sonar model sends it: the previous frame is both output and second image.
    emit model.doregistration(previous.data(), fresh.data(), previous.data(), w, h, 10.0, 0.75);
    ASSERT_TRUE(pumpUntil([&] { return spy.count() == 1; }));
    EXPECT_TRUE(spy.at(0).at(0).toBool());
    double worst = 0.0;
    for (size_t i = 0; i < fresh.size(); ++i)
        worst = std::max(worst, std::fabs(fresh[i] - previous[i]));
    EXPECT_LT(worst, 0.02);
}

TEST(RegistrationWorker, AHungLibraryIsAbandonedWithoutWritingIntoTheBuffers)
{
    QLibrary held(QStringLiteral(HALVORN_HELD_REGISTRATION_LIBRARY));
    auto entered = reinterpret_cast<int (*)()>(held.resolve("heldRegistrationEntered"));
    auto release = reinterpret_cast<void (*)()>(held.resolve("releaseHeldRegistration"));
    ASSERT_TRUE(entered && release);

    std::vector<double> buffer(16, 0.5);
    QPointer<QThread> threadObject;
    {
        RegistrationThread thread(new RegistrationWorker(QStringLiteral(HALVORN_HELD_REGISTRATION_LIBRARY)), 50);
        threadObject = thread.thread();
        Requester model;
        QObject::connect(&model, &Requester::doregistration, thread.worker(), &RegistrationWorker::doregistration);
        emit model.doregistration(buffer.data(), buffer.data(), buffer.data(), 4, 4, 1.0, 0.75);
        ASSERT_TRUE(testsupport::eventually([&] { return entered() == 1; }));
        // thread goes out of scope while the library is still inside the call
    }
    release();
    // The thread object goes once the call has returned and the thread ended.
    ASSERT_TRUE(pumpUntil([&] { return threadObject.isNull(); }));
    for (double v : buffer)
        EXPECT_EQ(v, 0.5);
}

} // namespace
} // namespace opengl

#include "RegistrationWorkerTest.moc"
