// The toolbar's controls that act on the bound sonars directly instead of
// through keyed properties: power, power cycle and display brightness; and
// its link to the program's recording and replay.

#include "devices/lumora/views/toolbar/LumoraToolBar.h"

#include "devices/lumora/panel/LumoraSonarReboot.h"
#include "devices/lumora/views/toolbar/LumoraToolBarForm.h"
#include "devices/lumora/views/toolbar/LumoraToolBarRegistration.h"
#include "devices/lumora/views/toolbar/ReadOnlySpingBox.h"

#include "application/cmdline/RunModes.h"
#include "application/shell/MainShell.h"
#include "application/widgets/NoSignals.h"
#include "devices/lumora/model/DeviceLumora.h"

#include <logger/Log.h>

#include <QAction>
#include <QToolButton>

#include <cmath>

namespace gui {

namespace {

// The model keeps the brightness as a factor around 0.5; the toolbar shows
// the percentage the model announces for it.
int brightnessPercent(const DeviceLumora& sonar)
{
    return static_cast<int>((sonar.brightness() - 0.5) * 100);
}

double brightnessFromPercent(int percent)
{
    return percent / 100.0 + 0.5;
}

} // namespace

QList<std::shared_ptr<DeviceLumora>> LumoraToolBar::boundSonars() const
{
    QList<std::shared_ptr<DeviceLumora>> sonars;
    for (const DeviceBasePtr& model : boundModels())
        if (auto sonar = std::dynamic_pointer_cast<DeviceLumora>(model))
            sonars.append(sonar);
    return sonars;
}

void LumoraToolBar::onSetSonarPower(bool powerOn)
{
    if (m_ui->toolButton_Power->isChecked() != powerOn)
        m_ui->toolButton_Power->setChecked(powerOn);
}

void LumoraToolBar::on_toolButton_Power_toggled(bool checked)
{
    m_ui->toolButton_Power->setToolTip(checked ? tr("Power Off Sonar") : tr("Power On Sonar"));
    for (const auto& sonar : boundSonars())
        if (sonar->sonarPower() != checked)
            sonar->changeSonarPower(checked);
}

void LumoraToolBar::onDualDisplayUpdated(bool enabled)
{
    onSetDualDisplay(enabled);
}

// The button shows the chosen state; every bound sonar takes it (a sonar
// already in that state announces nothing, so this does not come back).
void LumoraToolBar::onSetDualDisplay(bool dualDisplayOn)
{
    const QAction* shown = dualDisplayOn ? m_ui->actionDualDisplayOn : m_ui->actionDualDisplayOff;
    m_ui->toolButton_DualDisplay->setIcon(shown->icon());
    for (const auto& sonar : boundSonars())
        sonar->changeDualDisplay(dualDisplayOn);
}

void LumoraToolBar::on_actionDualDisplayOn_triggered()
{
    onSetDualDisplay(true);
}

void LumoraToolBar::on_actionDualDisplayOff_triggered()
{
    onSetDualDisplay(false);
}

void LumoraToolBar::on_toolButton_PowerCycle_toggled(bool)
{
    for (const auto& sonar : boundSonars())
        rebootLiveSonar(*sonar);
}

void LumoraToolBar::on_spinButton_Brightness_valueChanged(int percent)
{
    for (const auto& sonar : boundSonars())
        if (brightnessPercent(*sonar) != percent)
            sonar->changeBrightness(brightnessFromPercent(percent));
}

// --- recording and replay ---

void LumoraToolBar::followRecorder()
{
    QObject* recorder = lumoraRecorder();
    if (!recorder)
        return;
    // Connected by name: the recording control is the main window's, which
    // this library does not link.
    const QMetaObject* meta = recorder->metaObject();
    if (app::isMinifiedMode()) {
        if (meta->indexOfSignal("recordLogStart(uint,uint)") >= 0)
            connect(recorder, SIGNAL(recordLogStart(uint, uint)), this, SLOT(onRecordStart(uint, uint)));
        if (meta->indexOfSignal("recordLogStop(uint)") >= 0)
            connect(recorder, SIGNAL(recordLogStop(uint)), this, SLOT(onRecordStop(uint)));
    }
    // In every mode: a replay of a project that keeps its devices makes the toolbar passive.
    if (meta->indexOfSignal("replayMode(bool)") >= 0)
        connect(recorder, SIGNAL(replayMode(bool)), this, SLOT(onReplayMode(bool)));
}

void LumoraToolBar::on_toolButton_Record_toggled(bool checked)
{
    QObject* recorder = lumoraRecorder();
    if (!recorder || !QMetaObject::invokeMethod(recorder, "onRecord", Qt::DirectConnection, Q_ARG(bool, checked))) {
        SYS_LOG(warning) << "Sonar toolbar: no recording control to " << (checked ? "start" : "stop") << " a recording";
        app::setCheckedNoSignals(m_ui->toolButton_Record, false);
    }
}

void LumoraToolBar::on_toolButton_OpenLogFiles_toggled(bool)
{
    app::setCheckedNoSignals(m_ui->toolButton_OpenLogFiles, false);
    if (app::MainShell* window = app::mainWindow())
        emit window->openReplayFiles();
}

void LumoraToolBar::onRecordStart(uint, uint)
{
    if (!m_ui->toolButton_Record->isChecked())
        app::setCheckedNoSignals(m_ui->toolButton_Record, true);
}

void LumoraToolBar::onRecordStop(uint)
{
    if (m_ui->toolButton_Record->isChecked())
        app::setCheckedNoSignals(m_ui->toolButton_Record, false);
}

void LumoraToolBar::onReplayMode(bool replay)
{
    app::MainShell* window = app::mainWindow();
    if (!window || !window->getProjectSettings()->development.keepDevicesForPlayback)
        return;
    m_passive = replay;
    refreshControls();
}

} // namespace gui
