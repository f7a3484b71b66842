#pragma once
// The project files of the main window: the file in use (the default project
// when none was chosen), the dialogs' folder, the recent list, new, open, save,
// save as, the unsaved-changes check and the file itself. What a project holds
// is asked of the main window through IAppSaveObject. GUI thread only.
//
// Settings store: group "project", keys "current_file", "directory", "recent_files".

#include "application/project/IAppSaveObject.h"
#include "application/project/ProjectPrompts.h"

#include <QObject>
#include <QStringList>

#include <memory>

namespace app {

// The program's data root: documents folder, "/", application name, "/".
QString getDataLocation();

class AppProjects : public QObject {
    Q_OBJECT
public:
    static constexpr int maxRecentFiles = 5;

    // appDataFolder: where default.nrp lives (the writable application-data
    // location when empty). prompts: dialogs when null.
    AppProjects(const QString& defaultDirectory, QObject* parent = nullptr,
                std::unique_ptr<ProjectPrompts> prompts = nullptr, const QString& appDataFolder = QString());
    ~AppProjects() override;

    void setSaveObject(IAppSaveObject* saveObject) { m_saveObject = saveObject; }

    const QString& currentFile() const { return m_currentFile; }
    const QString& directory() const { return m_directory; }
    const QString& defaultFile() const { return m_defaultFile; }
    const QStringList& recentFiles() const { return m_recentFiles; }

    void loadProject(const QString& path);
    void loadProjectFile();
    void loadDefaultProject();
    void saveToDefaultProject();
    // True when the program may close.
    bool closeProject(bool askToSave, bool copyFromDefault);
    bool isDefaultProject() const { return m_currentFile == m_defaultFile; }
    // Whether the file at path differs from the current state.
    bool isModified(const QString& path);

signals:
    void recentProjectsChanged(QStringList projects);
    void newProject();

public slots:
    void onNewProject(bool saveProjectInUse);
    void onNewProject() { onNewProject(true); }
    void onOpenProject();
    void onLoadProject(QString filename);
    void onSave();
    void onSaveAs();

private:
    void openProjectFile(const QString& path, bool askToSave);
    bool applyProjectFile(const QString& path);
    bool saveProject(const QString& path, bool ask);
    bool storeProject(const QString& path);
    ProjectPrompts::SaveAnswer askSaveChanges(const QString& path);
    QString askSaveFileName();
    QString dialogFolder() const;
    void updateTitle(const QString& path);
    void updateRecentFiles();
    void forgetRecent(const QString& path);

    QString m_currentFile;
    QString m_directory;
    QString m_defaultDirectory;
    QString m_appDataFolder;
    QStringList m_recentFiles;
    QString m_defaultFile;
    IAppSaveObject* m_saveObject = nullptr;
    std::unique_ptr<ProjectPrompts> m_prompts;
};

} // namespace app
