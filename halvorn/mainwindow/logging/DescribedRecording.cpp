/*
 * Finds the files of a recording that lies unpacked on disk, starting from either end.
 * describedRecording goes from a description to its data files; recordingOfDataFile goes the other
 * way, trying candidate descriptions and asking describedRecording whether each one names the
 * file. Both answer failure with an empty vector.
 */
#include "mainwindow/logging/DescribedRecording.h"

#include "HalvornLogConfig.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace replayfiles {

namespace {

// The recorder names a data file's description by the data file's stamp:
// data_<stamp>.dat is described by <stamp>.cfg.
QString ownDescriptionOf(const QFileInfo& data)
{
    // A name without the prefix is kept whole: run7.dat looks for run7.cfg.
    QString stamp = data.completeBaseName();
    if (stamp.startsWith(QLatin1String("data_")))
        stamp.remove(0, 5);
    return data.absolutePath() + QLatin1Char('/') + stamp + QStringLiteral(".cfg");
}

} // namespace

std::vector<std::string> describedRecording(const std::string& description)
{
    console::HalvornLogConfig loaded;
    if (!loaded.load(description))
        return {};
    std::vector<std::string> files{description};
    // The description also names the auxiliary files of its settings: only
    // the data files are the replay's.
    for (const std::string& path : loaded.dataFilePaths()) {
        const QFileInfo file(QString::fromStdString(path));
        if (file.suffix() == QLatin1String("dat") && file.isFile())
            files.push_back(path);
    }
    // A single entry is the description alone, with no data to play.
    return files.size() > 1 ? files : std::vector<std::string>();
}

std::vector<std::string> recordingOfDataFile(const std::string& dataFile)
{
    const QFileInfo data(QString::fromStdString(dataFile));
    const QString own = ownDescriptionOf(data);
    QStringList candidates{own};
    for (const QFileInfo& other : QDir(data.absolutePath()).entryInfoList({QStringLiteral("*.cfg")}, QDir::Files, QDir::Name))
        if (other.absoluteFilePath() != own)
            candidates << other.absoluteFilePath();
    // Both sides are compared as absolute paths, so a relative spelling in the description still
    // matches.
    const std::string wanted = data.absoluteFilePath().toStdString();
    for (const QString& candidate : candidates) {
        if (!QFileInfo(candidate).isFile())
            continue;
        const std::vector<std::string> described = describedRecording(candidate.toStdString());
        const bool names = std::any_of(described.begin(), described.end(), [&](const std::string& path) {
            return QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString() == wanted;
        });
        // The data file goes back spelled as the caller gave it, without the description's other
        // data files.
        if (names)
            return {candidate.toStdString(), dataFile};
    }
    return {};
}

} // namespace replayfiles
