// The Markers group of the settings page's Display tab: the project's chart
// markers loaded from and saved to marker files (the full ".mrk" form or the
// shortened ".csv" one), and the markers list window where one is installed.
#include "mainwindow/settings/AppSettingsWidget.h"

#include "mainwindow/settings/AppSettingsControls.h"
#include "mainwindow/settings/MarkerFileFlows.h"

#include "application/project/Notification.h"
#include "application/project/ProjectSettings.h"
#include "devices/chart/model/MarkerFiles.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QSettings>

namespace settingspage {
namespace {

AppSettingsWidget::MarkersWindow& markersWindow()
{
    static AppSettingsWidget::MarkersWindow opener;
    return opener;
}

} // namespace

void AppSettingsWidget::setMarkersWindow(MarkersWindow opener) { markersWindow() = std::move(opener); }

QGroupBox* AppSettingsWidget::buildMarkersGroup(QWidget* tab)
{
    auto* group = named(new QGroupBox(tr("Markers"), tab), "groupBox_Markers");
    auto* row = new QHBoxLayout(group);
    m_viewMarkers = named(new QPushButton(QIcon(QStringLiteral(":/icons/appbar.view.png")), tr(" View/Edit"), group),
                          "pushButton_ViewMarkers");
    m_loadMarkers =
        named(new QPushButton(QIcon(QStringLiteral(":/icons/appbar.folder.open.png")), tr(" Load"), group),
              "pushButton_LoadMarkers");
    m_saveMarkers = named(new QPushButton(QIcon(QStringLiteral(":/icons/appbar.save.png")), tr(" Save"), group),
                          "pushButton_SaveMarkers");
    for (QPushButton* button : {m_viewMarkers, m_loadMarkers, m_saveMarkers})
        row->addWidget(button);
    // The markers list window comes with the chart panels; without them the
    // button has nothing to open.
    m_viewMarkers->setEnabled(static_cast<bool>(markersWindow()));
    connect(m_viewMarkers, &QPushButton::clicked, this, &AppSettingsWidget::on_pushButton_ViewMarkers_clicked);
    connect(m_loadMarkers, &QPushButton::clicked, this, &AppSettingsWidget::on_pushButton_LoadMarkers_clicked);
    connect(m_saveMarkers, &QPushButton::clicked, this, &AppSettingsWidget::on_pushButton_SaveMarkers_clicked);
    return group;
}

void AppSettingsWidget::on_pushButton_ViewMarkers_clicked()
{
    if (const MarkersWindow& opener = markersWindow())
        opener();
}

void AppSettingsWidget::on_pushButton_LoadMarkers_clicked() { loadMarkersFromChosenFile(*m_project, m_dialogs.openFile); }

void AppSettingsWidget::on_pushButton_SaveMarkers_clicked() { saveMarkersToChosenFile(*m_project, m_dialogs.saveFile); }

} // namespace settingspage
