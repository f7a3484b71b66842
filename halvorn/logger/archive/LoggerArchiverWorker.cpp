/*
 * Packs a list of files into one zip archive, reports progress by signals and, when asked to,
 * removes the sources once the archive has passed its check. The steps depend on their order: the
 * archive is closed before it is checked, and checked before a source goes. Writing and checking
 * both name entries through entryName, so a change there keeps them in step. A completed run
 * empties the file list, and a further call then returns without a signal.
 */
#include "logger/archive/LoggerArchiverWorker.h"

#include "logger/archive/ZipFileReader.h"
#include "logger/archive/ZipFileWriter.h"

#include <logger/Log.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <map>

namespace gui {

namespace {

constexpr unsigned long long kBytesPerOperation = 31457280ULL;   // 30 MiB

} // namespace

LoggerArchiverWorker::LoggerArchiverWorker(std::string archivePath, std::vector<std::string> files,
                                           bool removeSources)
    : m_archivePath(std::move(archivePath)), m_files(std::move(files)), m_removeSources(removeSources)
{
}

int LoggerArchiverWorker::operationsOf(unsigned long long fileSize)
{
    // Whole division, at least 1: a 10 MiB file counts 1, a 75 MiB file 2.
    const unsigned long long ops = fileSize / kBytesPerOperation;
    return ops < 1 ? 1 : static_cast<int>(ops);
}

std::string LoggerArchiverWorker::entryName(const std::string& path) const
{
    // Relative to the archive's folder: for "/logs/7/set.zip", the file "/logs/7/sub/a.log" is
    // entered as "sub/a.log".
    const QDir base(QFileInfo(QString::fromStdString(m_archivePath)).absolutePath());
    return base.relativeFilePath(QString::fromStdString(path)).toStdString();
}

void LoggerArchiverWorker::archive()
{
    if (m_files.empty())
        return;
    emit archiving(m_archivePath);
    ZipFileWriter zip;
    if (!zip.open(m_archivePath, false)) {
        emit finished(m_archivePath, false);
        return;
    }
    const QDir base(QFileInfo(QString::fromStdString(m_archivePath)).absolutePath());
    // Keyed by absolute path, so a file listed twice is packed once. Relative names are resolved
    // against the archive's folder, not the working directory.
    std::map<std::string, int> operations;
    for (const std::string& file : m_files) {
        const QString full = base.absoluteFilePath(QString::fromStdString(file));
        operations[full.toStdString()] = operationsOf(static_cast<unsigned long long>(QFileInfo(full).size()));
    }
    // Files counting 2 and 1 make a total of 3, or 5 when the sources are to be removed.
    int total = 0;
    for (const auto& entry : operations)
        total += entry.second + (m_removeSources ? 1 : 0);

    emit progress(m_archivePath, 0, total);
    QElapsedTimer timer;
    timer.start();
    int opIndex = 0;
    std::vector<std::string> archived;
    for (const auto& entry : operations) {
        opIndex += entry.second;
        emit progress(m_archivePath, opIndex, total);
        // A file that fails does not stop the others, but it is missing from archived, and that
        // alone makes the archive count as not whole.
        if (zip.openEntry(entryName(entry.first)) && zip.writeFile(entry.first))
            archived.push_back(entry.first);
    }
    zip.close();
    SYS_LOG(debug) << "Archiving took " << timer.elapsed() / 1000.0 << "(s)";

    // The archive is good only when it holds every listed file whole; a
    // failure is reported as one, and the sources then stay.
    timer.restart();
    std::vector<std::string> listed;
    for (const auto& entry : operations)
        listed.push_back(entry.first);
    const bool whole = archived.size() == listed.size() && validateArchive(listed);
    if (!whole)
        SYS_LOG(warning) << "The archive " << m_archivePath << " does not hold its files whole; they are kept";
    if (m_removeSources && whole) {
        for (const std::string& path : archived) {
            QFile::remove(QString::fromStdString(path));
            emit progress(m_archivePath, ++opIndex, total);
        }
    }
    SYS_LOG(debug) << "Zip validation/cleanup time=" << timer.elapsed() / 1000.0 << "(s)";
    m_files.clear();
    // Fills the bar when the removals were skipped: in the example above it would otherwise stop
    // at 3 of 5.
    emit progress(m_archivePath, total, total);
    emit finished(m_archivePath, whole);
}

bool LoggerArchiverWorker::validateArchive(const std::vector<std::string>& files) const
{
    ZipFileReader reader;
    if (!reader.open(m_archivePath))
        return false;
    for (const std::string& file : files) {
        // The size is compared with the source on disk, so the sources must still be there, and
        // one that has grown since it was packed fails the check.
        const QFileInfo info(QString::fromStdString(file));
        if (!info.exists() || reader.entrySize(entryName(file)) != static_cast<uint64_t>(info.size()))
            return false;
    }
    return true;
}

} // namespace gui
