// Log sets from which nothing could be taken out can still be played when the
// data file and configuration file of their recording lie in their folder or
// below: the user is asked, the log set is rebuilt from them on an archiver
// thread, and the found files are played.
#include "mainwindow/logging/LoggerControls.h"

#include "application/project/Notification.h"
#include "application/shell/MainWindowAccess.h"
#include "logger/archive/LoggerArchiverWorker.h"

#include <logger/Log.h>

#include <QAction>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QXmlStreamReader>

namespace {

// The logFileName of each node of the first lumoraDataRecord of a
// configuration file; nothing when the file is not such a document.
QStringList recordedDataFiles(const QString& configurationFile)
{
    QFile file(configurationFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Read as a stream, descending one level per loop: readNextStartElement gives the next child
    // and returns false at the end of the parent.
    QXmlStreamReader xml(&file);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("halvornLog"))
        return {};
    QStringList names;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("lumoraDataRecord")) {
            // A child that is not wanted must be skipped whole; otherwise the loop would step down
            // into it instead of going on to its sibling.
            xml.skipCurrentElement();
            continue;
        }
        // Each child element of the first record names one data file.
        while (xml.readNextStartElement()) {
            QString name;
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("logFileName"))
                    name = xml.readElementText();
                else
                    xml.skipCurrentElement();
            }
            // A node without a logFileName adds an empty name. That does no harm, as the data file
            // name looked for is never empty.
            names << name;
        }
        // Reading ends with the first record, so errors further on in the document go unseen. A
        // file cut off before this point still gives the names read so far, because a premature
        // end is tolerated below.
        break;
    }
    // A document that is not well formed counts for nothing.
    return xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError ? QStringList() : names;
}

// A damaged log set is kept beside its rebuild under a name of its own, for
// tools that may still recover something from it; an empty one goes.
void keepDamagedLogSet(const QString& path)
{
    const QFileInfo damaged(path);
    if (!damaged.exists())
        return;
    if (damaged.size() == 0) {
        QFile::remove(path);
        return;
    }
    // Looks for a free name, since QFile::rename does not overwrite: first "x.vqf.damaged", then
    // "x.vqf.damaged.1", "x.vqf.damaged.2" and so on.
    QString kept = path + QStringLiteral(".damaged");
    for (int n = 1; QFileInfo::exists(kept); ++n)
        kept = path + QStringLiteral(".damaged.") + QString::number(n);
    // A failed rename is logged and does not stop the rebuild, which then writes to the path of
    // the damaged set.
    if (QFile::rename(path, kept))
        SYS_LOG(info) << "Damaged log set kept as " << kept.toStdString();
    else
        SYS_LOG(warning) << "Damaged log set " << path.toStdString() << " could not be kept aside; it is rebuilt in place";
}

} // namespace

// Finds the data file by its name and then the configuration by its content. It uses no members
// and no widgets, which lets the extraction thread call it. The result is either empty or exactly
// the data file followed by the configuration file.
QStringList LoggerControls::findRestoreFiles(const QString& logSetPath)
{
    const QFileInfo logSet(logSetPath);
    const QString name = logSet.fileName();
    if (!name.startsWith(QLatin1String("log_")) || name.size() < 8)
        return {};
    // Cuts off "log_" and a four-character extension: "log_0815.vqf" has 12 characters, so mid(4,
    // 4) gives "0815". The data file must carry the same stamp, and "data_0815.dat" with 13
    // characters gives mid(5, 4), again "0815".
    const QString stamp = name.mid(4, name.size() - 8);
    QString dataFile;
    QDirIterator data(logSet.absolutePath(), QDir::Files, QDirIterator::Subdirectories);
    while (data.hasNext()) {
        const QString path = data.next();
        const QString entry = data.fileName();
        if (entry.startsWith(QLatin1String("data_")) && entry.endsWith(QLatin1String(".dat")) &&
            entry.mid(5, entry.size() - 9) == stamp) {
            dataFile = path;
            // The first match wins; copies of the same name in other subfolders are not looked at.
            break;
        }
    }
    if (dataFile.isEmpty())
        return {};
    const QString dataName = QFileInfo(dataFile).fileName();
    QDirIterator configurations(logSet.absolutePath(), QDir::Files, QDirIterator::Subdirectories);
    while (configurations.hasNext()) {
        const QString path = configurations.next();
        if (!configurations.fileName().endsWith(QLatin1String(".cfg")))
            continue;
        // The configuration's own name says nothing about its recording, so each .cfg is opened
        // until one lists the data file. The recorded name must equal the bare file name, without
        // a folder.
        if (recordedDataFiles(path).contains(dataName))
            return {dataFile, path};
    }
    return {};
}

// Empties m_restoreFiles, settling each set by a rebuild, by playing the found files as they are,
// or by an error box. Returns true when a rebuild was started or the user cancelled, and false
// when neither happened.
bool LoggerControls::processUnplayableLogs()
{
    bool result = false;
    bool restoreAll = false;
    while (!m_restoreFiles.empty()) {
        const auto entry = m_restoreFiles.begin();
        // Path and files are copied because the message boxes run an event loop and the map entry
        // is erased at the end of the pass.
        const std::string path = entry->first;
        const std::vector<std::string> files = entry->second;
        if (files.empty()) {
            const QString set = QString::fromStdString(path);
            QMessageBox box(QMessageBox::Critical, tr("ERROR"),
                            tr("Log file does not contain any replay data:<br>") +
                                QStringLiteral("<br><a href=\"file:///%1\">%2</a>").arg(QFileInfo(set).path(), set));
            box.setTextFormat(Qt::RichText);
            box.exec();
            m_actionOpen->setEnabled(true);
        } else {
            // Restore All answers for the remaining sets too, so the question is not put again.
            // Sets without any files still get their error box.
            const int answer = restoreAll ? 0 : askRestoreLogFile(path, files);
            if (answer == 0) {
                restoreLogFile(files, path);
                restoreAll = true;
                result = true;
            } else if (answer == 1) {
                // Skip refers to the rebuild alone: the found files join the replay at once,
                // whereas those of a set being rebuilt wait in m_pendingReplayFiles.
                m_replayFiles.insert(m_replayFiles.end(), files.begin(), files.end());
            } else {
                // Cancel drops the whole replay, including files gathered earlier. As Restore All
                // ends the questions, no rebuild of this call can be running yet.
                m_restoreFiles.clear();
                m_replayFiles.clear();
                return true;
            }
        }
        m_restoreFiles.erase(path);
    }
    return result;
}

// Returns 0 for Restore All, 1 for Skip and QMessageBox::Cancel otherwise. The two buttons with
// their own text have no standard code, so the clicked button is compared by pointer; Escape
// counts as Cancel.
int LoggerControls::askRestoreLogFile(const std::string& path, const std::vector<std::string>& files)
{
    QString text = QStringLiteral("'") + QString::fromStdString(path) +
                   tr("' is not valid but can be restored from the following files: \n\n");
    for (const std::string& file : files)
        text += QStringLiteral("'") + QString::fromStdString(file) + QStringLiteral("'\n");
    text += tr("\nPlayback will proceed using these files.");
    QMessageBox box(QMessageBox::Question, tr("Restore Logfile?"), text);
    box.setObjectName(QStringLiteral("restoreLogFileBox"));
    QPushButton* all = box.addButton(tr("Restore All"), QMessageBox::AcceptRole);
    QPushButton* skip = box.addButton(tr("Skip"), QMessageBox::RejectRole);
    box.addButton(QMessageBox::Cancel);
    box.exec();
    if (box.clickedButton() == all)
        return 0;
    if (box.clickedButton() == skip)
        return 1;
    return QMessageBox::Cancel;
}

void LoggerControls::restoreLogFile(const std::vector<std::string>& files, const std::string& path)
{
    app::setMainWindowBusy();
    // Set and files are noted before the thread starts, so that they are in place when
    // onArchivingComplete is called.
    m_restoringSets.push_back(path);
    m_pendingReplayFiles.insert(m_pendingReplayFiles.end(), files.begin(), files.end());
    auto* thread = new QThread;
    // The worker gets no parent, because an object with a parent cannot be moved to another
    // thread.
    auto* worker = new gui::LoggerArchiverWorker(path, files, false);
    worker->moveToThread(thread);
    // The damaged set is moved aside on the archiver's thread, before the rebuild takes its name.
    connect(thread, &QThread::started, worker, [worker, path] {
        keepDamagedLogSet(QString::fromStdString(path));
        worker->archive();
    });
    connect(worker, &gui::LoggerArchiverWorker::finished, thread, &QThread::quit);
    // The worker deletes itself on its own thread, and the thread object goes once it has
    // finished. The list entry is a QPointer, which turns null by then instead of dangling.
    connect(worker, &gui::LoggerArchiverWorker::finished, worker, &QObject::deleteLater);
    connect(worker, &gui::LoggerArchiverWorker::finished, this, &LoggerControls::onArchivingComplete);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    m_extractions.push_back(thread);
    thread->start(QThread::HighPriority);
    // The text must end in one character that restoreTimeout may replace. With several rebuilds
    // the latest one's text is shown.
    m_restoringStatus = tr("Restoring '") + QString::fromStdString(path) + QStringLiteral("' - ") + QChar(0x25F4);
    m_restoreTimer.start(250);
    update();
}

// The last character of the status doubles as the animation's counter between ticks. The first
// tick finds a symbol, takes index 0, posts the first frame and stores '1'; the next posts the
// second and stores '2'; after index 3 it stores '0'. At 250 ms a tick, one turn takes a second.
void LoggerControls::restoreTimeout()
{
    static const QChar kFrames[] = {0x25F7, 0x25F6, 0x25F5, 0x25F4};
    app::setMainWindowBusy();
    if (m_restoringStatus.isEmpty())
        return;
    const QChar last = m_restoringStatus.back();
    const int index = last.isDigit() ? last.digitValue() % 4 : 0;
    m_restoringStatus.back() = kFrames[index];
    gui::postNotification(gui::information, m_restoringStatus);
    m_restoringStatus.back() = QChar('0' + (index + 1) % 4);
}
