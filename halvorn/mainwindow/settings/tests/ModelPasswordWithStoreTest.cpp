// The trained model archives' password typed into the settings page's
// "Lumora" tab, with a secret service of the test's own (a
// gnome-keyring-daemon in a private D-Bus session): the password reaches the
// service, read back by secret-tool; the settings file keeps only a
// reference; in the next run the store gives it to the model extractor,
// which opens an archive protected with it by the zip tool; it is never shown.
#include "mainwindow/settings/AppSettingsWidget.h"

#include "SecretTestTools.h"

#include "application/project/ProjectSettings.h"
#include "application/secrets/SecretSettings.h"
#include "application/settings/AppSettings.h"
#include "application/testsupport/SettingsSandbox.h"
#include "application/testsupport/TypeInto.h"
#include "mainwindow/startup/MetaTypes.h"
#include "tracking/model/ModelExtractor.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using settingspage::AppSettingsWidget;

const QString kKey = QStringLiteral("tracking/modelArchivePassword");

class ModelPasswordWithStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("HALVORN_TEST_KEYRING"), nullptr) << "runs only in its own secret session";
        app::registerMetaTypes();
        appsecrets::forgetSessionSecrets();
    }
    void TearDown() override
    {
        page.reset();
        appsecrets::forgetSessionSecrets();
    }
    // The page opened on its "Lumora" tab, brought forward with a click on its tab.
    void openOnLumoraTab()
    {
        page = std::make_unique<AppSettingsWidget>(settings, project, nullptr, &central);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        auto* tabs = page->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
        ASSERT_NE(tabs, nullptr);
        const int index = tabs->indexOf(page->findChild<QWidget*>(QStringLiteral("tabLumora")));
        ASSERT_GE(index, 0);
        QTabBar* bar = tabs->tabBar();
        while (!bar->rect().contains(bar->tabRect(index).center()) && tabs->currentIndex() < index) {
            bar->setFocus();
            QTest::keyClick(bar, Qt::Key_Right);
        }
        if (tabs->currentIndex() != index)
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        ASSERT_EQ(tabs->currentIndex(), index);
        field = page->findChild<QLineEdit*>(QStringLiteral("lineEdit_modelArchivePassword"));
        note = page->findChild<QLabel*>(QStringLiteral("label_modelArchivePasswordNote"));
        ASSERT_TRUE(field && note);
        ASSERT_TRUE(QTest::qWaitFor([&] { return field->isVisible(); }, 30000));
    }
    void typeAndConfirm(const QString& password)
    {
        QTest::mouseClick(field, Qt::LeftButton);
        ASSERT_TRUE(apptest::typeInto(field, password));
        QTest::keyClick(field, Qt::Key_Return);
    }

    apptest::SettingsSandbox sandbox;
    QWidget central;
    std::shared_ptr<app::AppSettings> settings = std::make_shared<app::AppSettings>(std::string("/data/"));
    std::shared_ptr<app::ProjectSettings> project = std::make_shared<app::ProjectSettings>();
    std::unique_ptr<AppSettingsWidget> page;
    QLineEdit* field = nullptr;
    QLabel* note = nullptr;
};

TEST_F(ModelPasswordWithStore, ATypedPasswordGoesToTheSecretStoreAndTheFileKeepsOnlyAReference)
{
    openOnLumoraTab();
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    const QString inStore = QStringLiteral("The password is kept in the desktop's secret store.");
    // The note follows the secret store's answer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return note->text() == inStore; }, 30000)) << note->text().toStdString();
    EXPECT_TRUE(field->placeholderText().startsWith("Not set")) << field->placeholderText().toStdString();

    const QString password = QStringLiteral("Zq7!model-archive;pw=29chars");
    note->clear();
    typeAndConfirm(password);
    EXPECT_TRUE(field->text().isEmpty()) << "the password is not kept on show";
    EXPECT_TRUE(field->placeholderText().startsWith("Set")) << field->placeholderText().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return note->text() == inStore; }, 30000)) << note->text().toStdString();
    EXPECT_EQ(secretstest::serviceSecret(kKey), password);
    const QString file = secretstest::settingsFileText();
    EXPECT_FALSE(file.contains(password)) << file.toStdString();
    EXPECT_EQ(QSettings().value(kKey).toString(), appsecrets::secretReference(kKey));

    // The next run: nothing in memory, no one to ask; the store gives it, and
    // it opens the protected members of a model archive.
    appsecrets::forgetSessionSecrets();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    using Member = std::pair<const char*, const char*>;
    for (const auto& [name, text] : {Member{"yolo.cfg", "[net]\n"}, Member{"yolo.weights", "W"}}) {
        QFile member(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(member.open(QIODevice::WriteOnly));
        member.write(text);
    }
    const QString zip = QStringLiteral("cd '%1' && zip -q -P '%2' model.zip yolo.cfg && zip -q model.zip yolo.weights")
                            .arg(folder.path(), password);
    ASSERT_EQ(std::system(zip.toLocal8Bit().constData()), 0);
    tracking::ModelExtractor wrong("not the password");
    const std::string archive = folder.filePath(QStringLiteral("model.zip")).toStdString();
    EXPECT_FALSE(wrong.extract(archive)) << "the archive is protected";
    wrong.cleanup();
    tracking::ModelExtractor extractor(secretstest::readOnceAnswered(kKey, QStringLiteral("model archives")).toStdString());
    ASSERT_TRUE(extractor.extract(archive));
    std::string cfg, weights, names;
    ASSERT_TRUE(extractor.getModelFiles(cfg, weights, names));
    QFile opened(QString::fromStdString(cfg));
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    EXPECT_EQ(opened.readAll(), "[net]\n");
    extractor.cleanup();

    // Opened again, the page shows that one is set; a new one replaces it in the store.
    page.reset();
    openOnLumoraTab();
    EXPECT_TRUE(field->placeholderText().startsWith("Set")) << field->placeholderText().toStdString();
    typeAndConfirm(QStringLiteral("second-pw"));
    EXPECT_EQ(secretstest::serviceSecret(kKey), "second-pw");
    appsecrets::forgetSessionSecrets();
    EXPECT_EQ(secretstest::readOnceAnswered(kKey, QStringLiteral("model archives")), "second-pw");
    EXPECT_FALSE(secretstest::settingsFileText().contains("second-pw"));
}

// The page asks the secret store off the GUI thread: with the service
// stopped it opens, takes a typed password and stays responsive; the note
// and the store follow once the service goes on.
TEST_F(ModelPasswordWithStore, ThePageOpensAndTakesAPasswordWhileTheStoreHangs)
{
    const pid_t service = secretstest::secretServiceProcess();
    ASSERT_GT(service, 0);
    const QString inStore = QStringLiteral("The password is kept in the desktop's secret store.");
    {
        secretstest::StoppedSecretService stopped(service);
        openOnLumoraTab();
        typeAndConfirm(QStringLiteral("typed-while-hung"));
        EXPECT_TRUE(field->text().isEmpty());
        EXPECT_TRUE(field->placeholderText().startsWith("Set")) << field->placeholderText().toStdString();
        ASSERT_TRUE(secretstest::eventLoopTurns(20));
        EXPECT_TRUE(note->text().isEmpty()) << "a note before the store answered: " << note->text().toStdString();
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return note->text() == inStore; }, 60000)) << note->text().toStdString();
    EXPECT_EQ(secretstest::serviceSecret(kKey), "typed-while-hung");
    EXPECT_FALSE(secretstest::settingsFileText().contains("typed-while-hung"));
}

} // namespace
