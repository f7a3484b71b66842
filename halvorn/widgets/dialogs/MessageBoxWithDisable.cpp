/*
 * Builds a Yes/No question box whose check box writes straight to the project's display settings.
 */
#include "widgets/dialogs/MessageBoxWithDisable.h"

#include "application/project/ProjectSettings.h"

#include <QCheckBox>

MessageBoxWithDisable::MessageBoxWithDisable(QWidget* parent, const QString& title, const QString& text,
                                             QMessageBox::Icon icon)
    : QMessageBox(icon, title, text, QMessageBox::Yes | QMessageBox::No, parent,
                  Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    const app::ProjectSettings* settings = app::ProjectSettings::instance();
    // With confirmations already disabled the box is still built, just without the check box.
    if (settings && settings->display.disableChangeConfirmations)
        return;
    m_dontShow = new QCheckBox(QStringLiteral("Do not show this again"));
    // The message box takes ownership of the check box here.
    setCheckBox(m_dontShow);
    // The choice is stored at each click, whichever button later closes the box.
    connect(m_dontShow, &QCheckBox::clicked, this, &MessageBoxWithDisable::DontShowCheckBoxChanged);
}

void MessageBoxWithDisable::DontShowCheckBoxChanged(bool checked)
{
    if (app::ProjectSettings* settings = app::ProjectSettings::instance())
        settings->display.onSetDisableChangeConfirmation(checked);
}
