// The toolbar's Settings button: the program's settings page with the bound
// sonars' own pages added as tabs, open while the button is checked.

#include "devices/lumora/views/toolbar/LumoraToolBar.h"

#include "devices/lumora/panel/DeviceLumoraProps.h"
#include "devices/lumora/views/toolbar/LumoraSettingsHost.h"
#include "devices/lumora/views/toolbar/LumoraToolBarForm.h"

#include "application/cmdline/RunModes.h"
#include "application/widgets/NoSignals.h"
#include "devices/lumora/model/DeviceLumora.h"

#include <logger/Log.h>

#include <QToolButton>

namespace gui {

namespace {

constexpr int kSettingsTabWidth = 440;

} // namespace

void LumoraToolBar::on_toolButton_Settings_toggled(bool checked)
{
    LumoraSettingsHost* host = lumoraSettingsHost();
    if (!checked) {
        if (host)
            host->closeSettings();
        return;
    }
    QWidget* page = host ? host->createSettingsWidget() : nullptr;
    if (!page) {
        // Nothing opened, so nothing would ever release the button.
        SYS_LOG(warning) << "Sonar toolbar: the program offers no settings page";
        app::setCheckedNoSignals(m_ui->toolButton_Settings, false);
        return;
    }
    connect(page, &QObject::destroyed, this, &LumoraToolBar::onAppSettingsDestroyed);
    const bool minified = app::isMinifiedMode();
    const QList<std::shared_ptr<DeviceLumora>> sonars = boundSonars();
    for (const std::shared_ptr<DeviceLumora>& sonar : sonars) {
        // No parent: the pages taken from it live in the settings page.
        auto* panel = new DeviceLumoraProps(sonar);
        // Deleted the moment the page goes, with the tabs it lent: a model
        // signal handled in between would write into the freed tabs.
        connect(page, &QObject::destroyed, panel, [panel] { delete panel; });
        if (minified) {
            host->addSettingsTab(page, panel->pageByName(QStringLiteral("Sonar")), tr("Sonar"), kSettingsTabWidth);
            host->addSettingsTab(page, panel->pageByName(QStringLiteral("Diagnostics")), tr("Diagnostics"),
                                 kSettingsTabWidth);
        } else {
            host->addSettingsTab(page, panel->pageByName(QStringLiteral("Ports")), tr("IO"), kSettingsTabWidth);
        }
    }
    if (minified && !sonars.isEmpty())
        host->onPowerCycleSonar(page, this, [this] {
            for (const std::shared_ptr<DeviceLumora>& sonar : boundSonars())
                sonar->onRebootSonar();
        });
}

void LumoraToolBar::onAppSettingsDestroyed()
{
    app::setCheckedNoSignals(m_ui->toolButton_Settings, false);
}

} // namespace gui
