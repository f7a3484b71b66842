// Separate processes meeting through the guard's named segment and semaphore.

#include "application/instance/SingleInstanceGuard.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSharedMemory>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include <unistd.h>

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

// The guard's key files go to the temporary folder: a folder of the test's
// own, for this process and the probes it starts.
class OwnTemporaryFolder {
public:
    OwnTemporaryFolder() : m_old(qgetenv("TMPDIR")), m_had(qEnvironmentVariableIsSet("TMPDIR"))
    {
        qputenv("TMPDIR", m_dir.path().toLocal8Bit());
    }
    ~OwnTemporaryFolder()
    {
        if (m_had)
            qputenv("TMPDIR", m_old);
        else
            qunsetenv("TMPDIR");
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
    bool m_had;
};

// A killed instance's segment stays in the system after its key file has
// gone (its folder emptied), and the key file a later start makes can name
// that segment again. No process holds it, so the start runs; an instance
// that does hold it still refuses the next.
TEST(SingleInstance, ASegmentNoProcessHoldsDoesNotRefuseTheStart)
{
    OwnTemporaryFolder folder;
    const QString key = freshKey();
    {
        Probe crashed(key);
        ASSERT_EQ(crashed.answer(), "run");
        crashed.crash();
    }
    const QStringList keyFiles = QDir(folder.path()).entryList({"qipc_sharedmemory_*"}, QDir::Files);
    ASSERT_EQ(keyFiles.size(), 1) << keyFiles.join(' ').toStdString();
    const QString keyFile = folder.path() + "/" + keyFiles.front();
    const QString kept = folder.path() + "/kept";
    ASSERT_TRUE(QFile::rename(keyFile, kept));

    app::SingleInstanceGuard next(key);   // finds no key file, so no segment to clear
    // The key file it makes names the killed instance's segment: the same file.
    ASSERT_EQ(::link(QFile::encodeName(kept).constData(), QFile::encodeName(keyFile).constData()), 0);
    EXPECT_TRUE(next.tryToRun());

    Probe second(key);
    EXPECT_EQ(second.answer(), "refused");
    EXPECT_EQ(second.finish(), 1);
}

// Another program's segment under the same system name (its key file in the
// place this key's takes) is no instance of this program.
TEST(SingleInstance, AnotherProgramsSegmentOfTheSameSystemNameDoesNotRefuseTheStart)
{
    OwnTemporaryFolder folder;
    const QString key = freshKey();
    QString keyFile;
    {
        Probe once(key);
        ASSERT_EQ(once.answer(), "run");
        const QStringList names = QDir(folder.path()).entryList({"qipc_sharedmemory_*"}, QDir::Files);
        ASSERT_EQ(names.size(), 1);
        keyFile = folder.path() + "/" + names.front();
        EXPECT_EQ(once.finish(), 0);
    }
    ASSERT_FALSE(QFile::exists(keyFile));
    QSharedMemory otherProgram("another-program-" + key);
    ASSERT_TRUE(otherProgram.create(8)) << otherProgram.errorString().toStdString();
    std::memset(otherProgram.data(), 0x5a, 8);
    const QStringList names = QDir(folder.path()).entryList({"qipc_sharedmemory_*"}, QDir::Files);
    ASSERT_EQ(names.size(), 1);
    ASSERT_EQ(::link(QFile::encodeName(folder.path() + "/" + names.front()).constData(),
                     QFile::encodeName(keyFile).constData()),
              0);

    app::SingleInstanceGuard guard(key);
    EXPECT_TRUE(guard.tryToRun());
    // The other program's segment is left as it was.
    EXPECT_EQ(QByteArray(static_cast<const char*>(otherProgram.constData()), 8), QByteArray(8, 0x5a));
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
