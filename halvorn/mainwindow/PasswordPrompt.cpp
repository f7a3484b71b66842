/*
 * Gives the secret store a callback that asks for a password in a box over the window, and takes
 * it back again.
 */
#include "mainwindow/PasswordPrompt.h"

#include "application/secrets/SecretSettings.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>
#include <QThread>
#include <QWidget>

namespace mainwindow {

void installPasswordPrompt(QWidget& window)
{
    // Turns null when the window is destroyed, after which the callback gives no password.
    QPointer<QWidget> owner(&window);
    QThread* const guiThread = window.thread();
    appsecrets::setSecretPrompt([owner, guiThread](const QString& description) -> std::optional<QString> {
        // A worker never opens a dialog: it goes on without the password.
        if (QThread::currentThread() != guiThread || !owner)
            return std::nullopt;
        bool given = false;
        const QString text = QInputDialog::getText(owner, QObject::tr("Password"), description + QLatin1Char(':'),
                                                   QLineEdit::Password, QString(), &given);
        // Cancel gives no value, while OK on an empty box gives an empty password, which counts as
        // an answer.
        if (!given)
            return std::nullopt;
        return text;
    });
}

void removePasswordPrompt() { appsecrets::setSecretPrompt({}); }

} // namespace mainwindow
