/*
 * Checks the application settings as a whole: defaults, the round trip through the settings store,
 * the store written on a worker, the effect of start modes on logging, and the look-ups by codec
 * name and file type. Tests that touch the store first create a sandbox, then seed it through
 * QSettings or through a save, and read the result back with a second object or straight from the
 * store. The command-line mode outlives a test, so the tests that change it use a fixture that
 * puts it back.
 */
#include "application/cmdline/CommandLine.h"
#include "application/settings/AppSettings.h"
#include "application/testsupport/SettingsSandbox.h"

#include <QFile>
#include <QSettings>

#include <cstring>
#include <thread>

#include <gtest/gtest.h>

namespace {

using namespace app;

// The default folders are this text with a name appended, so the closing slash matters: root +
// "Videos" gives /data/Halvorn/Videos.
const std::string root = "/data/Halvorn/";

TEST(AppSettings, FreshStoreGivesTheDefaults)
{
    apptest::SettingsSandbox sandbox;
    AppSettings settings(root);
    settings.load();
    const auto& f = settings.dataFolders;
    EXPECT_EQ(f.screenshots.folder, root + "Screenshots");
    EXPECT_EQ(f.screenshots.imageType, 0);
    EXPECT_TRUE(f.screenshots.autoFileName);
    EXPECT_FALSE(f.screenshots.showPrinterDialog);
    EXPECT_EQ(f.video.folder, root + "Videos");
    EXPECT_EQ(f.video.captureType, 0);
    EXPECT_FALSE(f.video.autoFileName);
    EXPECT_EQ(f.video.framesPerSecond, 10u);
    EXPECT_EQ(f.video.frameIntervalSecs, 1u);
    EXPECT_EQ(f.video.codecName, "XVID MPEG-4");
    EXPECT_EQ(f.logging.folder(), root + "Log Files");
    EXPECT_FALSE(f.logging.logOnStartup);
    EXPECT_EQ(f.logging.datSize, 300u);
    EXPECT_EQ(f.logging.dataFormat, LoggerDataSettings::logSets);
    EXPECT_FALSE(f.logging.scheduler.enabled);
    // With nothing stored, the schedule times are invalid QTime values rather than midnight, which
    // would be a valid time.
    EXPECT_FALSE(f.logging.scheduler.startTime.isValid());
    EXPECT_FALSE(f.logging.scheduler.endTime.isValid());
    EXPECT_FALSE(f.logging.rolling.enabled);
    EXPECT_EQ(f.logging.rolling.days, 1u);
    EXPECT_EQ(f.logging.rolling.hours, 0u);
    EXPECT_FLOAT_EQ(settings.input.mouseSensitivity, 0.25f);
    EXPECT_FALSE(settings.input.invertMouse);
    EXPECT_TRUE(settings.googleMaps.apiKey().isEmpty());
}

TEST(AppSettings, SaveAndLoadRoundTripThroughTheStore)
{
    // Declared before the settings objects, so it outlives them and their store access stays
    // inside the sandbox.
    apptest::SettingsSandbox sandbox;
    {
        AppSettings settings(root);
        settings.dataFolders.video.codecName = "Motion JPEG";
        settings.dataFolders.logging.datSize = 50;
        settings.dataFolders.logging.rolling.hours = 6;
        settings.dataFolders.logging.scheduler.startTime = QTime(7, 30);
        settings.screencast.port = 9000;
        settings.googleMaps.setApiKey("user-key");
        settings.input.invertMouse = true;
        settings.save();
    }
    // A different root than the one saved with: the video folder expected below can then only come
    // from the store, not from this object's defaults.
    AppSettings loaded("/elsewhere/");
    loaded.load();
    EXPECT_EQ(loaded.dataFolders.video.codecName, "Motion JPEG");
    EXPECT_EQ(loaded.dataFolders.video.folder, root + "Videos");
    EXPECT_EQ(loaded.dataFolders.logging.datSize, 50u);
    EXPECT_EQ(loaded.dataFolders.logging.rolling.hours, 6u);
    EXPECT_EQ(loaded.dataFolders.logging.scheduler.startTime, QTime(7, 30));
    EXPECT_EQ(loaded.screencast.port, 9000);
    // The key is expected as soon as load() returns; nothing here waits for apiKeyChanged.
    EXPECT_EQ(loaded.googleMaps.apiKey(), "user-key");
    EXPECT_TRUE(loaded.input.invertMouse);
}

// The close gathers the values on the GUI thread and a worker writes them:
// the store file it writes holds the same bytes as a save's, with the same
// owner-only permissions.
TEST(AppSettings, TheStoreWrittenFromGatheredValuesIsTheSavedStore)
{
    apptest::SettingsSandbox sandbox;
    AppSettings settings(root);
    settings.dataFolders.video.codecName = "Motion JPEG";
    settings.dataFolders.logging.datSize = 50;
    settings.dataFolders.logging.rolling.hours = 6;
    settings.dataFolders.logging.scheduler.startTime = QTime(7, 30);
    settings.screencast.port = 9000;
    settings.googleMaps.cacheSize = 1234;
    settings.input.mouseSensitivity = 0.75f;
    settings.input.invertMouse = true;
    settings.save();
    const QString saved = QSettings().fileName();
    QFile savedFile(saved);
    // The bytes are taken before the second write, and an empty file is refused, so the comparison
    // below cannot pass on two empty files.
    ASSERT_TRUE(savedFile.open(QIODevice::ReadOnly));
    const QByteArray savedBytes = savedFile.readAll();
    ASSERT_FALSE(savedBytes.isEmpty());

    store::Values values;
    // Gathering happens on this thread; the worker gets only the finished values and a path and
    // does not touch the settings object.
    settings.storeValues(values);
    // A second file, so that the saved store stays as it was and its permissions can still be
    // compared.
    const QString written = sandbox.folder() + "/written/Halvorn.conf";
    std::thread worker([&] { AppSettings::writeStore(written, values); });
    // The worker holds references to locals of this test, and the file is complete only once it
    // has ended, so the join must come before the reads.
    worker.join();
    QFile writtenFile(written);
    ASSERT_TRUE(writtenFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(writtenFile.readAll(), savedBytes);
    EXPECT_EQ(QFile::permissions(written), QFile::permissions(saved));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Equal permissions alone would also hold if both files were open to everyone, so the
    // owner-only rule is checked by itself.
    EXPECT_FALSE(QFile::permissions(written) & others);
}

TEST(AppSettings, SchedulerEndTimeLivesUnderEndSize)
{
    apptest::SettingsSandbox sandbox;
    // Written straight to the store to pin the key's name. A save followed by a load would succeed
    // under any name the two share, but stores already written use this one.
    QSettings().setValue("app_data/logger_scheduler/end_size", QTime(18, 45));
    AppSettings settings(root);
    settings.load();
    EXPECT_EQ(settings.dataFolders.logging.scheduler.endTime, QTime(18, 45));
}

// Minified and untethered starts keep logging on start-up off.
class ModeRestore : public ::testing::Test {
protected:
    // Parsing a command line without options returns the program-wide mode to a plain start, so
    // later tests do not inherit the last option. TearDown runs even when an assertion fails.
    void TearDown() override { parseCommandLine({"Halvorn"}, HostIdentity{}); }
};

TEST_F(ModeRestore, MinifiedAndUntetheredModesIgnoreStoredLogging)
{
    // Each pass goes from a stored true to false after load() and then false in the store after
    // save(): the mode's value replaces the stored one.
    for (const char* option : {"-u", "-m", "-w"}) {
        apptest::SettingsSandbox sandbox;
        QSettings().setValue("app_data/log_on_startup", true);
        parseCommandLine({"Halvorn", option}, HostIdentity{});
        AppSettings settings(root);
        settings.load();
        EXPECT_FALSE(settings.dataFolders.logging.logOnStartup) << option;
        settings.save();
        EXPECT_FALSE(QSettings().value("app_data/log_on_startup").toBool()) << option;
    }
    // The counterpart: with no option the same stored true is honoured, so the passes above fail
    // for the mode's sake and not because the key is ignored.
    apptest::SettingsSandbox sandbox;
    QSettings().setValue("app_data/log_on_startup", true);
    parseCommandLine({"Halvorn"}, HostIdentity{});
    AppSettings settings(root);
    settings.load();
    EXPECT_TRUE(settings.dataFolders.logging.logOnStartup);
}

TEST(VideoSettings, CodecLookUpIsExactAndCaseSensitive)
{
    struct Case {
        const char* name;
        bool found;
        const char* code;
    };
    // MPEG-4 is the beginning of MPEG-4(2), and MPEG the beginning of three names, so a prefix
    // match would show here. The empty name equals the table's closing row and must still count as
    // not found.
    for (const Case& c : {Case{"MPEG-4", true, "MP42"}, Case{"MPEG-4(2)", true, "mp4v"}, Case{"mpeg-4", false, "keep"},
                          Case{"MPEG", false, "keep"}, Case{"", false, "keep"}, Case{"MPEG-2", true, "mp2v"}}) {
        VideoSettings video(root);
        video.codecName = c.name;
        VideoCodec codec;
        codec.name = "keep";
        // Five bytes take the terminating zero along, which the string comparison below needs. A
        // failed look-up must leave both this code and the name as they were.
        std::memcpy(codec.code, "keep", 5);
        EXPECT_EQ(video.findCodec(codec), c.found) << c.name;
        EXPECT_STREQ(codec.code, c.code) << c.name;
        EXPECT_EQ(codec.name, c.found ? c.name : "keep");
    }
}

TEST(DataFolderSettings, FileExtensionsPerType)
{
    ScreenshotSettings shots(root);
    VideoSettings video(root);
    // Each row holds a type number, then the screenshot extension and the video extension for it:
    // 2 gives tif and mp4. The numbers 4 and -1 lie just outside the range 0 to 3 on either side
    // and give err.
    const std::vector<std::pair<int, std::pair<std::string, std::string>>> cases{
        {0, {"png", "avi"}}, {1, {"jpg", "wmv"}}, {2, {"tif", "mp4"}}, {3, {"bmp", "mpg"}},
        {4, {"err", "err"}}, {-1, {"err", "err"}}};
    for (const auto& c : cases) {
        shots.imageType = c.first;
        video.captureType = c.first;
        EXPECT_EQ(shots.fileExtension(), c.second.first);
        EXPECT_EQ(video.fileExtension(), c.second.second);
    }
}

} // namespace
