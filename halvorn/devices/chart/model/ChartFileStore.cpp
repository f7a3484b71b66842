#include "devices/chart/model/ChartFileStore.h"

#include "application/project/AppProjects.h"
#include "application/threading/DiskWork.h"
#include "charts/records/ChartData.h"
#include "logger/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImage>
#include <QPixmap>
#include <QRandomGenerator>
#include <QSet>

namespace gui {

namespace {

QString withRandomSuffix(const QString& target)
{
    const QFileInfo info(target);
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    QString tail;
    for (int i = 0; i < 8; ++i)
        tail += letters.at(static_cast<int>(QRandomGenerator::global()->bounded(letters.size())));
    const QString suffix = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
    return info.absolutePath() + QStringLiteral("/") + info.completeBaseName() + tail + suffix;
}

} // namespace

QString makeRelativePath(const QString& file, const QString& folder)
{
    const QString programFolder = QDir::fromNativeSeparators(QCoreApplication::applicationDirPath());
    const QString slashed = QString(file).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!programFolder.isEmpty() && slashed.contains(programFolder))
        return slashed;
    return app::getDataLocation() + folder + QStringLiteral("/") + QFileInfo(slashed).fileName();
}

bool isChartPicture(const QString& file)
{
    const QFileInfo info(file);
    if (!info.isFile())
        return false;
    QImageReader reader(file);
    reader.setDecideFormatFromContent(true);
    return reader.canRead();
}

namespace {

// One picture to put into the data folder: a file copied, or a chart made in
// memory saved as a PNG. `before` is the path the chart had, given back when
// the write fails.
struct ChartFileWrite {
    std::weak_ptr<BaseChartData> chart;
    QString source;
    QImage drawn;
    QString target;
    std::string before;
};

// The target a picture goes to, told from names and sizes alone: a target
// named for another picture earlier in the same store takes a new name too.
QString targetFor(const QString& file, const QString& folder, QSet<QString>& named)
{
    QString target = makeRelativePath(file, folder);
    if (target == file)
        return file;
    const QFileInfo targetInfo(target);
    if (!named.contains(target) && targetInfo.exists() && targetInfo.size() == QFileInfo(file).size())
        return target;
    if (named.contains(target) || targetInfo.exists())
        target = withRandomSuffix(target);
    named.insert(target);
    return target;
}

void collectWrites(std::vector<std::shared_ptr<BaseChartData>>& charts, std::vector<ChartFileWrite>& writes,
                   QSet<QString>& named)
{
    for (const std::shared_ptr<BaseChartData>& chart : charts) {
        if (!chart)
            continue;
        const QString raster = QString::fromStdString(chart->rasterFile);
        if (!raster.isEmpty()) {
            if (!isChartPicture(raster)) {
                SYS_LOG(warning) << "Chart file " << raster.toStdString() << " is no picture and is not copied";
            } else {
                const QString target = targetFor(raster, QStringLiteral("Charts"), named);
                if (target != raster && !QFileInfo::exists(target))
                    writes.push_back({chart, raster, QImage(), target, chart->rasterFile});
                chart->rasterFile = target.toStdString();
            }
        } else if (chart->pixmap && !chart->pixmap->isNull()) {
            const QString target = makeRelativePath(chart->name + QStringLiteral(".png"), QStringLiteral("Charts"));
            // The picture is taken here: a pixmap belongs to the GUI thread.
            writes.push_back({chart, QString(), chart->pixmap->toImage(), target, chart->rasterFile});
            chart->rasterFile = target.toStdString();
        }
        collectWrites(chart->children, writes, named);
    }
}

bool write(const ChartFileWrite& file)
{
    if (!QDir().mkpath(QFileInfo(file.target).absolutePath()))
        return false;
    if (file.source.isEmpty())
        return file.drawn.save(file.target, "PNG");
    // A target that came meanwhile is never overwritten.
    return QFile::copy(file.source, file.target);
}

} // namespace

void storeChartFiles(std::vector<std::shared_ptr<BaseChartData>>& charts)
{
    // The charts are given their new paths at once, for the project written
    // after them; the pictures are written on the disk worker, which runs
    // before that project's own write.
    auto writes = std::make_shared<std::vector<ChartFileWrite>>();
    QSet<QString> named;
    collectWrites(charts, *writes, named);
    if (writes->empty())
        return;
    auto failed = std::make_shared<std::vector<std::size_t>>();
    app::diskwork::post(
        [writes, failed] {
            for (std::size_t i = 0; i < writes->size(); ++i)
                if (!write((*writes)[i]))
                    failed->push_back(i);
        },
        [writes, failed] {
            for (const std::size_t i : *failed) {
                const ChartFileWrite& file = (*writes)[i];
                SYS_LOG(warning) << "Chart picture " << file.target.toStdString()
                                 << " could not be written; the chart keeps its path for the next save";
                const std::shared_ptr<BaseChartData> chart = file.chart.lock();
                if (chart && chart->rasterFile == file.target.toStdString())
                    chart->rasterFile = file.before;
            }
        });
}

} // namespace gui
