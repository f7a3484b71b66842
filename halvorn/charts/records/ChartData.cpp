/*
 * Places a picture on the earth and keeps the record in a property tree. update() starts from an
 * anchor point and the picture's size and works out four corners, in the order top left, top
 * right, bottom right, bottom left; the centre, the bounds and the scaled record's world file are
 * read from those corners. So the picture and the placement fields must be set before update()
 * runs. save() and load() handle the common fields and, recursively, the children, and leave the
 * placement to saveSpecific() and loadSpecific().
 */
#include "charts/records/ChartData.h"

#include "application/project/AppProjects.h"
#include "charts/geodesy/MapTiles.h"
#include "charts/geodesy/TransverseMercator.h"
#include "charts/records/TreeKeys.h"

#include <QDir>
#include <QFileInfo>
#include <QPixmap>

#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <cmath>

using boost::property_tree::ptree;
using chartkeys::readKey;

namespace {

// A child count beyond this is not a project this program wrote.
constexpr int MaxChildCharts = 10000;

// The anchor kind indexes five-row tables in both update() methods, so a number from a file is
// checked before it is cast: 4 passes, 5 and -1 do not.
bool validOrigin(int value)
{
    return value >= BaseChartData::TopLeft && value <= BaseChartData::Centre;
}

} // namespace

BaseChartData::BaseChartData()
{
    for (CLatLong& corner : corners)
        corner.set(0.0, 0.0, 0.0);
}

int BaseChartData::pixelWidth() const
{
    return pixmap ? pixmap->width() : 0;
}

int BaseChartData::pixelHeight() const
{
    return pixmap ? pixmap->height() : 0;
}

void BaseChartData::refreshName()
{
    name = QFileInfo(QString::fromStdString(rasterFile)).completeBaseName();
}

void BaseChartData::update()
{
    refreshName();
}

// ellipsoid is not touched, so a caller's choice survives a reset.
void BaseChartData::reset()
{
    name = "Base";
    transparency = 1.0f;
    greyScale = false;
    children.clear();
    pixmap.reset();
    rasterFile.clear();
    for (CLatLong& corner : corners)
        corner = CLatLong(0.0, 0.0, 0.0);
}

CLatLong BaseChartData::getCentre() const
{
    return CLatLong(corners[0].latitude + (corners[2].latitude - corners[0].latitude) / 2.0,
                    corners[0].longitude + (corners[1].longitude - corners[0].longitude) / 2.0, 0.0);
}

// The node should be fresh: add_child appends, so saving twice into one node would leave two
// geometry0 entries. The record's own type is not written here; for a child, the parent writes it
// beside the child's data.
void BaseChartData::save(ptree& node) const
{
    node.put("transparency", transparency);
    node.put("grey_scale", greyScale);
    for (int i = 0; i < 4; ++i) {
        ptree corner;
        corner.put("lat", corners[i].latitude);
        corner.put("long", corners[i].longitude);
        corner.put("alt", corners[i].height);
        node.add_child("geometry" + std::to_string(i), corner);
    }
    node.put("raster", rasterFile);
    saveSpecific(node);
    // Empty pointers are neither counted nor numbered, so the keys run without gaps: {a, null, b}
    // is saved as count 2 with child_chart_0 and child_chart_1.
    int count = 0;
    for (const auto& child : children)
        count += child ? 1 : 0;
    node.put("child_data_count", count);
    int index = 0;
    for (const auto& child : children) {
        if (!child)
            continue;
        ptree childNode;
        childNode.put("type", child->getType());
        child->save(childNode);
        node.add_child("child_chart_" + std::to_string(index++), childNode);
    }
}

// Missing values fall back to defaults, but a missing geometry entry keeps its present corner. The
// corners come from the tree as saved; update() is not called.
void BaseChartData::load(const ptree& node)
{
    transparency = node.get_optional<float>("transparency").value_or(1.0f);
    greyScale = node.get_optional<bool>("grey_scale").value_or(false);
    for (int i = 0; i < 4; ++i) {
        const auto corner = node.get_child_optional("geometry" + std::to_string(i));
        if (!corner)
            continue;
        corners[i].set(corner->get_optional<double>("lat").value_or(0.0),
                       corner->get_optional<double>("long").value_or(0.0),
                       corner->get_optional<double>("alt").value_or(0.0));
    }
    rasterFile = node.get<std::string>("raster", "");
    if (!rasterFile.empty()) {
        const QFileInfo info(QString::fromStdString(rasterFile));
        // When the saved folder does not exist, the bare file name is looked for under Charts in
        // the data location. Only the folder is tested: a file missing from an existing folder
        // keeps its path and gives a null pixmap, which counts as 0 x 0.
        if (!info.dir().exists())
            rasterFile = (app::getDataLocation() + "Charts/" + info.fileName()).toStdString();
        pixmap = std::make_shared<QPixmap>(QString::fromStdString(rasterFile));
        refreshName();
    }
    loadSpecific(node);

    const auto count = node.get_optional<int>("child_data_count");
    // No count leaves the present children alone, whereas a count of 0 clears them.
    if (!count)
        return;
    // Entries the tree does not hold are left out rather than kept empty.
    children.clear();
    for (int i = 0; i < std::min(*count, MaxChildCharts); ++i) {
        const auto childNode = node.get_child_optional("child_chart_" + std::to_string(i));
        if (!childNode)
            continue;
        // The type has to be known first, because it picks the class whose loadSpecific() reads
        // the rest; a child without one is taken as 0, a world file record.
        std::shared_ptr<BaseChartData> child = createChartData(childNode->get_optional<int>("type").value_or(0));
        child->load(*childNode);
        children.push_back(child);
    }
}

QRectF BaseChartData::boundsInDisplay(int projection, const CLatLong& displayOrigin, int ellipsoidIndex) const
{
    double x[4], y[4];
    if (projection == 1) {
        // One zone, that of the display origin, serves all four corners, so their eastings can be
        // compared even when the chart crosses a zone border.
        const CUTMZone displayZone = getUTMZone(displayOrigin, true);
        CUTMConverter converter(ellipsoidIndex);
        for (int k = 0; k < 4; ++k) {
            CUTMEastingNorthing grid = converter.toUTM(corners[k], displayZone);
            adjustUTMAcrossEquator(grid, corners[k], displayOrigin);
            x[k] = grid.easting;
            y[k] = grid.northing;
        }
    } else {
        const double m = metresPerMapPixel(displayOrigin.latitude, 17);
        for (int k = 0; k < 4; ++k) {
            x[k] = longitudeToMapPixelX(corners[k].longitude) * m;
            y[k] = latitudeToMapPixelY(corners[k].latitude) * m;
        }
    }
    const double left = std::min(x[0], x[3]);
    const double right = std::max(x[1], x[2]);
    const double top = std::min(y[2], y[3]);
    const double bottom = std::max(y[0], y[1]);
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// ---- world file placement ----

WorldFileData::WorldFileData()
{
    WorldFileData::reset();
}

void WorldFileData::reset()
{
    BaseChartData::reset();
    A = D = B = E = C = F = 0.0;
    // Just west of Greenwich, which falls in UTM zone 30; longitude 0 itself would be zone 31. The
    // zone and originGrid below are derived from this point, so it has to be set first.
    origin = CLatLong(0.0, -1e-9, 0.0);
    zone = getUTMZone(origin, true);
    gridEllipsoid = 9;
    worldFile.clear();
    originGrid = latLongToUTM(origin, gridEllipsoid, zone);
    chartOrigin = TopLeft;
}

bool WorldFileData::isValid() const
{
    return !rasterFile.empty() && A != 0.0 && E != 0.0;
}

// originGrid must be origin expressed in zone on gridEllipsoid: the corner at the anchor is copied
// from origin, while the others are reckoned from originGrid.
void WorldFileData::update()
{
    BaseChartData::update();
    if (!validOrigin(chartOrigin))
        return;
    // World file steps run between pixel centres, so 101 pixels span 100 steps.
    const double W = pixelWidth() - 1.0;
    const double H = pixelHeight() - 1.0;
    const double e0 = originGrid.easting;
    const double n0 = originGrid.northing;
    // Offsets from the anchor, in units of the row vector (W·A, W·D) and the
    // column vector (H·B, H·E), of corners 0..3 for each anchor kind.
    static const double Steps[5][4][2] = {
        {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
        {{0, -1}, {1, -1}, {1, 0}, {0, 0}},
        {{-1, 0}, {0, 0}, {0, 1}, {-1, 1}},
        {{-1, -1}, {0, -1}, {0, 0}, {-1, 0}},
        {{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}},
    };
    CUTMConverter converter(gridEllipsoid);
    for (int k = 0; k < 4; ++k) {
        const double u = Steps[chartOrigin][k][0];
        const double v = Steps[chartOrigin][k][1];
        if (u == 0 && v == 0) {
            corners[k] = origin;
            continue;
        }
        // With a bottom left anchor, H = 50, B = 0 and E = -2, corner 0 has u = 0 and v = -1, so
        // its northing is n0 + 100, north of the anchor.
        const CUTMEastingNorthing grid(zone, e0 + u * W * A + v * H * B, n0 + u * W * D + v * H * E, 0.0);
        corners[k] = converter.toLatLong(grid);
    }
}

QByteArray WorldFileData::worldFileText() const { return ::worldFileText(A, D, B, E, C, F); }

void WorldFileData::saveSpecific(ptree& node) const
{
    ptree data;
    data.put("A", A);
    data.put("D", D);
    data.put("B", B);
    data.put("E", E);
    data.put("C", C);
    data.put("F", F);
    data.put("meridian", zone.getZoneNumber());
    data.put("parallel", std::string(1, zone.getBand()));
    data.put("ellipsoid", gridEllipsoid);
    data.put("chart_origin", static_cast<int>(chartOrigin));
    node.put_child("world_file_data", data);
}

void WorldFileData::loadSpecific(const ptree& node)
{
    const auto data = node.get_child_optional("world_file_data");
    if (!data)
        return;
    readKey(*data, "A", A);
    readKey(*data, "D", D);
    readKey(*data, "B", B);
    readKey(*data, "E", E);
    readKey(*data, "C", C);
    readKey(*data, "F", F);
    int meridian = zone.getZoneNumber();
    std::string parallel(1, zone.getBand());
    readKey(*data, "meridian", meridian);
    readKey(*data, "parallel", parallel);
    zone = CUTMZone(meridian, parallel.size() == 1 ? parallel[0] : ' ', false);
    readKey(*data, "ellipsoid", gridEllipsoid);
    int kind = chartOrigin;
    readKey(*data, "chart_origin", kind);
    // An anchor kind out of range leaves the present one in force.
    if (validOrigin(kind))
        chartOrigin = EChartOrigin(kind);
}

// ---- placement by scale and rotation ----

RasterChartData::RasterChartData()
{
    RasterChartData::reset();
}

void RasterChartData::reset()
{
    BaseChartData::reset();
    scaleX = 1.0;
    scaleY = -1.0;
    rotation = 0.0;
    chartOrigin = TopLeft;
    origin = CLatLong(0.0, 0.0, 0.0);
}

bool RasterChartData::isValid() const
{
    return !rasterFile.empty();
}

// Works in map pixels around the anchor: sizes the picture, shifts it so that the anchor lies at
// (0, 0), turns it about that point, then converts each corner back to latitude and longitude.
void RasterChartData::update()
{
    BaseChartData::update();
    if (!validOrigin(chartOrigin))
        return;
    const double x0 = longitudeToMapPixelX(origin.longitude);
    const double y0 = latitudeToMapPixelY(origin.latitude);
    const double s = metresPerMapPixel(origin.latitude, 17);
    // The scales are in metres per picture pixel and s in metres per map pixel: 101 pixels at 2 m
    // with s = 0.5 give 100 * 2 / 0.5 = 400 map pixels.
    const double wp = (pixelWidth() - 1.0) * scaleX / s;
    const double hp = (pixelHeight() - 1.0) * scaleY / s;
    static const double Left[5][2] = {{0, 0}, {0, -1}, {-1, 0}, {-1, -1}, {-0.5, -0.5}};
    const double left = Left[chartOrigin][0] * wp;
    const double top = Left[chartOrigin][1] * hp;
    const double px[4] = {left, left + wp, left + wp, left};
    const double py[4] = {top, top, top + hp, top + hp};
    const double r = rotation * 3.141592653589793 / 180.0;
    for (int k = 0; k < 4; ++k) {
        double x = px[k], y = py[k];
        if (rotation != 0.0) {
            // For 90 degrees the offset (100, 0) becomes (0, -100).
            const double rx = x * std::cos(r) + y * std::sin(r);
            const double ry = -x * std::sin(r) + y * std::cos(r);
            x = rx;
            y = ry;
        } else if (x == 0.0 && y == 0.0) {
            corners[k] = origin;
            continue;
        }
        corners[k] = CLatLong(mapPixelYToLatitude(y0 + y), mapPixelXToLongitude(x0 + x), 0.0);
    }
}

QByteArray RasterChartData::worldFileText() const
{
    const int w = pixelWidth();
    const int h = pixelHeight();
    // A picture of one pixel (or none) across has no per-pixel steps.
    if (w < 2 || h < 2)
        return {};
    // Corners 1 and 3 are expressed in corner 0's zone too, since the difference between eastings
    // of two zones would mean nothing.
    const CUTMZone z = getUTMZone(corners[0], true);
    CUTMConverter converter(ellipsoid);
    const CUTMEastingNorthing g0 = converter.toUTM(corners[0], z);
    const CUTMEastingNorthing g1 = converter.toUTM(corners[1], z);
    const CUTMEastingNorthing g3 = converter.toUTM(corners[3], z);
    if (!g0.isValid() || !g1.isValid() || !g3.isValid())
        return {};
    // Corner 0 to corner 1 gives the step per column, corner 0 to corner 3 the step per row: 200 m
    // of easting across 101 pixels is A = 2.
    return ::worldFileText((g1.easting - g0.easting) / (w - 1), (g1.northing - g0.northing) / (w - 1),
                           (g3.easting - g0.easting) / (h - 1), (g3.northing - g0.northing) / (h - 1), g0.easting,
                           g0.northing);
}

void RasterChartData::saveSpecific(ptree& node) const
{
    ptree data;
    data.put("scaleX", scaleX);
    data.put("scaleY", scaleY);
    data.put("rotation", rotation);
    data.put("chart_origin", static_cast<int>(chartOrigin));
    data.put("lat", origin.latitude);
    data.put("lng", origin.longitude);
    node.put_child("chart_raster_data", data);
}

void RasterChartData::loadSpecific(const ptree& node)
{
    const auto data = node.get_child_optional("chart_raster_data");
    if (!data)
        return;
    readKey(*data, "scaleX", scaleX);
    readKey(*data, "scaleY", scaleY);
    readKey(*data, "rotation", rotation);
    int kind = chartOrigin;
    readKey(*data, "chart_origin", kind);
    if (validOrigin(kind))
        chartOrigin = EChartOrigin(kind);
    double lat = origin.latitude, lng = origin.longitude;
    readKey(*data, "lat", lat);
    readKey(*data, "lng", lng);
    origin.set(lat, lng, 0.0);
}

// The numbers match getType(); anything but 1, an unknown type included, becomes a world file
// record.
std::shared_ptr<BaseChartData> createChartData(int type)
{
    if (type == 1)
        return std::make_shared<RasterChartData>();
    return std::make_shared<WorldFileData>();
}
