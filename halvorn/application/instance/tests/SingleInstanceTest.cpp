// Separate processes meeting through the guard's named segment and semaphore.

#include "application/instance/SingleInstanceGuard.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One probe process; its answer is its first output line.
class Probe {
public:
    explicit Probe(const QString& key)
    {
        m_process.start(INSTANCE_PROBE, {key});
        EXPECT_TRUE(m_process.waitForStarted(30000));
    }
    ~Probe()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(30000);
        }
    }
    QString answer()
    {
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(30000))
                return "no answer";
        return QString::fromLatin1(m_process.readLine()).trimmed();
    }
    // Closes the probe's input; it releases the guard and exits normally.
    int finish()
    {
        m_process.closeWriteChannel();
        EXPECT_TRUE(m_process.waitForFinished(30000));
        return m_process.exitCode();
    }
    void crash()
    {
        m_process.kill();
        EXPECT_TRUE(m_process.waitForFinished(30000));
    }

private:
    QProcess m_process;
};

// A key of its own per test, so parallel runs never meet.
QString freshKey() { return "halvorn-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces); }

TEST(SingleInstance, SecondInstanceIsRefusedAndACleanRestartRuns)
{
    const QString key = freshKey();
    Probe first(key);
    ASSERT_EQ(first.answer(), "run");
    {
        Probe second(key);
        EXPECT_EQ(second.answer(), "refused");
        EXPECT_EQ(second.finish(), 1);
    }
    EXPECT_EQ(first.finish(), 0);
    Probe restarted(key);
    EXPECT_EQ(restarted.answer(), "run");
    EXPECT_EQ(restarted.finish(), 0);
}

TEST(SingleInstance, SegmentOfAKilledInstanceIsClearedOnTheNextStart)
{
    const QString key = freshKey();
    Probe crashed(key);
    ASSERT_EQ(crashed.answer(), "run");
    crashed.crash();
    Probe next(key);
    EXPECT_EQ(next.answer(), "run");
    EXPECT_EQ(next.finish(), 0);
}

TEST(SingleInstance, GuardsInOneProcessMeetToo)
{
    const QString key = freshKey();
    auto holder = std::make_unique<app::SingleInstanceGuard>(key);
    ASSERT_TRUE(holder->tryToRun());
    app::SingleInstanceGuard other(key);
    EXPECT_FALSE(other.tryToRun());
    holder.reset();
    EXPECT_TRUE(other.tryToRun());
}

TEST(SingleInstance, HashedKeysAreSha1OfKeyAndSalt)
{
    const QString salt = "_sharedmemKey";
    EXPECT_EQ(app::hashedKey("", salt),
              QString::fromLatin1(QCryptographicHash::hash(salt.toUtf8(), QCryptographicHash::Sha1).toHex()));
    EXPECT_EQ(app::hashedKey("", "abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(app::hashedKey("ab", "c"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(QString(app::halvornInstanceKey).size(), 45);
}

} // namespace
