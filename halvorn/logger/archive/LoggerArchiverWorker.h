#pragma once
// Packs a finished recording's files into one zip archive (the .vqf log set
// with its settings file) and, when asked, removes the files once the archive
// holds each of them at its full size. finished tells whether it does: an
// archive that lacks a file, or holds one cut short, is a failure. Made for one job, moved to a worker
// thread and started from the thread's started(); it reports through signals.

#include <QObject>

#include <string>
#include <vector>

namespace gui {

class LoggerArchiverWorker : public QObject {
    Q_OBJECT
public:
    LoggerArchiverWorker(std::string archivePath, std::vector<std::string> files, bool removeSources);

    // The ops a file counts for in the progress: one per 30 MiB, at least one.
    static int operationsOf(unsigned long long fileSize);

signals:
    void archiving(std::string filename);
    void progress(std::string filename, int opIndex, int maxOpIndex);
    void finished(std::string filename, bool success);

public slots:
    void archive();

private:
    // Each listed file is in the archive at its current size.
    bool validateArchive(const std::vector<std::string>& files) const;
    std::string entryName(const std::string& path) const;

    std::string m_archivePath;
    std::vector<std::string> m_files;
    bool m_removeSources;
};

} // namespace gui
