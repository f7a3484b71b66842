// The journal of the recordings a run has open: what one run leaves in it is
// handed on once to the next, a damaged journal is started anew, and the
// controller enters a recording's files as the recorder names them and takes
// them out once they have ended whole (an .ecd file at the stop, a log set's
// once archived). The journal file is read back here as plain JSON.
#include "logger/InterruptedRecordingNotice.h"
#include "logger/LoggerController.h"
#include "logger/RecordingJournal.h"

#include "application/settings/AppSettings.h"
#include "mainwindow/startup/MetaTypes.h"

#include "support/Eventually.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// What the journal hands on; every write asked for before it has been made by then.
QStringList handedOn(gui::RecordingJournal& journal)
{
    QStringList files;
    bool done = false;
    // Connected before the request, so the answer cannot be missed even if it comes at once.
    const auto connection = QObject::connect(&journal, &gui::RecordingJournal::leftOpen, [&](const QStringList& f) {
        files = f;
        done = true;
    });
    journal.handOnLeftOpen();
    // The events have to be processed while waiting, or a queued answer would never be delivered.
    // If none comes, the expectation fails and the list returned is empty.
    EXPECT_TRUE(testsupport::eventually([&] {
        QCoreApplication::processEvents();
        return done;
    }));
    // The lambda refers to this function's locals, so a later leftOpen must not reach it after the
    // return.
    QObject::disconnect(connection);
    return files;
}

// The journal's entries as a JSON reader sees them; nothing for no file.
std::optional<QStringList> journalFile(const QString& path)
{
    // No file gives nullopt, while a file without a readable "open" array gives an empty list, so
    // the two can be told apart.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringList files;
    for (const QJsonValue& value : QJsonDocument::fromJson(file.readAll()).object().value("open").toArray())
        files << value.toString();
    return files;
}

// Each block is one run with its own journal object on the same path. The state folder does not
// exist at first, so the journal has to create it.
TEST(RecordingJournal, WhatARunLeavesOpenIsHandedOnOnceToTheNext)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/state/open-recordings.json";
    {
        gui::RecordingJournal journal(path);
        EXPECT_EQ(handedOn(journal), QStringList());
        EXPECT_FALSE(journalFile(path)) << "no file while nothing is open";
        journal.opened("/r/a/0001.ecd");
        journal.opened("/r/b/data_0002.dat");
        journal.opened("/r/a/0001.ecd");
        // One close takes the file out although it was opened twice: entries are held once, not
        // counted.
        journal.closed({"/r/a/0001.ecd"});
        // Called for its wait alone: the result is dropped, and the writes asked for above are in
        // the file afterwards.
        handedOn(journal);
        EXPECT_EQ(journalFile(path), QStringList {"/r/b/data_0002.dat"});
    }   // as a crash leaves it: one file open
    {
        gui::RecordingJournal journal(path);
        journal.opened("/r/c/0003.ecd");
        // 0003.ecd was opened before the hand-on and is still not reported, since it belongs to
        // the present run.
        EXPECT_EQ(handedOn(journal), QStringList {"/r/b/data_0002.dat"});
        EXPECT_EQ(journalFile(path), QStringList {"/r/c/0003.ecd"}) << "told of once, then taken out";
        EXPECT_EQ(handedOn(journal), QStringList());
    }
    {
        gui::RecordingJournal journal(path);
        journal.closed({"/r/c/0003.ecd"});
        EXPECT_EQ(handedOn(journal), QStringList {"/r/c/0003.ecd"}) << "the previous run's entries are its own";
        // With the last entry handed on, the file itself is gone instead of holding an empty list.
        EXPECT_FALSE(journalFile(path));
    }
}

TEST(RecordingJournal, ADamagedJournalIsStartedAnew)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/open-recordings.json";
    // Cut-off JSON, valid JSON that is not an object, and an array whose entries are a number, an
    // empty string and null.
    for (const QByteArray& damaged : {QByteArray("{\"open\": [\"/r/0001.e"), QByteArray("[1, 2]"),
                                      QByteArray("{\"open\": [7, \"\", null]}")}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
        // Closing flushes the bytes, so the journal created next reads the damaged content.
        file.close();
        gui::RecordingJournal journal(path);
        EXPECT_EQ(handedOn(journal), QStringList()) << damaged.toStdString();
        journal.opened("/r/0004.ecd");
        handedOn(journal);
        EXPECT_EQ(journalFile(path), QStringList {"/r/0004.ecd"}) << damaged.toStdString();
        journal.closed({"/r/0004.ecd"});
    }
}

TEST(InterruptedRecordingNotice, NamesEachFolderOnce)
{
    // An entry ending in a slash is itself a folder: "/r/c/" gives /r/c, and "/r/a/" is the same
    // folder as that of data_1.dat. The double slash in "/r/b//0002.ecd" is cleaned away. The
    // order is that of first appearance.
    const QStringList files {"/r/a/data_1.dat", "/r/b//0002.ecd", "/r/a/0001.cfg", "/r/a & b/0003.ecd", "/r/c/",
                             "/r/a/"};
    EXPECT_EQ(gui::foldersOf(files), (QStringList {"/r/a", "/r/b", "/r/a & b", "/r/c"}));
    const QString text = gui::interruptedRecordingText(files);
    EXPECT_EQ(text.count("<a href=\"file:////r/a\">/r/a</a>"), 1) << text.toStdString();
    EXPECT_EQ(text.count("<a href=\"file:////r/b\">/r/b</a>"), 1) << text.toStdString();
    // The ampersand is escaped in the visible text, while the link target keeps it as it is.
    EXPECT_EQ(text.count("<a href=\"file:////r/a & b\">/r/a &amp; b</a>"), 1) << text.toStdString();
}

class ControllerWithAJournal : public ::testing::Test {
protected:
    ControllerWithAJournal()
    {
        app::registerMetaTypes();
        settings->dataFolders.logging.logFolder = dir.path().toStdString();
        // Held by a unique_ptr so that a test can end the controller early while the fixture keeps
        // the journal.
        controller = std::make_unique<LoggerController>(nullptr, [this] { return settings; });
        controller->setRecordingJournal(journal);
    }
    // Plays the recorder's report. The file name is what the journal tests vary; the figures stay
    // fixed.
    void status(const QString& file) { controller->onRecordStatus(file, 7, 4096, 500LL << 20, 42.0, 5400); }
    void write(const QString& file)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(5000, 'x'));
    }

    QTemporaryDir dir;
    // Members are initialised in order of declaration: the path needs dir, and the journal below
    // needs the path.
    const QString path = dir.path() + "/open-recordings.json";
    std::shared_ptr<app::AppSettings> settings = std::make_shared<app::AppSettings>(std::string("/tmp"));
    std::shared_ptr<gui::RecordingJournal> journal = std::make_shared<gui::RecordingJournal>(path);
    std::unique_ptr<LoggerController> controller;
};

TEST_F(ControllerWithAJournal, AStartGoesToTheRecorderOnceTheJournalHoldsItsFolder)
{
    const QString folderEntry = dir.path() + "/";
    std::vector<std::optional<QStringList>> journalAtStart;
    // The file is read inside the slot, so each element shows what the journal held at the moment
    // the start was sent.
    QObject::connect(controller.get(), &LoggerController::recordLogStart,
                     [&](uint, uint) { journalAtStart.push_back(journalFile(path)); });
    controller->onRecord(true);
    EXPECT_TRUE(journalAtStart.empty()) << "sent before the journal holds the recording";
    // Waits for the journal's write and processes events, which lets the held-back start go out.
    handedOn(*journal);
    ASSERT_EQ(journalAtStart.size(), 1u);
    EXPECT_EQ(journalAtStart[0], QStringList {folderEntry});

    // The first file named replaces the folder; a stop before any file takes the folder out.
    status(dir.path() + "/0001.ecd");
    handedOn(*journal);
    EXPECT_EQ(journalFile(path), QStringList {dir.path() + "/0001.ecd"});
    // The stop takes 0001.ecd out, and the start right after it enters the folder again for a
    // second recording.
    controller->onRecord(false);
    controller->onRecord(true);
    handedOn(*journal);
    EXPECT_EQ(journalAtStart.size(), 2u);
    controller->onRecord(false);
    handedOn(*journal);
    EXPECT_FALSE(journalFile(path));

    // A start stopped before the journal holds it never reaches the recorder.
    controller->onRecord(true);
    controller->onRecord(false);
    // Gives a late start the chance to appear, so that the unchanged count of 2 means something.
    handedOn(*journal);
    EXPECT_EQ(journalAtStart.size(), 2u);
    EXPECT_FALSE(journalFile(path));
}

TEST_F(ControllerWithAJournal, AnEcdRecordingsFilesAreEnteredUntilItsStop)
{
    settings->dataFolders.logging.dataFormat = app::LoggerDataSettings::ecdFiles;
    controller->onRecord(true);
    handedOn(*journal);
    status(dir.path() + "/0001.ecd");
    // The same name reported again adds no second entry, while a new name is added beside the
    // first, not in its place.
    status(dir.path() + "/0001.ecd");
    status(dir.path() + "/0002.ecd");   // the next file of the same recording
    handedOn(*journal);
    EXPECT_EQ(journalFile(path), (QStringList {dir.path() + "/0001.ecd", dir.path() + "/0002.ecd"}));
    controller->onRecord(false);
    handedOn(*journal);
    EXPECT_FALSE(journalFile(path));
}

TEST_F(ControllerWithAJournal, ALogSetsFilesStayEnteredUntilItsArchiveHasBeenWritten)
{
    settings->dataFolders.logging.dataFormat = app::LoggerDataSettings::logSets;
    const QString data = dir.path() + "/data_0001.dat";
    const QString description = dir.path() + "/0001.cfg";
    // The files must really exist, because the archive is made from them.
    write(data);
    write(description);
    controller->onRecord(true);
    handedOn(*journal);
    status(data);
    controller->onRecord(false);
    handedOn(*journal);
    EXPECT_EQ(journalFile(path), QStringList {data}) << "stopped, not yet archived";

    // Empty until the signal comes, so a failed archive is not mistaken for one still running.
    std::optional<bool> archived;
    QObject::connect(controller.get(), &LoggerControllerInterface::archiveComplete,
                     [&](std::string, bool success) { archived = success; });
    // Called directly, as no logger node takes part here. The description was never reported by a
    // status, so the journal holds the data file alone.
    controller->onFilesRecorded({description.toStdString(), data.toStdString()});
    ASSERT_TRUE(testsupport::eventually([&] {
        QCoreApplication::processEvents();
        return archived.has_value();
    }));
    EXPECT_TRUE(*archived);
    handedOn(*journal);
    EXPECT_FALSE(journalFile(path));
}

TEST_F(ControllerWithAJournal, AControllerThatEndsTakesOutWhatItHadOpen)
{
    settings->dataFolders.logging.dataFormat = app::LoggerDataSettings::logSets;
    controller->onRecord(true);
    handedOn(*journal);
    status(dir.path() + "/data_0005.dat");
    handedOn(*journal);
    EXPECT_EQ(journalFile(path), QStringList {dir.path() + "/data_0005.dat"});
    // Destroyed without a stop. The entry still has to go, or the next run would be told of an
    // interrupted recording.
    controller.reset();
    handedOn(*journal);
    EXPECT_FALSE(journalFile(path));
}

} // namespace
