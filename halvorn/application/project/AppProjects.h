#pragma once
// The project files of the main window: the file in use (the default project
// when none was chosen), the dialogs' folder, the recent list, new, open, save,
// save as, the unsaved-changes check and the file itself. What a project holds
// is asked of the main window through IAppSaveObject. GUI thread only.
//
// A project file is written and read on the program's disk worker
// (application/threading/DiskWork.h), never on the GUI thread: a save hands
// the file's bytes over and returns; an open, a reload, the unsaved-changes
// check and the copy at the close ask the worker for the file and go on in
// the read's follow-up, here, once it has come back. The worker runs in the
// order posted, so a read sees every write handed over before it; a read
// asked for while a write of the file is on its way takes that write's
// bytes. A write that fails is reported when it is known, and the old file
// stays.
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
#include <vector>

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

    // Opens the project at `path` (or the one in use, or the default one)
    // without asking about unsaved changes. It is read on the disk worker and
    // applied from the read's follow-up; `done` runs here after that,
    // whatever the read found.
    void loadProject(const QString& path, std::function<void()> done = {});
    void loadProjectFile(std::function<void()> done = {});
    void loadDefaultProject(std::function<void()> done = {});
    void saveToDefaultProject();
    // How a close of the project goes on: `closes` when there is nothing to
    // check or the user let the changes go, `stays` when the user cancelled,
    // `waits` when the answer comes later, from the follow-up of the file's
    // read (the unsaved-changes check, the default project's copy) or of its
    // write: `decided` then runs here, true when the program may close
    // (nothing changed, the changes let go, or the file is on the disk),
    // false when it stays (the user cancelled, the window gave no project,
    // or the write failed: "Save Failed" is told, and a later close tries
    // again). `writing` runs when the close's write is handed to the disk
    // worker (after any question to the user). A close asked for while a
    // project switch waits for its save is checked once the switch is done.
    enum class CloseStep { closes, stays, waits };
    CloseStep closeProject(bool askToSave, bool copyFromDefault, std::function<void(bool)> decided,
                           std::function<void()> writing = {});
    bool isDefaultProject() const { return m_currentFile == m_defaultFile; }
    // Whether the file at path differs from the current state: the file is
    // read on the disk worker, and `modified` runs here with the answer,
    // compared with the state at that time.
    void checkModified(const QString& path, std::function<void(bool)> modified);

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
    // What a read of a project file found: whether there is one (a regular
    // file, or a write of it on its way) and its bytes (nothing when it
    // could not be read).
    struct ProjectRead {
        bool exists = false;
        std::optional<QByteArray> bytes;
    };
    // Reads the file at `path` on the disk worker, after every write handed
    // over before; `then` runs here with what was found (not once this is gone).
    void readProject(const QString& path, std::function<void(const ProjectRead&)> then);
    void openProjectFile(const QString& path, bool askToSave, std::function<void()> done = {});
    void reloadProjectFile(const QString& path, std::function<void()> done);
    void applyProjectFile(const QString& path, const ProjectRead& read);
    bool differsFrom(const QString& path, const ProjectRead& read);
    void closeAfterCheck(bool modified, bool askToSave, std::function<void(bool)> decided,
                         std::function<void()> writing);
    void copyDefaultOnClose(const QString& path, std::function<void(bool)> decided, std::function<void()> writing);
    // What a save the user may be asked about came to: nothing to write
    // (the changes let go), cancelled (or no project given, told), or handed
    // to the disk worker, `written` running here once it is known.
    enum class SaveStep { nothing, cancelled, handedOver };
    SaveStep saveProject(const QString& path, bool ask, std::function<void(bool)> written = {});
    // Saves the project in use when it changed (asking first) and runs `then`
    // once that is done: at once, or from the write's follow-up when the file
    // is on the disk; never when the user cancelled or the write failed.
    // `asked` orders the requests by when the user made them (an open reads
    // its file first, so they may come here in another order).
    void afterSavingChanges(quint64 asked, std::function<void()> then);
    // Hands the project's bytes to the disk worker; false when the window
    // gave no project. `saved` runs here once the file is written or has failed.
    bool storeProject(const QString& path, const QString& folderIfNew, std::function<void(bool)> saved);
    // Puts `bytes` in place of the file at `path` on the disk worker (a
    // temporary beside it, synced and renamed over it; `folderIfNew` and the
    // file's folder are made first for a new file).
    void writeProjectFile(const QString& path, const QByteArray& bytes, const QString& folderIfNew,
                          std::function<void(bool)> written);
    // The switch asked for last goes ahead (the save it waited for is done).
    void runSwitchStep();
    // The switch's save is done (written, failed or let go): the closes
    // that waited for it go on.
    void switchEnded();
    ProjectPrompts::SaveAnswer askSaveChanges(const QString& path);
    QString askSaveFileName();
    QString dialogFolder() const;
    void updateTitle(const QString& path);
    // The recent list from what is known of its files (one not yet asked
    // about is kept), then the disk worker is asked whether each is still a
    // file and the list is filtered again with its answer.
    void updateRecentFiles();
    void filterRecentFiles();
    void forgetRecent(const QString& path);

    QString m_currentFile;
    QString m_directory;
    QString m_defaultDirectory;
    QString m_appDataFolder;
    QStringList m_recentFiles;
    // The disk worker's last answer for each recent file: still there.
    QHash<QString, bool> m_recentExists;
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
    // A project switch waiting for the check and the save of the project in
    // use: a further switch starts no second save but takes the place of the
    // waiting one (m_switchStep), and a close waits for it (m_afterSwitch).
    bool m_switchWaitsForSave = false;
    std::function<void()> m_switchStep;
    quint64 m_switchStepAsked = 0;
    quint64 m_switchesAsked = 0;
    std::vector<std::function<void()>> m_afterSwitch;
};

} // namespace app
