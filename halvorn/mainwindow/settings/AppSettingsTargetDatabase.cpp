// The settings page's "Target Database" group (on the "Lumora" tab): whether
// the trained-model tracker writes its targets to the database, the
// database's connection settings and its reports. The settings are the
// project's; a change reaches the sonar views' trackers at once.
#include "mainwindow/settings/AppSettingsWidget.h"

#include "mainwindow/settings/AppSettingsControls.h"

#include "application/project/ProjectSettings.h"
#include "tracking/settings/TargetTrackingSettings.h"
#include "mainwindow/database/DatabaseConfigurationDialog.h"
#include "mainwindow/database/ReportingDialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace settingspage {

namespace {

tracking::settings::TrainedModelSettings& trainedModel(app::ProjectSettings& project)
{
    return project.record<tracking::settings::TargetTrackingSettings>().trained_model_tracking_settings;
}

} // namespace

QGroupBox* AppSettingsWidget::buildTargetDatabaseGroup(QWidget* tab)
{
    auto* group = named(new QGroupBox(tr("Target Database"), tab), "groupBox_targetDatabase");
    auto* layout = new QVBoxLayout(group);
    auto* write = named(new QCheckBox(tr("Write Targets to Database"), group), "checkBox_writeToDatabase");
    layout->addWidget(write);
    auto* buttons = new QHBoxLayout;
    auto* settings = named(new QPushButton(tr("Database Settings..."), group), "pushButton_databaseSettings");
    auto* reports = named(new QPushButton(tr("Reports..."), group), "pushButton_databaseReports");
    buttons->addWidget(settings);
    buttons->addWidget(reports);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    if (m_project)
        setBlocked(write, [&] { write->setChecked(trainedModel(*m_project).writeToDatabase); });
    else
        group->setEnabled(false);
    connect(write, &QCheckBox::clicked, this, [this](bool checked) {
        trainedModel(*m_project).writeToDatabase = checked;
        emit setTargetTrackingSettingsChanged();
    });
    connect(settings, &QPushButton::clicked, this, &AppSettingsWidget::openDatabaseSettings);
    connect(reports, &QPushButton::clicked, this, &AppSettingsWidget::openDatabaseReports);
    return group;
}

void AppSettingsWidget::openDatabaseSettings()
{
    auto* dialog = new targetdb::DatabaseConfigurationDialog(
        trainedModel(*m_project).database, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        auto& stored = trainedModel(*m_project).database;
        const auto edited = dialog->settings();
        // Host and port do not make two settings differ, so they are taken over as well.
        if (edited == stored && edited.hostName == stored.hostName && edited.port == stored.port)
            return;
        stored = edited;
        emit setTargetTrackingSettingsChanged();
    });
    dialog->open();
}

void AppSettingsWidget::openDatabaseReports()
{
    auto* dialog =
        new targetdb::ReportingDialog(trainedModel(*m_project).database, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

} // namespace settingspage
