// Passwords of the settings against a real secret service: the test runner's
// own gnome-keyring-daemon with a fresh, unlocked keyring.

#include "SecretTestTools.h"

#include "application/secrets/SecretSettings.h"
#include "application/settings/GoogleMapsAppSettings.h"
#include "application/testsupport/SettingsSandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace appsecrets;
using namespace secretstest;

class SecretSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("HALVORN_TEST_KEYRING"), nullptr) << "runs only in its own secret session";
        forgetSessionSecrets();
        setSecretPrompt([this](const QString& description) -> std::optional<QString> {
            asked.push_back(description);
            return answer;
        });
    }
    void TearDown() override
    {
        setSecretPrompt({});
        forgetSessionSecrets();
    }
    apptest::SettingsSandbox sandbox;
    std::vector<QString> asked;
    std::optional<QString> answer;
};

TEST_F(SecretSettings, AClearPasswordMovesToTheStoreAndOnlyAReferenceStaysInTheFile)
{
    const QString key = QStringLiteral("tracking/databasePassword");
    writeClearSetting(key, QStringLiteral("pw-moved-1"));
    EXPECT_EQ(readSecretSetting(key, QStringLiteral("the target database")), QStringLiteral("pw-moved-1"));

    const QString file = settingsFileText();
    EXPECT_FALSE(file.contains(QStringLiteral("pw-moved-1"))) << file.toStdString();
    EXPECT_TRUE(file.contains(secretReference(key))) << file.toStdString();
    EXPECT_EQ(serviceSecret(key), QStringLiteral("pw-moved-1"));

    // A later run reads it back from the store, without asking.
    forgetSessionSecrets();
    EXPECT_EQ(readSecretSetting(key, QStringLiteral("the target database")), QStringLiteral("pw-moved-1"));
    EXPECT_TRUE(asked.empty());
}

TEST_F(SecretSettings, AnEmptySettingIsNoPasswordAndAsksNoOne)
{
    EXPECT_EQ(readSecretSetting(QStringLiteral("tracking/modelArchivePassword"), QStringLiteral("model archives")),
              QString());
    EXPECT_TRUE(asked.empty());
}

TEST_F(SecretSettings, APasswordTheStoreLostIsAskedForOnceAndKeptThereAgain)
{
    const QString key = QStringLiteral("tracking/lostPassword");
    writeClearSetting(key, secretReference(key));
    answer = QStringLiteral("pw-typed-2");
    EXPECT_EQ(readSecretSetting(key, QStringLiteral("the lost one")), QStringLiteral("pw-typed-2"));
    EXPECT_EQ(readSecretSetting(key, QStringLiteral("the lost one")), QStringLiteral("pw-typed-2"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], QStringLiteral("the lost one"));
    EXPECT_EQ(serviceSecret(key), QStringLiteral("pw-typed-2"));
    EXPECT_FALSE(settingsFileText().contains(QStringLiteral("pw-typed-2")));
}

TEST_F(SecretSettings, APasswordTheUserDeclinesIsEmptyAndAskedForAgain)
{
    const QString key = QStringLiteral("tracking/declinedPassword");
    writeClearSetting(key, secretReference(key));
    EXPECT_EQ(readSecretSetting(key, QStringLiteral("declined")), QString());
    EXPECT_EQ(readSecretSetting(key, QStringLiteral("declined")), QString());
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(serviceSecret(key), QString());
}

TEST_F(SecretSettings, TheWebMapKeyTypedByTheUserIsKeptInTheStoreAndRemovedFromItWhenCleared)
{
    {
        app::GoogleMapsAppSettings maps;
        maps.load();
        maps.setApiKey(QStringLiteral("map-key-4"));
        maps.save();
    }
    const QString key = QStringLiteral("google_maps/api_key");
    EXPECT_EQ(serviceSecret(key), QStringLiteral("map-key-4"));
    EXPECT_FALSE(settingsFileText().contains(QStringLiteral("map-key-4")));

    forgetSessionSecrets();   // the next run
    app::GoogleMapsAppSettings next;
    next.load();
    EXPECT_EQ(next.apiKey(), QStringLiteral("map-key-4"));
    next.setApiKey(QString());
    next.save();
    EXPECT_EQ(serviceSecret(key), QString());
    forgetSessionSecrets();
    app::GoogleMapsAppSettings cleared;
    cleared.load();
    EXPECT_EQ(cleared.apiKey(), QString());
    EXPECT_TRUE(asked.empty());
}

} // namespace
