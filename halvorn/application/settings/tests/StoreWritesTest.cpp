// The settings store written by the disk worker: what the program's own reads
// see while a write is on its way, what reaches the file and in which order,
// and a read of the store while the worker writes it.
#include "application/settings/StoreWrites.h"
#include "application/testsupport/SettingsSandbox.h"
#include "application/threading/DiskWork.h"

#include <QFile>
#include <QLockFile>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
namespace diskwork = app::diskwork;
namespace store = app::store;

// What the store's file itself holds for "group/key", read as text past every
// in-memory copy of the store; nothing when the file or the key is missing.
QString onTheDisk(const QString& groupAndKey)
{
    QFile file(QSettings().fileName());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString group = "[" + groupAndKey.section('/', 0, 0) + "]";
    const QString key = groupAndKey.section('/', 1) + "=";
    QString section;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith('['))
            section = line;
        else if (section == group && line.startsWith(key))
            return line.mid(key.size());
    }
    return {};
}

TEST(StoreWrites, ValuesOnTheirWayAreSeenByTheProgramAndTheLaterWriteOfAKeyStays)
{
    apptest::SettingsSandbox sandbox;
    std::promise<void> releaseFirst, releaseSecond;
    bool firstDone = false;
    diskwork::post([held = releaseFirst.get_future().share()] { held.wait(); });
    store::writeLater({{QStringLiteral("notifications/timeout"), 1000}, {QStringLiteral("main_overlay/horizontal"), 1}});
    diskwork::post([] {}, [&] { firstDone = true; });   // follow-ups come back in order
    diskwork::post([held = releaseSecond.get_future().share()] { held.wait(); });
    store::writeLater({{QStringLiteral("notifications/timeout"), 2500}});

    // Nothing is on the disk yet, but the program reads what it handed over.
    EXPECT_TRUE(onTheDisk("notifications/timeout").isEmpty());
    EXPECT_FALSE(QSettings().contains("main_overlay/horizontal"));
    EXPECT_EQ(store::value("notifications/timeout", 5000).toInt(), 2500);
    EXPECT_EQ(store::value("main_overlay/horizontal").toInt(), 1);
    EXPECT_TRUE(store::contains("main_overlay/horizontal"));
    EXPECT_FALSE(store::contains("main_overlay/vertical"));
    EXPECT_EQ(store::value("main_overlay/vertical", 32).toInt(), 32);

    // The first write is on the disk; the second, still held, is what the program reads.
    releaseFirst.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstDone; }, 30000));
    EXPECT_EQ(onTheDisk("notifications/timeout"), "1000");
    EXPECT_EQ(onTheDisk("main_overlay/horizontal"), "1");
    EXPECT_EQ(store::value("notifications/timeout", 5000).toInt(), 2500);
    EXPECT_EQ(store::value("main_overlay/horizontal").toInt(), 1);

    releaseSecond.set_value();
    diskwork::finish();
    EXPECT_EQ(onTheDisk("notifications/timeout"), "2500");
    EXPECT_EQ(QSettings().value("notifications/timeout").toInt(), 2500);
    EXPECT_EQ(store::value("notifications/timeout", 5000).toInt(), 2500);
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_FALSE(QFile::permissions(QSettings().fileName()) & others) << "the store stays its owner's";
}

// A key handed over with no value leaves the store, and is gone for the
// program's reads while the removal is on its way.
TEST(StoreWrites, AKeyWithNoValueIsRemovedFromTheStore)
{
    apptest::SettingsSandbox sandbox;
    {
        QSettings settings;
        settings.setValue("vqf/temp_dirs", QStringList {"/tmp/a", "/tmp/b"});
        settings.setValue("vqf/other", 7);
    }
    std::promise<void> release;
    diskwork::post([held = release.get_future().share()] { held.wait(); });
    store::writeLater({{QStringLiteral("vqf/temp_dirs"), QVariant()}});
    EXPECT_EQ(onTheDisk("vqf/temp_dirs"), "/tmp/a, /tmp/b") << "not yet written";
    EXPECT_FALSE(store::contains("vqf/temp_dirs"));
    EXPECT_EQ(store::value("vqf/temp_dirs", 3).toInt(), 3);

    release.set_value();
    diskwork::finish();
    EXPECT_TRUE(onTheDisk("vqf/temp_dirs").isEmpty());
    EXPECT_FALSE(QSettings().contains("vqf/temp_dirs"));
    EXPECT_EQ(onTheDisk("vqf/other"), "7") << "the group's other keys stay";
    QFile file(QSettings().fileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("@Invalid")) << "removed, not kept as an invalid value";
}

// The store's in-memory copy is shared by every settings object on the same
// file, and a write holds its lock until the file is synced and renamed: a
// worker writing through such an object keeps a read elsewhere waiting for
// the disk. The worker's own handle keeps it waiting for nothing.
TEST(StoreWrites, AReadOfTheStoreDoesNotWaitForTheWorkersWrite)
{
    apptest::SettingsSandbox sandbox;
    {
        QSettings first;
        first.setValue("input/invert_mouse", true);
    }
    const QString lockFile = QSettings().fileName() + ".lock";
    // The store's lock file held elsewhere (another instance writing): the
    // worker's write waits for it in the middle of its sync.
    QLockFile elsewhere(lockFile);
    ASSERT_TRUE(elsewhere.lock());
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, lockFile.toLocal8Bit().constData(), IN_OPEN), 0);

    store::writeLater({{QStringLiteral("input/mouse_sensitivity"), 0.5}});
    // The worker looks into the lock file: it is inside its sync.
    pollfd looked {watch, POLLIN, 0};
    ASSERT_EQ(::poll(&looked, 1, 30000), 1) << "the worker never reached the store's lock file";

    auto read = std::async(std::launch::async, [] { return QSettings().value("input/invert_mouse").toBool(); });
    const bool answered = read.wait_for(30s) == std::future_status::ready;
    elsewhere.unlock();
    EXPECT_TRUE(answered) << "a read of the store waited for the worker's write";
    EXPECT_TRUE(read.get());
    ::close(watch);

    diskwork::finish();
    EXPECT_EQ(onTheDisk("input/mouse_sensitivity"), "0.5");
    EXPECT_EQ(onTheDisk("input/invert_mouse"), "true") << "the worker's write keeps what was on the disk";
}

} // namespace
