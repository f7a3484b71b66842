// The settings page's "Trained Models" group (on the "Lumora" tab): the
// password of the trained model archives, typed masked and confirmed with
// Return. It goes to the desktop's secret store, or, where none runs, stays
// in memory until the program ends, which the group's note says. The
// password is never shown: the field is emptied once it is taken.
#include "mainwindow/settings/AppSettingsWidget.h"

#include "mainwindow/settings/AppSettingsControls.h"

#include "application/secrets/SecretSettings.h"
#include "tracking/settings/ModelArchivePasswordSetting.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace settingspage {

namespace {

QString passwordKey() { return QString::fromLatin1(tracking::kModelArchivePasswordKey); }

} // namespace

QGroupBox* AppSettingsWidget::buildTrainedModelsGroup(QWidget* tab)
{
    auto* group = named(new QGroupBox(tr("Trained Models"), tab), "groupBox_trainedModels");
    auto* form = new QFormLayout(group);
    m_modelArchivePassword = named(new QLineEdit(group), "lineEdit_modelArchivePassword");
    m_modelArchivePassword->setEchoMode(QLineEdit::Password);
    form->addRow(named(new QLabel(tr("Archive Password"), group), "label_modelArchivePassword"),
                 m_modelArchivePassword);
    m_modelArchivePasswordNote = named(new QLabel(group), "label_modelArchivePasswordNote");
    m_modelArchivePasswordNote->setWordWrap(true);
    form->addRow(m_modelArchivePasswordNote);
    // The note waits for the secret store's answer; the field is usable meanwhile.
    showModelArchivePasswordPlaceholder();
    appsecrets::secretStoreRunsLater(m_modelArchivePasswordNote, [this](bool runs) {
        showModelArchivePasswordState(runs ? appsecrets::SecretKept::InStore : appsecrets::SecretKept::InMemory);
    });
    connect(m_modelArchivePassword, &QLineEdit::returnPressed, this, [this] {
        const QString typed = m_modelArchivePassword->text();
        if (typed.isEmpty())
            return;
        m_modelArchivePassword->clear();
        appsecrets::writeSecretSettingLater(passwordKey(),
                                            QString::fromLatin1(tracking::kModelArchivePasswordDescription), typed,
                                            m_modelArchivePasswordNote,
                                            [this](appsecrets::SecretKept kept) { showModelArchivePasswordState(kept); });
        showModelArchivePasswordPlaceholder();
    });
    return group;
}

void AppSettingsWidget::showModelArchivePasswordPlaceholder()
{
    const bool set = appsecrets::hasSecretSetting(passwordKey());
    m_modelArchivePassword->setPlaceholderText(set ? tr("Set; type a new one and press Return")
                                                   : tr("Not set; type it and press Return"));
}

void AppSettingsWidget::showModelArchivePasswordState(appsecrets::SecretKept kept)
{
    showModelArchivePasswordPlaceholder();
    m_modelArchivePasswordNote->setText(
        kept == appsecrets::SecretKept::InMemory
            ? tr("No secret store is running: the password is kept in memory only, until the program ends, "
                 "and asked for again at the next start.")
            : tr("The password is kept in the desktop's secret store."));
}

} // namespace settingspage
