/*
 * Unpacks log sets through the extraction worker, which reports its results to a local Owner, then
 * keeps for each set the paths ending in dat or cfg. A set without a dat file ends up with an
 * empty list, and its extracted cfg files are deleted.
 */
#include "logger/replay/LogSetExtractor.h"

#include "ArchiveExtractor.h"
#include "logger/Log.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace gui::replay {

namespace {

class Owner : public VQF::IArchiver {
public:
    void onExtractionStarted(const std::string&) override {}
    // The results are taken over whole; extractLogSets looks them up by set name.
    void onExtractionFinished(Results finished, uint32_t) override { results = std::move(finished); }
    Results results;
};

QString suffixOf(const std::string& path) { return QFileInfo(QString::fromStdString(path)).suffix(); }

} // namespace

std::map<std::string, std::vector<std::string>> extractLogSets(const std::vector<std::string>& sets,
                                                               const std::string& folder)
{
    // Declared outside the worker's block, since the worker is given its address and the results
    // are read after the worker is gone.
    Owner owner;
    {
        VQF::ArchiveExtractor worker(&owner, false, std::string());
        worker.extractInto(sets, folder);
    }
    std::map<std::string, std::vector<std::string>> replayFiles;
    for (const std::string& set : sets) {
        if (replayFiles.count(set))
            continue;   // a set named twice was taken out once, the second time
        std::vector<std::string>& files = replayFiles[set];
        // operator[] yields an empty list for a set without a reported result.
        for (const std::string& path : owner.results[set]) {
            const QString suffix = suffixOf(path);
            if (suffix == QLatin1String("dat") || suffix == QLatin1String("cfg"))
                files.push_back(path);
        }
        // A configuration alone replays nothing: such a set is left to be restored.
        if (std::none_of(files.begin(), files.end(), [](const std::string& p) { return suffixOf(p) == "dat"; })) {
            if (!files.empty())
                SYS_LOG(warning) << "Log set '" << set << "' gave no data file that could be taken out";
            for (const std::string& path : files)
                QFile::remove(QString::fromStdString(path));
            files.clear();
        }
    }
    return replayFiles;
}

} // namespace gui::replay
