/*
 * Builds and shows two message boxes, each holding its caller in exec until the user closes it.
 * The OpenGL box gets its wording from a function that needs no window.
 */
#include "mainwindow/startup/StartupMessages.h"

#include "SupportContact.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace startup {

void showAlreadyRunning()
{
    QMessageBox box(QMessageBox::Critical, QCoreApplication::translate("main", "Halvorn Already Running"),
                    QCoreApplication::translate("main",
                        "There is another instance of this application already running.\n"
                        "Please close all instances before starting a new one."));
    // This replaces the whole set of flags, so Qt::Dialog has to be named again.
    box.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint);
    box.exec();
}

QString openGLRequirementText(const QString& found, const QString& required)
{
    return QStringLiteral("OpenGL ") + found + QStringLiteral(" is insufficient to run the application. OpenGL ") +
           required + QStringLiteral(" or higher is required. ") + QStringLiteral("Please update your video drivers or contact ") +
           QStringLiteral(HALVORN_SUPPORT_CONTACT);
}

void showOpenGLRequirementError(const QString& found, const QString& required)
{
    QMessageBox box(QMessageBox::Critical, QCoreApplication::translate("main", "System Requirement Error"),
                    openGLRequirementText(found, required));
    // Set explicitly so that markup in the support contact is rendered whatever Qt would guess
    // from the text.
    box.setTextFormat(Qt::RichText);
    box.exec();
}

} // namespace startup
