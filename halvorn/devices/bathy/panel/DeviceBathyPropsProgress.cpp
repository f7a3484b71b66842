// The panel's programming progress and the diagnostic-record note.
#include "devices/bathy/panel/DeviceBathyProps.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTime>

#include <algorithm>

namespace bathy {

void DeviceBathyProps::onProcessBatProgStatusMsg(const console::FirmwareUpgradeStatus* status)
{
    if (!status)
        return;
    const int state = status->state();
    // Capped while still unsigned, so a huge value cannot turn negative in the cast: 4294967295
    // becomes 100, and 42 stays 42.
    const int percentage = static_cast<int>(std::min<std::uint32_t>(status->percent(), 100));
    DeviceBathyPropsForm& ui = *m_ui;
    showProgramStatus(ui.progressBar_ProgramStatus, ui.label_ProgramStatus, state, percentage);
    showProgramStatus(ui.progressBar_ProgramStatus_2, ui.label_ProgramStatus_2, state, percentage);
    showProgramStatus(ui.progressBar_ProgramStatus_3, ui.label_ProgramStatus_3, state, percentage);
}

void DeviceBathyProps::showProgramStatus(QProgressBar* bar, QLabel* label, int state, int percentage)
{
    bar->setValue(percentage);
    bar->show();
    // Success resets the bar before hiding it, while failure hides it with its last value. States
    // 1, 4 and 5 leave it visible.
    switch (state) {
    case 1:
    case 5:
        label->setText(tr("Programming..."));
        break;
    case 2:
        label->setText(tr("Success"));
        bar->setValue(0);
        bar->hide();
        break;
    case 3:
        label->setText(tr("Failed!"));
        bar->hide();
        break;
    case 4:
        label->setText(tr("Rebooting..."));
        break;
    default:
        // An unlisted state leaves the label's text and visibility alone, though the bar has
        // already taken the new percentage.
        return;
    }
    label->show();
}

void DeviceBathyProps::setBatDiagRecord(void*)
{
    // Checked before anything is appended, so a record arriving during a pause leaves no note.
    if (m_ui->pauseDisplayCheckBox->isChecked())
        return;
    m_ui->plainTextEdit_RawData->appendPlainText(QTime::currentTime().toString(Qt::TextDate) +
                                                 QStringLiteral(" << Diagnostic Record Reply"));
}

} // namespace bathy
