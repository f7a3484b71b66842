/*
 * Builds the starting chart from the compiled-in world file, then points it at a picture on disk
 * and works out its origin both as latitude and longitude and as a grid position.
 */
#include "devices/chart/model/DefaultChart.h"

#include "devices/chart/model/ChartResources.h"
#include "devices/chart/model/WorldFileLoading.h"

#include "charts/geodesy/TransverseMercator.h"
#include "charts/records/ChartData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace gui {

QString defaultChartWorldFile()
{
    // The ":/" path can be opened only once the resources are registered.
    ensureChartResources();
    return QStringLiteral(":/charts/aberdeen-approaches.bpw");
}

bool makeDefaultChart(WorldFileData& chart, const QString& chartsFolder)
{
    chart.reset();
    if (loadWorldFile(defaultChartWorldFile(), chart) != 0)
        return false;
    const QString bitmap = QString::fromStdString(chart.rasterFile);
    const QString target = QDir(chartsFolder).filePath(QFileInfo(bitmap).fileName());
    // A file of that name is kept whatever it contains. Otherwise the bytes are written anew, as
    // QFile::copy would pass on the resource's read-only permissions.
    if (!QFileInfo::exists(target)) {
        QFile source(bitmap);
        if (source.open(QIODevice::ReadOnly)) {
            QDir().mkpath(chartsFolder);
            QFile copy(target);
            if (copy.open(QIODevice::WriteOnly))
                copy.write(source.readAll());
        }
    }
    chart.rasterFile = target.toStdString();

    chart.gridEllipsoid = 9;
    chart.zone = CUTMZone(30, 'V', false);
    // With C at -3.0 and F at 57.0 the values count as degrees; with F at 6300000 they are metres
    // in the zone set above.
    if (chart.C >= -180.0 && chart.F <= 180.0) {
        // A world file in degrees: C and F are the anchor's longitude and latitude.
        chart.origin = CLatLong(chart.F, chart.C, 0.0);
        chart.originGrid = latLongToUTM(chart.origin, chart.gridEllipsoid, chart.zone);
        chart.zone = getUTMZone(chart.origin, true);
        // The zone now comes from the anchor itself, so the grid position is computed again to
        // match.
        chart.originGrid = latLongToUTM(chart.origin, chart.gridEllipsoid, chart.zone);
    } else {
        chart.originGrid = CUTMEastingNorthing(chart.zone, chart.C, chart.F, 0.0);
        chart.origin = utmToLatLong(chart.originGrid, chart.gridEllipsoid);
    }
    chart.update();
    return true;
}

} // namespace gui
