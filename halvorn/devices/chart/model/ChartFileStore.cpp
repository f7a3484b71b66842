#include "devices/chart/model/ChartFileStore.h"

#include "application/project/AppProjects.h"
#include "charts/records/ChartData.h"
#include "logger/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QRandomGenerator>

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

QString resolvePath(const QString& file, const QString& folder)
{
    QString target = makeRelativePath(file, folder);
    if (target == file)
        return file;
    const QFileInfo targetInfo(target);
    if (!QDir().mkpath(targetInfo.absolutePath()))
        return QString();
    const QFileInfo source(file);
    if (targetInfo.exists()) {
        if (targetInfo.size() == source.size())
            return target;
        target = withRandomSuffix(target);
    }
    if (!QFile::copy(file, target))
        return QString();
    return target;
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

void storeChartFiles(std::vector<std::shared_ptr<BaseChartData>>& charts)
{
    for (const std::shared_ptr<BaseChartData>& chart : charts) {
        if (!chart)
            continue;
        QString path;
        const QString raster = QString::fromStdString(chart->rasterFile);
        if (!raster.isEmpty()) {
            if (isChartPicture(raster))
                path = resolvePath(raster, QStringLiteral("Charts"));
            else
                SYS_LOG(warning) << "Chart file " << raster.toStdString() << " is no picture and is not copied";
        } else if (chart->pixmap && !chart->pixmap->isNull()) {
            path = makeRelativePath(chart->name + QStringLiteral(".png"), QStringLiteral("Charts"));
            QDir().mkpath(QFileInfo(path).absolutePath());
            chart->pixmap->save(path);
        }
        if (!path.isEmpty())
            chart->rasterFile = path.toStdString();
        storeChartFiles(chart->children);
    }
}

} // namespace gui
