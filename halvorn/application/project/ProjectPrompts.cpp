/*
 * Puts the project handling's questions to the user through message boxes and the file chooser,
 * and hands plain messages to the notification queue. Each question returns its answer straight to
 * the caller, with texts translated in the "AppProjects" context.
 */
#include "application/project/ProjectPrompts.h"

#include "application/widgets/FileChooser.h"

#include <QApplication>
#include <QMessageBox>

namespace app {

ProjectPrompts::SaveAnswer DialogProjectPrompts::askSaveChanges(const QString& question)
{
    // With no active window the parent is null and the box stands as a window of its own.
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QApplication::translate("AppProjects", "Save Project"));
    box.setText(QApplication::translate("AppProjects", "The project has been modified."));
    box.setInformativeText(question);
    box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Save);
    box.setFixedSize(640, 480);
    // exec runs its own event loop until the box closes, so timers and posted events are still
    // served meanwhile.
    switch (box.exec()) {
    case QMessageBox::Save:
        return SaveAnswer::save;
    case QMessageBox::Discard:
        return SaveAnswer::discard;
    // Escape or closing the box counts as Cancel, so dismissing the question never discards
    // changes.
    default:
        return SaveAnswer::cancel;
    }
}

QString DialogProjectPrompts::askSaveFileName(const QString& folder)
{
    return filechooser::saveFileName(nullptr, QApplication::translate("AppProjects", "Save Project File"), folder,
                                     QApplication::translate("AppProjects", "Halvorn Project Files (*.nrp)"));
}

QString DialogProjectPrompts::askOpenFileName(const QString& folder)
{
    return filechooser::openFileName(nullptr, QApplication::translate("AppProjects", "Open Project File"), folder,
                                     QApplication::translate("AppProjects", "Halvorn Project Files (*.nrp)"));
}

void DialogProjectPrompts::showLoadFailed(const QString& text)
{
    QMessageBox::critical(nullptr, QApplication::translate("AppProjects", "Load Failed"), text);
}

void DialogProjectPrompts::notify(gui::ENotificationLevel level, const QString& text)
{
    gui::postNotification(level, text);
}

} // namespace app
