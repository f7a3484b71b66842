#pragma once
// The questions and messages of the project file handling. The program shows
// dialogs and message boxes; tests answer with a script.

#include "application/project/Notification.h"

#include <QString>

namespace app {

class ProjectPrompts {
public:
    enum class SaveAnswer { save, discard, cancel };

    virtual ~ProjectPrompts() = default;
    // "Save Project" / "The project has been modified." with the given question.
    virtual SaveAnswer askSaveChanges(const QString& question) = 0;
    // Empty when cancelled.
    virtual QString askSaveFileName(const QString& folder) = 0;
    virtual QString askOpenFileName(const QString& folder) = 0;
    // A critical box titled "Load Failed".
    virtual void showLoadFailed(const QString& text) = 0;
    virtual void notify(gui::ENotificationLevel level, const QString& text) = 0;
};

// Modal dialogs and message boxes of Qt; parentWindow may be null.
class DialogProjectPrompts : public ProjectPrompts {
public:
    SaveAnswer askSaveChanges(const QString& question) override;
    QString askSaveFileName(const QString& folder) override;
    QString askOpenFileName(const QString& folder) override;
    void showLoadFailed(const QString& text) override;
    void notify(gui::ENotificationLevel level, const QString& text) override;
};

} // namespace app
