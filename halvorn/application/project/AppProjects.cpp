/*
 * Keeps the project in use, the default project and the recent list, and loads, saves, compares
 * and switches project files. File work is handed to diskwork::post: its first function runs on
 * the disk worker, its second back on this object's thread, and the two share their result through
 * a shared_ptr. Reads go through readProject and writes through writeProjectFile, which remembers
 * bytes on their way so that a read meanwhile gets the new content. A switch that may lose changes
 * passes through afterSavingChanges, which lets one save run at a time and goes on to the latest
 * request. Closing waits for such a switch to end.
 */
#include "application/project/AppProjects.h"

#include "application/project/ProjectTree.h"
#include "application/settings/StoreWrites.h"
#include "application/threading/DiskWork.h"

#include <logger/Log.h>

#include <boost/property_tree/xml_parser.hpp>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>

#include <fstream>
#include <sstream>

namespace app {
namespace {

// A folder of that name counts as no project file.
bool isRegularFile(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

// On the disk worker.
bool replaceFile(const QString& path, const QByteArray& bytes, const QString& folderIfNew)
{
    // Folders are made only for a file that is not there yet. One that cannot be made shows up as
    // a failed open below.
    if (!QFileInfo::exists(path)) {
        if (!folderIfNew.isEmpty())
            QDir().mkpath(folderIfNew);
        QDir().mkpath(QFileInfo(path).path() + "/");
    }
    // The whole file is written to a temporary beside it and renamed over the
    // old one only once complete, so a failed save leaves the old project.
    // A flush that writes only part of the bytes (a full disk) is not seen by
    // commit(), which would rename the cut file over the old one: checked here.
    QSaveFile file(path);
    // Each step runs only if the one before it succeeded, so commit() is not reached after a short
    // write, and the QSaveFile then drops its temporary.
    const bool whole =
        file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() && file.commit();
    if (!whole) {
        SYS_LOG(error) << "The project file " << path.toStdString()
                       << " was not written: " << file.errorString().toStdString();
    }
    return whole;
}

} // namespace

// The result ends in a slash. It depends on the application name at the time of the call.
QString getDataLocation()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/" +
           QCoreApplication::applicationName() + "/";
}

// An empty appDataFolder means the system's place for program data, null prompts mean real
// dialogs. m_defaultFile is built from m_appDataFolder, so the class must declare the folder
// before the file.
AppProjects::AppProjects(const QString& defaultDirectory, QObject* parent, std::unique_ptr<ProjectPrompts> prompts,
                         const QString& appDataFolder)
    : QObject(parent),
      m_directory(defaultDirectory),
      m_defaultDirectory(defaultDirectory),
      m_appDataFolder(appDataFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                              : appDataFolder),
      m_defaultFile(m_appDataFolder + "/default.nrp"),
      m_prompts(prompts ? std::move(prompts) : std::make_unique<DialogProjectPrompts>())
{
    // On the disk worker: every write into the folder is handed to it later, so it comes after.
    diskwork::post([folder = m_appDataFolder] {
        // mkpath also succeeds for a folder that already exists, so the warning means a real
        // failure.
        if (!QDir().mkpath(folder))
            SYS_LOG(warning) << "The program's data folder " << folder.toStdString() << " cannot be made";
    });
    m_currentFile = store::value(QStringLiteral("project/current_file"), QString()).toString();
    m_directory = store::value(QStringLiteral("project/directory"), m_defaultDirectory).toString();
    m_recentFiles = store::value(QStringLiteral("project/recent_files"), QStringList()).toStringList();
    // From here on a project without a name of its own is recognised by m_currentFile being equal
    // to m_defaultFile.
    if (m_currentFile.isEmpty())
        m_currentFile = m_defaultFile;
    // The save dialogs open in this folder; it is made here, off the GUI
    // thread, instead of before each dialog.
    diskwork::post([folder = dialogFolder()] { QDir().mkpath(folder); });
    updateRecentFiles();
}

AppProjects::~AppProjects()
{
    // The constructor of the next run reads these three values back under the same keys.
    store::writeLater({{QStringLiteral("project/current_file"), m_currentFile},
                       {QStringLiteral("project/directory"), m_directory},
                       {QStringLiteral("project/recent_files"), m_recentFiles}});
}

QString AppProjects::dialogFolder() const
{
    // Keeps the dialogs out of the program's data folder, where the default project lies: a
    // directory whose text contains that folder is replaced by the default directory.
    return m_directory.contains(m_appDataFolder) ? m_defaultDirectory : m_directory;
}

ProjectPrompts::SaveAnswer AppProjects::askSaveChanges(const QString& path)
{
    // The default project has no file name the user chose, so the question leaves it out.
    const QString question = path.isEmpty() || path == m_defaultFile
                                 ? tr("Do you want to save your changes?")
                                 : tr("Do you want to save your changes to \"%1\"?").arg(QFileInfo(path).fileName());
    return m_prompts->askSaveChanges(question);
}

QString AppProjects::askSaveFileName()
{
    return m_prompts->askSaveFileName(dialogFolder());
}

void AppProjects::onOpenProject()
{
    const QString file = m_prompts->askOpenFileName(dialogFolder());
    if (!file.isEmpty())
        openProjectFile(file, true);
}

void AppProjects::onLoadProject(QString filename) { openProjectFile(filename, true); }

// Loads without asking about unsaved changes, and so without taking part in the queue of switches.
void AppProjects::loadProject(const QString& path, std::function<void()> done)
{
    openProjectFile(path, false, std::move(done));
}

void AppProjects::loadProjectFile(std::function<void()> done) { reloadProjectFile(m_currentFile, std::move(done)); }

void AppProjects::loadDefaultProject(std::function<void()> done) { reloadProjectFile(m_defaultFile, std::move(done)); }

// Unlike openProjectFile, shows no message for a missing file: applyProjectFile then falls back to
// the default project's name. The callback holds its own copy of path, as the reference may be to
// m_currentFile, which applyProjectFile changes.
void AppProjects::reloadProjectFile(const QString& path, std::function<void()> done)
{
    readProject(path, [this, path, done = std::move(done)](const ProjectRead& read) {
        applyProjectFile(path, read);
        // Called whether or not the load succeeded.
        if (done)
            done();
    });
}

void AppProjects::saveToDefaultProject() { saveProject(m_defaultFile, false); }

// Changes only the list; updateRecentFiles afterwards tells the listeners.
void AppProjects::forgetRecent(const QString& path) { m_recentFiles.removeAll(path); }

void AppProjects::readProject(const QString& path, std::function<void(const ProjectRead&)> then)
{
    auto read = std::make_shared<ProjectRead>();   // the worker's, then this thread's once handed back
    const auto pending = m_pendingWrites.constFind(path);
    const bool onItsWay = pending != m_pendingWrites.constEnd();
    // The file on the disk may still be the old one, so the answer comes from the bytes in memory.
    if (onItsWay) {
        read->exists = true;
        read->bytes = pending->bytes;
    }
    diskwork::post(
        [path, read, onItsWay] {
            if (onItsWay || !isRegularFile(path))
                return;
            // Set before the open: a file that is there but cannot be read has exists true and no
            // bytes, which callers tell from a missing one.
            read->exists = true;
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                read->bytes = file.readAll();
        },
        [self = QPointer<AppProjects>(this), path, read, then = std::move(then)] {
            // When the object is gone, then is not called. That is why callbacks given to
            // readProject may capture this without a guard of their own.
            if (!self)
                return;
            self->m_recentExists.insert(QFileInfo(path).absoluteFilePath(), read->exists);
            then(*read);
        });
}

void AppProjects::writeProjectFile(const QString& path, const QByteArray& bytes, const QString& folderIfNew,
                                   std::function<void(bool)> written)
{
    // Tells writes to the same path apart. If writes 1 and 2 are both on their way, the entry
    // holds serial 2; the end of 1 finds another serial and leaves it, and only the end of 2
    // removes it.
    const quint64 serial = ++m_writeSerial;
    m_pendingWrites.insert(path, PendingWrite {bytes, serial});
    // Counted as existing at once, so the recent list can show a new file before the worker has
    // written it.
    m_recentExists.insert(QFileInfo(path).absoluteFilePath(), true);
    auto whole = std::make_shared<bool>(false);   // the worker's, then this thread's once handed back
    diskwork::post([path, bytes, folderIfNew, whole] { *whole = replaceFile(path, bytes, folderIfNew); },
                   [self = QPointer<AppProjects>(this), path, serial, whole, written = std::move(written)] {
                       if (!self)
                           return;
                       const auto pending = self->m_pendingWrites.find(path);
                       if (pending != self->m_pendingWrites.end() && pending->serial == serial)
                           self->m_pendingWrites.erase(pending);
                       // Marked again, because a read posted before this write may have reported
                       // the file missing in the meantime.
                       if (*whole)
                           self->m_recentExists.insert(QFileInfo(path).absoluteFilePath(), true);
                       // Called after the pending entry has been dealt with, so a read started
                       // from here normally goes to the disk.
                       if (written)
                           written(*whole);
                   });
}

void AppProjects::openProjectFile(const QString& path, bool askToSave, std::function<void()> done)
{
    // The number is taken before the read, so the order in which the user asked decides between
    // switches, not the order in which the reads come back.
    const quint64 asked = askToSave ? ++m_switchesAsked : 0;
    readProject(path, [this, path, askToSave, asked, done = std::move(done)](const ProjectRead& read) {
        if (!read.exists) {
            // A missing default project is not reported: none need have been saved yet.
            if (path != m_defaultFile) {
                m_prompts->showLoadFailed(tr("Unable to load project. No file was found at: ") + path);
                forgetRecent(path);
                updateRecentFiles();
            }
        } else if (!askToSave) {
            applyProjectFile(path, read);
        } else {
            // Read again once the changes are saved: the save may have written this very file.
            afterSavingChanges(asked, [this, path] {
                readProject(path, [this, path](const ProjectRead& again) {
                    // The file can have gone while the question was open or the save was running.
                    if (again.exists)
                        applyProjectFile(path, again);
                    else
                        m_prompts->showLoadFailed(tr("Unable to load project. No file was found at: ") + path);
                });
            });
        }
        // With askToSave this runs once the first read has been handled, which can be before the
        // switch itself has taken place.
        if (done)
            done();
    });
}

void AppProjects::applyProjectFile(const QString& path, const ProjectRead& read)
{
    if (!m_saveObject)
        return;
    // Nothing is loaded here; the window keeps its content and only the project's name goes back
    // to the default.
    if (path.isEmpty() || !read.exists) {
        m_currentFile = m_defaultFile;
        updateTitle(m_currentFile);
        updateRecentFiles();
        return;
    }
    bool applied = false;
    try {
        const std::optional<QByteArray>& bytes = read.bytes;
        const std::string text = bytes ? bytes->toStdString() : std::string();
        ProjectFileData data;
        // An unreadable file leaves the tree empty, and loadSettings decides whether that counts
        // as loaded.
        if (bytes) {
            std::istringstream in(text);
            data = readProjectText(in, path.toStdString());
        }
        applied = m_saveObject->loadSettings(data.tree);
        // The device data belongs to the devices of this file: after a
        // failed load the window holds the earlier ones.
        if (applied && data.binaryOffset != 0) {
            std::istringstream in(text);
            // An offset beyond the end of the text makes seekg fail, and the device data is then
            // left out.
            if (in.seekg(data.binaryOffset))
                m_saveObject->loadBinary(in);
        }
    } catch (const boost::property_tree::xml_parser_error& error) {
        // xml_parser_error derives from ptree_error, so it has to be caught first to log the line
        // and file.
        SYS_LOG(warning) << "Project parse error: " << error.message() << " line " << error.line() << " in "
                         << error.filename() << ": " << error.what();
        applied = false;
    } catch (const boost::property_tree::ptree_error& error) {
        SYS_LOG(warning) << "Project content error in " << path.toStdString() << ": " << error.what();
        applied = false;
    }
    if (applied) {
        // Loading the default project leaves m_currentFile alone, so a named project keeps its
        // name.
        if (path != m_defaultFile)
            m_currentFile = path;
    } else {
        if (path != m_defaultFile)
            m_prompts->showLoadFailed(tr("There was an error loading the project file:\n") + path);
        forgetRecent(path);
    }
    // Uses m_currentFile and not path: after a failed load the title still names the earlier
    // project.
    updateTitle(m_currentFile);
    updateRecentFiles();
}

void AppProjects::checkModified(const QString& path, std::function<void(bool)> modified)
{
    readProject(path, [this, path, modified = std::move(modified)](const ProjectRead& read) {
        modified(differsFrom(path, read));
    });
}

// Compares the project as it would be saved now with the stored one. Where the stored side cannot
// be read or parsed the answer is true, so the user is asked rather than losing changes.
bool AppProjects::differsFrom(const QString& path, const ProjectRead& read)
{
    if (!m_saveObject || path.isEmpty())
        return false;
    const std::optional<QByteArray>& bytes = read.bytes;
    if (!bytes)
        return true;
    try {
        ptree current = newProjectTree();
        if (!m_saveObject->saveSettings(current))
            return false;
        // Both sides pass through XML text, so how values were typed in memory does not matter.
        std::stringstream text;
        writeProjectXml(current, text);
        std::istringstream storedText(bytes->toStdString());
        const ProjectFileData stored = readProjectText(storedText, path.toStdString());
        const ptree reread = readProjectXml(text);
        // Only the project nodes are compared; device data stored after the XML has no part in the
        // answer.
        const ptree* storedProject = findProjectNode(stored.tree);
        const ptree* currentProject = findProjectNode(reread);
        // A project node missing on either side counts as a difference.
        return !(storedProject && currentProject && *storedProject == *currentProject);
    } catch (const std::exception&) {
        return true;
    }
}

// The result tells who goes on: written is called later only after handedOver. After nothing and
// cancelled it is not called, and the caller must act on the result itself.
AppProjects::SaveStep AppProjects::saveProject(const QString& path, bool ask, std::function<void(bool)> written)
{
    const QString folder = dialogFolder();
    QString name = path;
    if (ask) {
        switch (askSaveChanges(path)) {
        case ProjectPrompts::SaveAnswer::discard:
            return SaveStep::nothing;
        case ProjectPrompts::SaveAnswer::cancel:
            return SaveStep::cancelled;
        case ProjectPrompts::SaveAnswer::save:
            break;
        }
        // The default project needs a name before a save the user asked for; an empty one means
        // the dialog was cancelled.
        if (path == m_defaultFile) {
            name = askSaveFileName();
            if (name.isEmpty())
                return SaveStep::cancelled;
            m_currentFile = name;
        }
    }
    const auto saved = [self = QPointer<AppProjects>(this), name, ask, written = std::move(written)](bool whole) {
        if (!self)
            return;
        // A failure is reported in any case, a success only when the user was asked.
        if (!whole)
            self->m_prompts->notify(gui::error, tr("Save Failed: ") + name);
        else if (ask)
            self->m_prompts->notify(gui::information, tr("Saved: ") + name);
        if (written)
            written(whole);
    };
    // False means no write was posted, so the callback will not come and the message is shown
    // here.
    if (!storeProject(name, folder, saved)) {
        m_prompts->notify(gui::error, tr("Save Failed: ") + name);
        return SaveStep::cancelled;
    }
    return SaveStep::handedOver;
}

// Runs then once the project in use is unmodified, discarded or safely written. While one request
// waits, a later one takes over its step and no second question is asked.
void AppProjects::afterSavingChanges(quint64 asked, std::function<void()> then)
{
    if (m_switchWaitsForSave) {
        // The project in use is being saved for another request already: the
        // one the user asked for last is what the save goes on to.
        if (asked < m_switchStepAsked) {
            SYS_LOG(info) << "Project switch dropped: a later one waits for the save of the project in use";
            return;
        }
        SYS_LOG(info) << "Project switch asked for while the project in use is saved: it replaces the earlier one";
        m_switchStep = std::move(then);
        m_switchStepAsked = asked;
        return;
    }
    m_switchWaitsForSave = true;
    m_switchStep = std::move(then);
    m_switchStepAsked = asked;
    // A copy, since m_currentFile can change before the check comes back.
    const QString inUse = m_currentFile;
    checkModified(inUse, [this, inUse](bool modified) {
        if (!modified) {
            // Runs whatever step is stored now, which may belong to a later request than the one
            // that started the check.
            runSwitchStep();
            switchEnded();
            return;
        }
        // The switch goes on only once the changes are on the disk: after a failed
        // write the project in use stays, so the user can free space and try again.
        const auto written = [self = QPointer<AppProjects>(this)](bool whole) {
            if (!self)
                return;
            if (whole)
                self->runSwitchStep();
            // Also after a failed write, or later switches would find the flag set and wait for
            // good.
            self->switchEnded();
        };
        switch (saveProject(inUse, true, written)) {
        case SaveStep::nothing:
            runSwitchStep();
            switchEnded();
            break;
        case SaveStep::cancelled:
            switchEnded();
            break;
        // The written callback above ends the switch.
        case SaveStep::handedOver:
            break;
        }
    });
}

void AppProjects::runSwitchStep()
{
    // Taken out of the member before the call, so a stored step runs once at most.
    const std::function<void()> step = std::move(m_switchStep);
    m_switchStep = nullptr;
    if (step)
        step();
}

void AppProjects::switchEnded()
{
    // Cleared before the waiting steps run, as a close among them tests this flag to see whether
    // it must wait again.
    m_switchWaitsForSave = false;
    m_switchStep = nullptr;
    std::vector<std::function<void()>> waiting;
    // Swapped into a local list because a step may add to m_afterSwitch while the loop is running.
    waiting.swap(m_afterSwitch);
    for (const std::function<void()>& step : waiting)
        step();
}

// Collects the whole project in memory on this thread, so the worker gets finished bytes and does
// not touch m_saveObject. On false nothing has been posted and saved is not called.
bool AppProjects::storeProject(const QString& path, const QString& folderIfNew, std::function<void(bool)> saved)
{
    if (!m_saveObject)
        return false;
    m_saveObject->beforeSave();
    ptree tree = newProjectTree();
    if (!m_saveObject->saveSettings(tree))
        return false;
    std::ostringstream binary;
    m_saveObject->saveBinary(binary);
    const std::string xml = projectXmlText(tree);
    // The file is the XML, the marker, a line end and then the device data.
    const std::string tail = std::string(binaryMarker) + "\r\n" + binary.str();
    QByteArray bytes;
    bytes.reserve(static_cast<int>(xml.size() + tail.size()));
    bytes.append(xml.data(), static_cast<int>(xml.size()));
    // Appended by length, since device data may hold zero bytes that would end a C string.
    bytes.append(tail.data(), static_cast<int>(tail.size()));
    writeProjectFile(path, bytes, folderIfNew, std::move(saved));
    return true;
}

void AppProjects::onSave()
{
    // Saving under the default name would give the user no file of their own, so a name is asked
    // for first.
    if (m_currentFile == m_defaultFile) {
        const QString name = askSaveFileName();
        if (!name.isEmpty()) {
            m_currentFile = name;
            saveProject(m_currentFile, false);
            // Comes after saveProject, whose pending write makes a file not yet on the disk count
            // as existing.
            updateRecentFiles();
            updateTitle(m_currentFile);
        }
    } else {
        saveProject(m_currentFile, false);
    }
}

void AppProjects::onSaveAs()
{
    const QString name = askSaveFileName();
    if (name.isEmpty())
        return;
    m_currentFile = name;
    saveProject(m_currentFile, false);
    // The same order as in onSave: the write must be pending before the list is filtered.
    updateRecentFiles();
    updateTitle(m_currentFile);
}

void AppProjects::onNewProject(bool saveProjectInUse)
{
    // Run at once or kept as the switch step, so nothing is cleared while the old project may
    // still need saving.
    const auto startNew = [this] {
        m_currentFile = m_defaultFile;
        if (m_saveObject)
            m_saveObject->clearAll();
        updateTitle(QString());
        emit newProject();
    };
    if (saveProjectInUse)
        afterSavingChanges(++m_switchesAsked, startNew);
    else
        startNew();
}

// closes and stays are final answers and decided is not called for them; after waits the answer
// comes through decided. writing is called when a write has been handed over and the close has to
// wait for it.
AppProjects::CloseStep AppProjects::closeProject(bool askToSave, bool copyFromDefault,
                                                std::function<void(bool)> decided, std::function<void()> writing)
{
    // Calling an empty std::function throws, so a missing callback is replaced by one that does
    // nothing.
    if (!decided)
        decided = [](bool) {};
    if (copyFromDefault) {
        // The default project needs no copy of itself.
        if (m_currentFile == m_defaultFile)
            return CloseStep::closes;
        switch (askSaveChanges(m_currentFile)) {
        case ProjectPrompts::SaveAnswer::cancel:
            return CloseStep::stays;
        case ProjectPrompts::SaveAnswer::discard:
            return CloseStep::closes;
        case ProjectPrompts::SaveAnswer::save:
            break;
        }
        m_directory = QFileInfo(m_currentFile).path() + "/";
        copyDefaultOnClose(m_currentFile, std::move(decided), std::move(writing));
        return CloseStep::waits;
    }
    if (!m_saveObject)
        return CloseStep::closes;
    // Remembered to notice a switch to another project while the check was running.
    const QString checked = m_currentFile;
    checkModified(checked, [this, checked, askToSave, decided, writing](bool modified) {
        if (m_switchWaitsForSave || m_currentFile != checked) {
            // A project switch decides which project the close is about:
            // checked again once it is done.
            const auto again = [this, askToSave, decided, writing] {
                // The first caller was told to wait, so an answer that comes at once here has to
                // be passed on through decided.
                const CloseStep step = closeProject(askToSave, false, decided, writing);
                if (step != CloseStep::waits)
                    decided(step == CloseStep::closes);
            };
            if (m_switchWaitsForSave)
                m_afterSwitch.push_back(again);
            else
                again();
            return;
        }
        closeAfterCheck(modified, askToSave, decided, writing);
    });
    return CloseStep::waits;
}

void AppProjects::closeAfterCheck(bool modified, bool askToSave, std::function<void(bool)> decided,
                                  std::function<void()> writing)
{
    if (!modified) {
        decided(true);
        return;
    }
    // decided also serves as the write's callback: true once the file is complete, false after a
    // failed write, which keeps the program open.
    switch (saveProject(m_currentFile, askToSave, decided)) {
    case SaveStep::nothing:
        decided(true);
        break;
    case SaveStep::cancelled:
        decided(false);
        break;
    case SaveStep::handedOver:
        // Reached only with a write on its way, not for a close that is decided at once.
        if (writing)
            writing();
        break;
    }
}

// Puts the stored default project's bytes in the file at path, device data included, without going
// through m_saveObject.
void AppProjects::copyDefaultOnClose(const QString& path, std::function<void(bool)> decided,
                                     std::function<void()> writing)
{
    readProject(m_defaultFile, [this, path, decided, writing](const ProjectRead& read) {
        // Replace the file only once the copy is complete: a failed copy keeps the user's project.
        if (!read.bytes) {
            decided(false);
            return;
        }
        // The empty folder name means no extra folder is made; the file's own folder still is if
        // the file is new.
        writeProjectFile(path, *read.bytes, QString(), [self = QPointer<AppProjects>(this), path, decided](bool whole) {
            if (!self)
                return;
            if (!whole)
                self->m_prompts->notify(gui::error, tr("Save Failed: ") + path);
            decided(whole);
        });
        if (writing)
            writing();
    });
}

void AppProjects::updateTitle(const QString& path)
{
    if (!m_saveObject)
        return;
    // An empty name stands for the default project.
    m_saveObject->setProjectName(path.isEmpty() || path == m_defaultFile ? QString() : QFileInfo(path).fileName());
}

// The GUI thread asks the disk nothing: the files' status comes back from the
// disk worker.
void AppProjects::updateRecentFiles()
{
    // Filters at once with what is known, so the list is up to date before the worker answers; a
    // second pass follows only if an answer changes something.
    filterRecentFiles();
    auto answers = std::make_shared<QHash<QString, bool>>();
    QStringList asked = m_recentFiles;
    diskwork::post(
        [asked, answers] {
            for (const QString& path : asked)
                answers->insert(path, QFileInfo::exists(path));
        },
        [self = QPointer<AppProjects>(this), answers] {
            if (!self)
                return;
            bool changed = false;
            for (auto it = answers->cbegin(); it != answers->cend(); ++it) {
                // A write on its way has the last word: the answer may be older than the file.
                if (self->m_pendingWrites.contains(it.key()))
                    continue;
                // An unknown path counts as existing, as in filterRecentFiles. So a first answer
                // of true changes nothing, while a first answer of false has the list filtered
                // again.
                changed = changed || self->m_recentExists.value(it.key(), true) != it.value();
                self->m_recentExists.insert(it.key(), it.value());
            }
            if (changed)
                self->filterRecentFiles();
        });
}

void AppProjects::filterRecentFiles()
{
    QStringList list;
    const auto exists = [this](const QString& path) {
        // A path nobody has asked the disk about stays in the list until an answer says it is
        // missing.
        return m_pendingWrites.contains(path) || m_recentExists.value(QFileInfo(path).absoluteFilePath(), true);
    };
    // The project in use goes first and its older entry is dropped as a duplicate below: with B in
    // use, A, B, C becomes B, A, C.
    if (m_currentFile != m_defaultFile && exists(m_currentFile))
        list.append(QFileInfo(m_currentFile).absoluteFilePath());
    for (const QString& entry : m_recentFiles) {
        if (list.size() >= maxRecentFiles)
            break;
        if (!exists(entry) || entry == m_defaultFile)
            continue;
        const QString absolute = QFileInfo(entry).absoluteFilePath();
        if (!list.contains(absolute, Qt::CaseSensitive))
            list.append(absolute);
    }
    m_recentFiles = list;
    // Sent on every pass, even if the list is the same as before.
    emit recentProjectsChanged(m_recentFiles);
}

} // namespace app
