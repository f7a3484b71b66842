/*
 * Checks the tile service's settings: defaults, key announcements, what reaches the store file,
 * and which folders a cache clear may remove. Store tests work in a sandbox and look at the file
 * itself as well as at a second settings object. The secret-store test installs its own prompt and
 * drains the background work before it reads. The clearing tests build real folders and symbolic
 * links in a temporary folder and check which files survive.
 */
#include "application/settings/CacheFolder.h"
#include "application/settings/GoogleMapsAppSettings.h"
#include "application/secrets/SecretSettings.h"
#include "application/secrets/SecretStore.h"
#include "application/testsupport/SettingsSandbox.h"
#include "application/threading/DiskWork.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace app;

// Creates the parent folders first, since opening a file does not make them. The ASSERT needs a
// void function and returns from this helper only; the calling test goes on with the failure
// recorded.
void writeFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("tile");
}

TEST(GoogleMapsAppSettings, AFreshStoreGivesTheDefaultsAndNoKey)
{
    apptest::SettingsSandbox sandbox;
    GoogleMapsAppSettings settings;
    settings.load();
    EXPECT_TRUE(settings.cacheEnabled);
    // 512 * 1024 * 1024 is 536870912, the value of defaultCacheSize, and still fits an int.
    EXPECT_EQ(settings.cacheSize, 512 * 1024 * 1024);
    const QString cacheRoot = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
    EXPECT_EQ(settings.cacheFolder, cacheRoot + "/Google");
    EXPECT_TRUE(settings.apiKey().isEmpty());
}

TEST(GoogleMapsAppSettings, OnlyADifferentKeyIsAnnounced)
{
    GoogleMapsAppSettings settings;
    QSignalSpy changed(&settings, &GoogleMapsAppSettings::apiKeyChanged);
    // Setting the key the object already has must stay silent, whatever that key is.
    settings.setApiKey(settings.apiKey());
    EXPECT_EQ(changed.count(), 0);
    settings.setApiKey("user-key-1");
    EXPECT_EQ(changed.count(), 1);
    settings.setApiKey("user-key-1");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(settings.apiKey(), "user-key-1");
}

TEST(GoogleMapsAppSettings, TheStoreKeepsEveryFieldAndOnlyItsOwnerMayReadIt)
{
    apptest::SettingsSandbox sandbox;
    {
        GoogleMapsAppSettings settings;
        settings.cacheEnabled = false;
        settings.cacheFolder = sandbox.folder() + "/tiles";
        // Twice the default of 536870912, so a load that fell back to the default would be
        // noticed.
        settings.cacheSize = 1073741824;
        settings.setApiKey("user-key-2");
        settings.save();
    }
    // A store object of the test's own: it checks the key's name and the file's permissions
    // independently of load().
    QSettings store;
    EXPECT_EQ(store.value("google_maps/cache_size").toLongLong(), 1073741824);
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(store.fileName()) & others, 0) << store.fileName().toStdString();
    QFile file(store.fileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("user-key-2"));   // kept in memory: this test has no secret store

    GoogleMapsAppSettings loaded;
    // Attached before load(), so a signal sent during the load would be counted. None is expected:
    // a key already at hand when load() runs is taken over silently.
    QSignalSpy changed(&loaded, &GoogleMapsAppSettings::apiKeyChanged);
    loaded.load();
    EXPECT_FALSE(loaded.cacheEnabled);
    EXPECT_EQ(loaded.cacheFolder, sandbox.folder() + "/tiles");
    EXPECT_EQ(loaded.cacheSize, 1073741824);
    EXPECT_EQ(loaded.apiKey(), "user-key-2");
    EXPECT_EQ(changed.count(), 0);
}

// The key the settings keep in a secret store, at a start where no store
// answers and the user turns the question down: the settings' reference to
// it outlives the save, so a later start with the store finds the key; a key
// the user then sets is the one kept.
TEST(GoogleMapsAppSettings, AKeyThatCouldNotBeHadThisRunIsNotForgottenBySaving)
{
    apptest::SettingsSandbox sandbox;
    appsecrets::forgetSessionSecrets();   // what earlier tests of this run gave
    const QString setting = QStringLiteral("google_maps/api_key");
    const QString reference = appsecrets::secretReference(setting);
    // Puts the store in the state an earlier run leaves behind: a reference in the settings file,
    // with no secret at hand for it in this run.
    QSettings().setValue(setting, reference);
    int asked = 0;
    // Stands in for the user turning the question down: an empty optional means no answer, and the
    // counter shows how often the question came.
    appsecrets::setSecretPrompt([&asked](const QString&) -> std::optional<QString> {
        ++asked;
        return std::nullopt;
    });
    // The file is read only after the secret work and the disk worker have finished; an earlier
    // read could still see the old value and hide a wrong write.
    const auto stored = [&] {
        appsecrets::finishSecretWork();
        diskwork::finish();
        return QSettings().value(setting).toString().toStdString();
    };
    {
        GoogleMapsAppSettings settings;
        settings.load();
        // The answer to load() arrives through background work, so it must be finished before the
        // count and the key are checked.
        appsecrets::finishSecretWork();
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(settings.apiKey().isEmpty());
        // The key is empty here only because it could not be had. Writing that emptiness would
        // drop the reference, and a later run could no longer find the secret.
        settings.save();
        EXPECT_EQ(stored(), reference.toStdString());

        settings.setApiKey("user-key-3");
        settings.save();
        // The file's entry stays the same reference after a new key is set; only the secret behind
        // it changes, which the next check reads back.
        EXPECT_EQ(stored(), reference.toStdString());
        EXPECT_EQ(appsecrets::readSecretSetting(setting, QString()).toStdString(), "user-key-3");
    }
    // The prompt holds a reference to the local counter, so it must be taken out before this test
    // returns. Forgetting the session's secrets keeps user-key-3 out of later tests.
    appsecrets::setSecretPrompt({});
    appsecrets::forgetSessionSecrets();
}

TEST(GoogleMapsAppSettings, ClearingRemovesTheFolderButNotWhatItsLinksPointAt)
{
    QTemporaryDir dir;
    const QString cache = dir.path() + "/cache/Google";
    writeFile(cache + "/17/1/2.png");
    writeFile(dir.path() + "/outside/keep.txt");
    // The first argument is the target and the second the link. One link leads to a folder from
    // deep inside the cache, the other to a file from its top, so both kinds are met during the
    // removal.
    ASSERT_TRUE(QFile::link(dir.path() + "/outside", cache + "/17/linked"));
    ASSERT_TRUE(QFile::link(dir.path() + "/outside/keep.txt", cache + "/file-link"));

    GoogleMapsAppSettings settings;
    settings.cacheFolder = cache;
    QSignalSpy cleared(&settings, &GoogleMapsAppSettings::cacheCleared);
    settings.clearCache();
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_FALSE(QFileInfo::exists(cache));
    // Only the cache folder itself goes; its parent stays.
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/cache"));
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/outside/keep.txt"));

    settings.clearCache();   // nothing left to remove
    // The second clear finds no folder and still announces itself, so the count rises from 1 to 2.
    EXPECT_EQ(cleared.count(), 2);
}

// Folders that a clear must never remove, each with a file that must survive.
TEST(GoogleMapsAppSettings, AFolderThatIsNotPlainlyItsOwnIsNeverRemoved)
{
    const QString home = QDir::cleanPath(QDir::homePath());
    // The test program's main keeps the home folder inside its sandbox.
    ASSERT_TRUE(home.startsWith(apptest::programSandbox() + "/")) << home.toStdString();
    QTemporaryDir dir;
    writeFile(dir.path() + "/victim/keep.txt");
    writeFile(home + "/keep.txt");
    QDir().mkpath(dir.path() + "/cache");
    // Here the cache folder itself is the link, unlike in the test above, where the links lie
    // inside a real folder.
    ASSERT_TRUE(QFile::link(dir.path() + "/victim", dir.path() + "/cache/Google"));
    ASSERT_TRUE(QFile::link(home, dir.path() + "/home-link"));

    struct Case {
        QString folder;
        CacheFolderVerdict verdict;
        QString survivor;
    };
    // Closing slashes are tried because a path ending in one makes the system follow the link,
    // which would hide it from a plain check. Dot steps are refused even where they lead to an
    // ordinary folder: cache/../victim is just victim. The home folder's parent counts as
    // rootOrHome too, since removing it would take the home folder along.
    const std::vector<Case> cases{
        {dir.path() + "/cache/Google", CacheFolderVerdict::symbolicLink, dir.path() + "/victim/keep.txt"},
        {dir.path() + "/cache/Google/", CacheFolderVerdict::symbolicLink, dir.path() + "/victim/keep.txt"},
        {dir.path() + "/cache/Google//", CacheFolderVerdict::symbolicLink, dir.path() + "/victim/keep.txt"},
        {dir.path() + "/cache/../victim", CacheFolderVerdict::dotSteps, dir.path() + "/victim/keep.txt"},
        {dir.path() + "/./victim", CacheFolderVerdict::dotSteps, dir.path() + "/victim/keep.txt"},
        {home, CacheFolderVerdict::rootOrHome, home + "/keep.txt"},
        {home + "/", CacheFolderVerdict::rootOrHome, home + "/keep.txt"},
        {QFileInfo(home).path(), CacheFolderVerdict::rootOrHome, home + "/keep.txt"},
        {dir.path() + "/home-link", CacheFolderVerdict::symbolicLink, home + "/keep.txt"},
        {dir.path() + "/victim/keep.txt", CacheFolderVerdict::notAFolder, dir.path() + "/victim/keep.txt"},
        {"victim", CacheFolderVerdict::relative, dir.path() + "/victim/keep.txt"},
        {"", CacheFolderVerdict::empty, dir.path() + "/victim/keep.txt"},
    };
    for (const Case& c : cases) {
        // Names the folder in each failure message, as all cases share the same checks.
        SCOPED_TRACE(c.folder.toStdString());
        // Judged before the clear, while the folder and its links are still as they were set up.
        EXPECT_EQ(judgeCacheFolder(c.folder), c.verdict);
        GoogleMapsAppSettings settings;
        settings.cacheFolder = c.folder;
        QSignalSpy cleared(&settings, &GoogleMapsAppSettings::cacheCleared);
        settings.clearCache();
        // A refused clear announces itself once, just like one that removed something.
        EXPECT_EQ(cleared.count(), 1);
        EXPECT_TRUE(QFileInfo::exists(c.survivor));
    }
    // The root is judged only: it is never handed to a removal, even in a test.
    EXPECT_EQ(judgeCacheFolder("/"), CacheFolderVerdict::rootOrHome);
    EXPECT_EQ(judgeCacheFolder("//"), CacheFolderVerdict::rootOrHome);
    // The counterpart to the refusals: a real folder with an absolute path is removable, even
    // though it holds a symbolic link.
    EXPECT_EQ(judgeCacheFolder(dir.path() + "/cache"), CacheFolderVerdict::removable);
}

} // namespace
