// Passwords of the settings against a real secret service: the test runner's
// own gnome-keyring-daemon with a fresh, unlocked keyring.

#include "SecretTestTools.h"

#include "application/secrets/SecretSettings.h"
#include "application/settings/GoogleMapsAppSettings.h"
#include "application/testsupport/SettingsSandbox.h"

#include "application/secrets/SecretStore.h"
#include "application/threading/DiskWork.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace appsecrets;
using namespace secretstest;

// The prompt given to each test records what it was asked in `asked` and replies with `answer`,
// which starts unset, so the user declines until a test gives it a value. The fixture leaves the
// keyring as it is between tests, so each test keeps its passwords under keys no other test here
// uses.
class SecretSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, so no test writes to or clears items in the
        // keyring of an ordinary desktop session.
        ASSERT_NE(std::getenv("HALVORN_TEST_KEYRING"), nullptr) << "runs only in its own secret session";
        forgetSessionSecrets();
        setSecretPrompt([this](const QString& description) -> std::optional<QString> {
            asked.push_back(description);
            return answer;
        });
    }
    void TearDown() override
    {
        // Store calls still queued run now, while the prompt and the sandbox exist. The prompt
        // captures this fixture, so it is taken out before the fixture goes.
        appsecrets::finishSecretWork();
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
    EXPECT_EQ(readOnceAnswered(key, QStringLiteral("the target database")), QStringLiteral("pw-moved-1"));

    const QString file = settingsFileText();
    EXPECT_FALSE(file.contains(QStringLiteral("pw-moved-1"))) << file.toStdString();
    EXPECT_TRUE(file.contains(secretReference(key))) << file.toStdString();
    // Asked through a separate program, so the value must really have reached the service, not
    // just this run's memory.
    EXPECT_EQ(serviceSecret(key), QStringLiteral("pw-moved-1"));

    // A later run reads it back from the store, without asking.
    forgetSessionSecrets();
    EXPECT_EQ(readOnceAnswered(key, QStringLiteral("the target database")), QStringLiteral("pw-moved-1"));
    // With the memory forgotten and only a reference in the file, an answer without a question can
    // only have come from the store.
    EXPECT_TRUE(asked.empty());
}

TEST_F(SecretSettings, AnEmptySettingIsNoPasswordAndAsksNoOne)
{
    EXPECT_EQ(readOnceAnswered(QStringLiteral("tracking/modelArchivePassword"), QStringLiteral("model archives")),
              QString());
    EXPECT_TRUE(asked.empty());
}

TEST_F(SecretSettings, APasswordTheStoreLostIsAskedForOnceAndKeptThereAgain)
{
    const QString key = QStringLiteral("tracking/lostPassword");
    // A reference in the file with no item behind it in the keyring is the state left when the
    // store has lost the password.
    writeClearSetting(key, secretReference(key));
    answer = QStringLiteral("pw-typed-2");
    EXPECT_EQ(readOnceAnswered(key, QStringLiteral("the lost one")), QStringLiteral("pw-typed-2"));
    EXPECT_EQ(readOnceAnswered(key, QStringLiteral("the lost one")), QStringLiteral("pw-typed-2"));
    // Two reads, one question: the second read finds the typed password without the prompt.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], QStringLiteral("the lost one"));
    EXPECT_EQ(serviceSecret(key), QStringLiteral("pw-typed-2"));
    EXPECT_FALSE(settingsFileText().contains(QStringLiteral("pw-typed-2")));
}

TEST_F(SecretSettings, APasswordTheUserDeclinesIsEmptyAndAskedForAgain)
{
    const QString key = QStringLiteral("tracking/declinedPassword");
    writeClearSetting(key, secretReference(key));
    // `answer` is unset here, so the prompt declines. A refusal is not remembered: two reads make
    // two questions, and nothing is stored.
    EXPECT_EQ(readOnceAnswered(key, QStringLiteral("declined")), QString());
    EXPECT_EQ(readOnceAnswered(key, QStringLiteral("declined")), QString());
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
    // The spy is connected before `load`, so an announcement made during `load` is counted too.
    QSignalSpy announced(&next, &app::GoogleMapsAppSettings::apiKeyChanged);
    next.load();
    // The count is checked first because `wait` only sees signals emitted after it starts; it
    // would time out if the key had already been announced.
    ASSERT_TRUE(announced.count() == 1 || announced.wait(60000)) << "the store's answer is announced";
    EXPECT_EQ(next.apiKey(), QStringLiteral("map-key-4"));
    next.setApiKey(QString());
    next.save();
    EXPECT_EQ(serviceSecret(key), QString());
    forgetSessionSecrets();
    app::GoogleMapsAppSettings cleared;
    // No wait is needed: once the key is cleared the setting is empty, so there is no reference to
    // look up.
    cleared.load();
    EXPECT_EQ(cleared.apiKey(), QString());
    EXPECT_TRUE(asked.empty());
}

// A secret service that hangs (its process stopped) holds up neither the GUI
// thread nor the disk worker: the calls return at once, the settings file
// gets its reference, the event loop turns, and the answers come back as
// queued calls, in the order asked, once the service goes on.
TEST_F(SecretSettings, AHangingServiceHoldsUpNothingAndItsAnswersComeOnceItGoesOn)
{
    const QString kept = QStringLiteral("tracking/keptBeforeTheHang");
    writeClearSetting(kept, QStringLiteral("pw-before-hang"));
    ASSERT_EQ(readOnceAnswered(kept, QStringLiteral("kept")), QStringLiteral("pw-before-hang"));
    ASSERT_EQ(serviceSecret(kept), QStringLiteral("pw-before-hang"));
    // Without this the read below could be answered from memory at once and would never meet the
    // stopped service.
    forgetSessionSecrets();
    const pid_t service = secretServiceProcess();
    // With 0 nothing would be stopped, and the checks below would pass or fail without a hang.
    ASSERT_GT(service, 0);

    const QString typed = QStringLiteral("tracking/typedDuringTheHang");
    // If an assertion leaves the test early, `receiver` goes along with the results the lambdas
    // refer to, so answers that come during TearDown are dropped instead of writing to them.
    QObject receiver;
    std::vector<std::string> answers;
    std::optional<QString> read;
    std::optional<SecretKept> where;
    std::optional<bool> runs;
    {
        // Resumes the service on every way out of the block, a failed assertion included;
        // otherwise TearDown would wait on a stopped service for the calls still queued.
        StoppedSecretService stopped(service);
        QElapsedTimer returned;
        returned.start();
        readSecretSettingLater(kept, QStringLiteral("kept"), &receiver, [&](const QString& value) {
            answers.push_back("read");
            read = value;
        });
        writeSecretSettingLater(typed, QStringLiteral("typed"), QStringLiteral("pw-during-hang"), &receiver,
                                [&](SecretKept k) {
                                    answers.push_back("write");
                                    where = k;
                                });
        secretStoreRunsLater(&receiver, [&](bool r) {
            answers.push_back("runs");
            runs = r;
        });
        // The clock started before the first call, so the limit covers all three together.
        EXPECT_LT(returned.elapsed(), 5000) << "the calls waited for the service";
        // The disk worker is not held up: the reference reaches the file.
        const QString file = settingsFileText();
        EXPECT_TRUE(file.contains(secretReference(typed))) << file.toStdString();
        EXPECT_FALSE(file.contains(QStringLiteral("pw-during-hang"))) << file.toStdString();
        // Twenty timer ticks show that the loop was delivering events, so the empty `answers`
        // below means the store had not answered, not that answers sat in the queue.
        ASSERT_TRUE(eventLoopTurns(20)) << "the event loop did not turn";
        EXPECT_TRUE(answers.empty()) << "answered while the service was stopped";
        stopped.resume();
        ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 3; }, 60000)) << answers.size();
    }
    // The store's worker takes one call at a time, so the answers keep the order of asking even
    // though all three waited out the hang.
    EXPECT_EQ(answers, (std::vector<std::string> {"read", "write", "runs"}));
    EXPECT_EQ(read, std::optional<QString>(QStringLiteral("pw-before-hang")));
    EXPECT_EQ(where, std::optional<SecretKept>(SecretKept::InStore));
    EXPECT_EQ(runs, std::optional<bool>(true));
    EXPECT_EQ(serviceSecret(typed), QStringLiteral("pw-during-hang"));
    EXPECT_TRUE(asked.empty());
}

// An answer whose receiver has gone is dropped; the call itself is still made.
TEST_F(SecretSettings, AnAnswerIsDroppedWhenItsReceiverHasGone)
{
    const QString key = QStringLiteral("tracking/receiverGone");
    bool answered = false;
    {
        QObject receiver;
        // Returns before the store has answered, and no event is handled before `receiver` dies at
        // the end of the block, so its answer always comes too late.
        writeSecretSettingLater(key, QStringLiteral("gone"), QStringLiteral("pw-gone-5"), &receiver,
                                [&](SecretKept) { answered = true; });
    }
    // Finishes the store's worker, which runs the queued call and hands back its answer; the
    // password must be stored although no one is left to hear of it.
    EXPECT_EQ(serviceSecret(key), QStringLiteral("pw-gone-5"));
    // Delivers whatever is still posted to this thread, so `answered` can no longer change after
    // the check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered);
}

} // namespace
