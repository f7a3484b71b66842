// The toolbar's super-sampling menu (developer mode): switches the bound
// sonars' frame registration and sets its upscale factor.

#include "devices/lumora/views/toolbar/LumoraToolBar.h"

#include "devices/lumora/views/toolbar/LumoraToolBarForm.h"

#include "application/widgets/NoSignals.h"
#include "devices/lumora/model/DeviceLumora.h"

#include <QAction>
#include <QToolButton>

namespace gui {

// The four menu slots below all end here and differ only in their arguments.
void LumoraToolBar::chooseSuperSampling(QAction* entry, bool on, float factor)
{
    for (const auto& sonar : boundSonars()) {
        // Off leaves each sonar's factor as it was.
        if (on)
            sonar->setSuperSamplingFactor(factor);
        // Comes after the factor, so a sonar being switched on already has the new one: x2 sets
        // 2.0f, then enables.
        sonar->setSuperSamplingEnabled(on);
    }
    QToolButton* button = m_ui->toolButton_Averaging;
    button->setIcon(entry->icon());
    button->setToolTip(entry->toolTip());
    // Set explicitly so the button follows the chosen entry: x5 checks it, off clears it.
    app::setCheckedNoSignals(button, on);
}

void LumoraToolBar::on_actionSuperSampling_off_triggered()
{
    // The 1.0f only fills the parameter; with on false it is not read.
    chooseSuperSampling(m_ui->actionSuperSampling_off, false, 1.0f);
}

void LumoraToolBar::on_actionSuperSampling_on_triggered()
{
    chooseSuperSampling(m_ui->actionSuperSampling_on, true, 1.0f);
}

void LumoraToolBar::on_actionSuperSampling_x2_triggered()
{
    chooseSuperSampling(m_ui->actionSuperSampling_x2, true, 2.0f);
}

void LumoraToolBar::on_actionSuperSampling_x5_triggered()
{
    chooseSuperSampling(m_ui->actionSuperSampling_x5, true, 5.0f);
}

} // namespace gui
