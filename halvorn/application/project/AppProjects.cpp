#include "application/project/AppProjects.h"

#include "application/project/ProjectTree.h"
#include "application/threading/DiskWork.h"

#include <logger/Log.h>

#include <boost/property_tree/xml_parser.hpp>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

#include <fstream>
#include <sstream>

namespace app {
namespace {

bool isRegularFile(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

// On the disk worker.
bool replaceFile(const QString& path, const QByteArray& bytes, const QString& folderIfNew)
{
    if (!QFileInfo::exists(path)) {
        if (!folderIfNew.isEmpty())
            QDir().mkpath(folderIfNew);
        QDir().mkpath(QFileInfo(path).path() + "/");
    }
    // The whole file is written to a temporary beside it and renamed over the
    // old one only once complete, so a failed save leaves the old project.
    QSaveFile file(path);
    const bool whole = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!whole) {
        SYS_LOG(error) << "The project file " << path.toStdString()
                       << " was not written: " << file.errorString().toStdString();
    }
    return whole;
}

} // namespace

QString getDataLocation()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/" +
           QCoreApplication::applicationName() + "/";
}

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
    QDir().mkpath(m_appDataFolder);
    QSettings store;
    store.beginGroup("project");
    m_currentFile = store.value("current_file", QString()).toString();
    m_directory = store.value("directory", m_defaultDirectory).toString();
    m_recentFiles = store.value("recent_files", QStringList()).toStringList();
    store.endGroup();
    if (m_currentFile.isEmpty())
        m_currentFile = m_defaultFile;
    updateRecentFiles();
}

AppProjects::~AppProjects()
{
    QSettings store;
    store.beginGroup("project");
    store.setValue("current_file", m_currentFile);
    store.setValue("directory", m_directory);
    store.setValue("recent_files", m_recentFiles);
    store.endGroup();
}

QString AppProjects::dialogFolder() const
{
    return m_directory.contains(m_appDataFolder) ? m_defaultDirectory : m_directory;
}

ProjectPrompts::SaveAnswer AppProjects::askSaveChanges(const QString& path)
{
    const QString question = path.isEmpty() || path == m_defaultFile
                                 ? tr("Do you want to save your changes?")
                                 : tr("Do you want to save your changes to \"%1\"?").arg(QFileInfo(path).fileName());
    return m_prompts->askSaveChanges(question);
}

QString AppProjects::askSaveFileName()
{
    const QString folder = dialogFolder();
    QDir().mkpath(folder);
    return m_prompts->askSaveFileName(folder);
}

void AppProjects::onOpenProject()
{
    const QString file = m_prompts->askOpenFileName(dialogFolder());
    if (!file.isEmpty())
        openProjectFile(file, true);
}

void AppProjects::onLoadProject(QString filename) { openProjectFile(filename, true); }

void AppProjects::loadProject(const QString& path) { openProjectFile(path, false); }

void AppProjects::loadProjectFile() { applyProjectFile(m_currentFile); }

void AppProjects::loadDefaultProject() { applyProjectFile(m_defaultFile); }

void AppProjects::saveToDefaultProject() { saveProject(m_defaultFile, false); }

void AppProjects::forgetRecent(const QString& path) { m_recentFiles.removeAll(path); }

bool AppProjects::hasProjectFile(const QString& path) const
{
    return m_pendingWrites.contains(path) || isRegularFile(path);
}

std::optional<QByteArray> AppProjects::projectBytes(const QString& path) const
{
    const auto pending = m_pendingWrites.constFind(path);
    if (pending != m_pendingWrites.constEnd())
        return pending->bytes;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

void AppProjects::writeProjectFile(const QString& path, const QByteArray& bytes, const QString& folderIfNew,
                                   std::function<void(bool)> written)
{
    const quint64 serial = ++m_writeSerial;
    m_pendingWrites.insert(path, PendingWrite {bytes, serial});
    auto whole = std::make_shared<bool>(false);   // the worker's, then this thread's once handed back
    diskwork::post([path, bytes, folderIfNew, whole] { *whole = replaceFile(path, bytes, folderIfNew); },
                   [self = QPointer<AppProjects>(this), path, serial, whole, written = std::move(written)] {
                       if (!self)
                           return;
                       const auto pending = self->m_pendingWrites.find(path);
                       if (pending != self->m_pendingWrites.end() && pending->serial == serial)
                           self->m_pendingWrites.erase(pending);
                       if (written)
                           written(*whole);
                   });
}

void AppProjects::openProjectFile(const QString& path, bool askToSave)
{
    if (hasProjectFile(path)) {
        const auto open = [this, path] {
            if (hasProjectFile(path))
                applyProjectFile(path);
            else
                m_prompts->showLoadFailed(tr("Unable to load project. No file was found at: ") + path);
        };
        if (askToSave)
            afterSavingChanges(open);
        else
            open();
        return;
    }
    if (path == m_defaultFile)
        return;
    m_prompts->showLoadFailed(tr("Unable to load project. No file was found at: ") + path);
    forgetRecent(path);
    updateRecentFiles();
}

bool AppProjects::applyProjectFile(const QString& path)
{
    if (!m_saveObject)
        return false;
    if (path.isEmpty() || !hasProjectFile(path)) {
        m_currentFile = m_defaultFile;
        updateTitle(m_currentFile);
        updateRecentFiles();
        return true;
    }
    bool applied = false;
    try {
        const std::optional<QByteArray> bytes = projectBytes(path);
        const std::string text = bytes ? bytes->toStdString() : std::string();
        ProjectFileData data;
        if (bytes) {
            std::istringstream in(text);
            data = readProjectText(in, path.toStdString());
        }
        applied = m_saveObject->loadSettings(data.tree);
        // The device data belongs to the devices of this file: after a
        // failed load the window holds the earlier ones.
        if (applied && data.binaryOffset != 0) {
            std::istringstream in(text);
            if (in.seekg(data.binaryOffset))
                m_saveObject->loadBinary(in);
        }
    } catch (const boost::property_tree::xml_parser_error& error) {
        SYS_LOG(warning) << "Project parse error: " << error.message() << " line " << error.line() << " in "
                         << error.filename() << ": " << error.what();
        applied = false;
    } catch (const boost::property_tree::ptree_error& error) {
        SYS_LOG(warning) << "Project content error in " << path.toStdString() << ": " << error.what();
        applied = false;
    }
    if (applied) {
        if (path != m_defaultFile)
            m_currentFile = path;
    } else {
        if (path != m_defaultFile)
            m_prompts->showLoadFailed(tr("There was an error loading the project file:\n") + path);
        forgetRecent(path);
    }
    updateTitle(m_currentFile);
    updateRecentFiles();
    return true;
}

bool AppProjects::isModified(const QString& path)
{
    if (!m_saveObject || path.isEmpty())
        return false;
    const std::optional<QByteArray> bytes = projectBytes(path);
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
        const ptree* storedProject = findProjectNode(stored.tree);
        const ptree* currentProject = findProjectNode(reread);
        return !(storedProject && currentProject && *storedProject == *currentProject);
    } catch (const std::exception&) {
        return true;
    }
}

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
        if (!whole)
            self->m_prompts->notify(gui::error, tr("Save Failed: ") + name);
        else if (ask)
            self->m_prompts->notify(gui::information, tr("Saved: ") + name);
        if (written)
            written(whole);
    };
    if (!storeProject(name, folder, saved)) {
        m_prompts->notify(gui::error, tr("Save Failed: ") + name);
        return SaveStep::cancelled;
    }
    return SaveStep::handedOver;
}

void AppProjects::afterSavingChanges(std::function<void()> then)
{
    if (m_switchWaitsForSave)
        return;
    if (!isModified(m_currentFile)) {
        then();
        return;
    }
    // The switch goes on only once the changes are on the disk: after a failed
    // write the project in use stays, so the user can free space and try again.
    const auto written = [self = QPointer<AppProjects>(this), then](bool whole) {
        if (!self)
            return;
        self->m_switchWaitsForSave = false;
        if (whole)
            then();
    };
    switch (saveProject(m_currentFile, true, written)) {
    case SaveStep::nothing:
        then();
        break;
    case SaveStep::cancelled:
        break;
    case SaveStep::handedOver:
        m_switchWaitsForSave = true;
        break;
    }
}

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
    const std::string tail = std::string(binaryMarker) + "\r\n" + binary.str();
    QByteArray bytes;
    bytes.reserve(static_cast<int>(xml.size() + tail.size()));
    bytes.append(xml.data(), static_cast<int>(xml.size()));
    bytes.append(tail.data(), static_cast<int>(tail.size()));
    writeProjectFile(path, bytes, folderIfNew, std::move(saved));
    return true;
}

void AppProjects::onSave()
{
    if (m_currentFile == m_defaultFile) {
        const QString name = askSaveFileName();
        if (!name.isEmpty()) {
            m_currentFile = name;
            saveProject(m_currentFile, false);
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
    updateRecentFiles();
    updateTitle(m_currentFile);
}

void AppProjects::onNewProject(bool saveProjectInUse)
{
    const auto startNew = [this] {
        m_currentFile = m_defaultFile;
        if (m_saveObject)
            m_saveObject->clearAll();
        updateTitle(QString());
        emit newProject();
    };
    if (saveProjectInUse)
        afterSavingChanges(startNew);
    else
        startNew();
}

AppProjects::CloseStep AppProjects::closeProject(bool askToSave, bool copyFromDefault,
                                                std::function<void(bool)> written)
{
    if (copyFromDefault) {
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
        // Replace the file only once the copy is complete: a failed copy keeps the user's project.
        const std::optional<QByteArray> content = projectBytes(m_defaultFile);
        if (!content)
            return CloseStep::stays;
        writeProjectFile(m_currentFile, *content, QString(),
                         [self = QPointer<AppProjects>(this), name = m_currentFile,
                          written = std::move(written)](bool whole) {
                             if (!self)
                                 return;
                             if (!whole)
                                 self->m_prompts->notify(gui::error, tr("Save Failed: ") + name);
                             if (written)
                                 written(whole);
                         });
        return CloseStep::saving;
    }
    if (!isModified(m_currentFile))
        return CloseStep::closes;
    switch (saveProject(m_currentFile, askToSave, std::move(written))) {
    case SaveStep::nothing:
        return CloseStep::closes;
    case SaveStep::cancelled:
        return CloseStep::stays;
    case SaveStep::handedOver:
        break;
    }
    return CloseStep::saving;
}

void AppProjects::updateTitle(const QString& path)
{
    if (!m_saveObject)
        return;
    m_saveObject->setProjectName(path.isEmpty() || path == m_defaultFile ? QString() : QFileInfo(path).fileName());
}

void AppProjects::updateRecentFiles()
{
    QStringList list;
    const auto exists = [this](const QString& path) {
        return m_pendingWrites.contains(path) || QFileInfo::exists(path);
    };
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
    emit recentProjectsChanged(m_recentFiles);
}

} // namespace app
