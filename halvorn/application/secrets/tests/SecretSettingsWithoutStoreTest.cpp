// Passwords of the settings where no secret service runs (the test main
// points the session bus at a socket that does not exist): the user is asked
// once per run, and no password reaches the settings file.

#include "SecretTestTools.h"

#include "application/secrets/SecretSettings.h"
#include "application/testsupport/SettingsSandbox.h"

#include <gtest/gtest.h>

namespace {

using namespace appsecrets;
using namespace secretstest;

class SecretSettingsWithoutStore : public ::testing::Test {
protected:
    void SetUp() override
    {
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

TEST_F(SecretSettingsWithoutStore, AClearPasswordLeavesTheFileAndIsAskedForInTheNextRun)
{
    const QString key = QStringLiteral("tracking/modelArchivePassword");
    writeClearSetting(key, QStringLiteral("zip-pw-3"));
    EXPECT_EQ(readOnceAnswered(key, QStringLiteral("model archives")), QStringLiteral("zip-pw-3"));
    EXPECT_TRUE(asked.empty());
    const QString file = settingsFileText();
    EXPECT_FALSE(file.contains(QStringLiteral("zip-pw-3"))) << file.toStdString();
    EXPECT_TRUE(file.contains(secretReference(key))) << file.toStdString();

    forgetSessionSecrets();   // the next run
    answer = QStringLiteral("zip-pw-typed");
    EXPECT_EQ(readOnceAnswered(key, QStringLiteral("model archives")), QStringLiteral("zip-pw-typed"));
    EXPECT_EQ(readOnceAnswered(key, QStringLiteral("model archives")), QStringLiteral("zip-pw-typed"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], QStringLiteral("model archives"));
    EXPECT_FALSE(settingsFileText().contains(QStringLiteral("zip-pw-typed")));
}

TEST_F(SecretSettingsWithoutStore, WithNoOneToAskThePasswordIsEmpty)
{
    setSecretPrompt({});
    const QString key = QStringLiteral("tracking/databasePassword");
    writeClearSetting(key, secretReference(key));
    EXPECT_EQ(readOnceAnswered(key, QStringLiteral("the target database")), QString());
}

} // namespace
