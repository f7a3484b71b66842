#pragma once
// The project files of the main window: the file in use (the default project
// when none was chosen), the dialogs' folder, the recent list, new, open, save,
// save as, the unsaved-changes check and the file itself. What a project holds
// is asked of the main window through IAppSaveObject. GUI thread only.
//
// A project file is written on the program's disk worker (application/
// threading/DiskWork.h), never on the GUI thread: a save hands the file's
// bytes over and returns. Until they are on the disk, everything here that
// reads the file (open, reload, the unsaved-changes check, the copy at the
// close) reads those bytes instead, so a save is seen at once; a write that
// fails is reported when it is known, and the old file stays.
//
// Settings store: group "project", keys "current_file", "directory", "recent_files".

#include "application/project/IAppSaveObject.h"
#include "application/project/ProjectPrompts.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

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
    // How a close of the project goes on: `closes` when nothing is to be
    // written or the user let the changes go, `stays` when the user cancelled
    // or the window gave no project, `saving` when the project's write is on
    // its way: `written` then runs here once it is known, true when the file
    // is on the disk (the program may close), false when it failed ("Save
    // Failed" is told; the program stays, and a later close tries again).
    enum class CloseStep { closes, stays, saving };
    CloseStep closeProject(bool askToSave, bool copyFromDefault, std::function<void(bool)> written);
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
    // What a save the user may be asked about came to: nothing to write
    // (the changes let go), cancelled (or no project given, told), or handed
    // to the disk worker, `written` running here once it is known.
    enum class SaveStep { nothing, cancelled, handedOver };
    SaveStep saveProject(const QString& path, bool ask, std::function<void(bool)> written = {});
    // Saves the project in use when it changed (asking first) and runs `then`
    // once that is done: at once, or from the write's follow-up when the file
    // is on the disk; never when the user cancelled or the write failed.
    void afterSavingChanges(std::function<void()> then);
    // Hands the project's bytes to the disk worker; false when the window
    // gave no project. `saved` runs here once the file is written or has failed.
    bool storeProject(const QString& path, const QString& folderIfNew, std::function<void(bool)> saved);
    // Puts `bytes` in place of the file at `path` on the disk worker (a
    // temporary beside it, synced and renamed over it; `folderIfNew` and the
    // file's folder are made first for a new file).
    void writeProjectFile(const QString& path, const QByteArray& bytes, const QString& folderIfNew,
                          std::function<void(bool)> written);
    // The bytes of the project file at `path`: a write's still on its way,
    // else the file's; nothing without a file that can be read.
    std::optional<QByteArray> projectBytes(const QString& path) const;
    bool hasProjectFile(const QString& path) const;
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
    // The writes handed to the disk worker and not yet known to be done, the
    // newest of each file.
    struct PendingWrite {
        QByteArray bytes;
        quint64 serial = 0;
    };
    QHash<QString, PendingWrite> m_pendingWrites;
    quint64 m_writeSerial = 0;
    // A project switch waiting for the save of the project in use: a further
    // switch starts no second save.
    bool m_switchWaitsForSave = false;
};

} // namespace app
