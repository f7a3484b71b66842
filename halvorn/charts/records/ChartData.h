#pragma once
// Raster chart records: a picture laid on the earth, either by the six
// parameters of an ESRI world file (WorldFileData) or by scale, rotation and
// an anchor in web-map pixel space (RasterChartData). Each computes its four
// geographic corners; records are saved in the project's property tree.

#include "charts/geodesy/EastingNorthing.h"
#include "charts/geodesy/LatLong.h"
#include "charts/geodesy/UTMZone.h"

#include <QByteArray>
#include <QRectF>
#include <QString>

#include <boost/property_tree/ptree_fwd.hpp>

#include <array>
#include <memory>
#include <string>
#include <vector>

class QPixmap;

class BaseChartData {
public:
    enum EChartOrigin : int { TopLeft = 0, BottomLeft = 1, TopRight = 2, BottomRight = 3, Centre = 4 };

    BaseChartData();
    BaseChartData(const BaseChartData& other) = default;
    BaseChartData& operator=(const BaseChartData& other) = default;
    virtual ~BaseChartData() = default;

    virtual void update();
    virtual void reset();
    virtual bool isValid() const = 0;
    // The world file's six lines; empty when the record has none to give.
    virtual QByteArray worldFileText() const = 0;
    virtual int getType() const = 0;
    virtual CLatLong getCentre() const;
    virtual void saveSpecific(boost::property_tree::ptree& node) const = 0;
    virtual void loadSpecific(const boost::property_tree::ptree& node) = 0;

    void save(boost::property_tree::ptree& node) const;
    void load(const boost::property_tree::ptree& node);
    QRectF boundsInDisplay(int projection, const CLatLong& displayOrigin, int ellipsoidIndex) const;
    // Writes the world file whole; false when there is none to give or it was not written.
    bool writeWorldFile(const QString& path) const;
    // Writes the picture as a TIFF file named like the world file with ".tif"
    // for ".tfw", then the world file; true when both were written. Each file
    // is replaced whole, so a failed export leaves earlier files as they were.
    bool exportGeoTiff(const QString& worldFilePath);

    // The same in two steps, for an export written on the disk worker: the
    // files are made here, where the picture lives (nothing when it has no
    // picture, no world file to give or a name without ".tfw"), and written
    // from any thread.
    struct GeoTiffFiles {
        QString picturePath;
        QByteArray picture;
        QString worldPath;
        QByteArray world;
        bool isEmpty() const { return picture.isEmpty() || world.isEmpty(); }
    };
    GeoTiffFiles geoTiffFiles(const QString& worldFilePath) const;
    static bool writeGeoTiffFiles(const GeoTiffFiles& files);

    // The picture's size in pixels; a record without a loaded picture counts as 0 x 0.
    int pixelWidth() const;
    int pixelHeight() const;

    QString name = "Base";
    float transparency = 1.0f;
    bool greyScale = false;
    std::vector<std::shared_ptr<BaseChartData>> children;
    std::shared_ptr<QPixmap> pixmap;
    std::string rasterFile;
    std::array<CLatLong, 4> corners;
    int ellipsoid = 9; // WGS 84 until a caller chooses another

protected:
    void refreshName();
};

class WorldFileData : public BaseChartData {
public:
    WorldFileData();

    void update() override;
    void reset() override;
    bool isValid() const override;
    QByteArray worldFileText() const override;
    int getType() const override { return 0; }
    void saveSpecific(boost::property_tree::ptree& node) const override;
    void loadSpecific(const boost::property_tree::ptree& node) override;

    double A = 0, D = 0, B = 0, E = 0, C = 0, F = 0;
    CUTMZone zone;
    int gridEllipsoid = 9;
    std::string worldFile;
    CUTMEastingNorthing originGrid;
    CLatLong origin;
    EChartOrigin chartOrigin = TopLeft;
};

class RasterChartData : public BaseChartData {
public:
    RasterChartData();

    void update() override;
    void reset() override;
    bool isValid() const override;
    QByteArray worldFileText() const override;
    int getType() const override { return 1; }
    void saveSpecific(boost::property_tree::ptree& node) const override;
    void loadSpecific(const boost::property_tree::ptree& node) override;

    double scaleX = 1.0;
    double scaleY = -1.0;
    double rotation = 0.0;
    EChartOrigin chartOrigin = TopLeft;
    CLatLong origin;
};

std::shared_ptr<BaseChartData> createChartData(int type);

// The six world-file numbers A, D, B, E, C, F, one a line with six decimals.
QByteArray worldFileText(double a, double d, double b, double e, double c, double f);
