#pragma once
// One S-57 cell file: decoded completely on request into what the chart
// renderers need (data set parameters, features with their pointers, and the
// vector records), after which every feature's geometry is built.

#include "charts/geometry/GeoBounds.h"
#include "charts/geometry/GeoPoint.h"
#include "charts/geometry/Vec3.h"
#include "charts/iso8211/Iso8211File.h"
#include "charts/s57/S57Feature.h"
#include "charts/s57/S57SpatialRef.h"

#include <map>
#include <string>
#include <vector>

class S57Cell : public Iso8211File {
public:
    S57Cell(const std::string& fileName, const GeoBounds& catalogueBounds, const std::string& cellName);

    bool decode();
    // Rebuilds the drawing order: areas by rank, then lines, points and soundings.
    void buildFeatures();

    const std::string& cellName() const { return m_cellName; }
    GeoBounds getArea() const { return m_area; }
    int coordinateUnits() const { return m_coun; }
    int dataStructure() const { return m_dstr; }
    double coordinateFactor() const { return m_coordinateFactor; }
    double soundingFactor() const { return m_soundingFactor; }

    const std::map<S57LongName, S57::Feature>& getFeatures() const { return m_features; }
    const std::vector<S57::Feature*>& getFeatureList() const { return m_featureList; }
    const std::map<uint32_t, std::vector<geo::Vec3>>& getSoundingSets() const { return m_soundingSets; }
    const std::map<uint32_t, GeoPoint>& getConnectedNodes() const { return m_connectedNodes; }
    const std::map<uint32_t, GeoPoint>& getIsolatedNodes() const { return m_isolatedNodes; }
    const std::map<uint32_t, S57Edge>& getEdges() const { return m_edges; }

private:
    struct RecordState {
        S57::Feature feature;
        S57LongName longName;
        S57RecordName vectorName;
        bool edgePointsRead = false; // this record's SG2D came before its VRPT
    };

    bool decodeRecords();
    bool decodeField(RecordState& state);
    void readDSSI();
    void readDSPM();
    void readDSPR();
    bool readATTF(RecordState& state);
    bool readFFPT(RecordState& state);
    bool readFSPT(RecordState& state);
    bool readVRPT(const RecordState& state);
    void readSG2D(RecordState& state);
    void readSG3D(const RecordState& state);
    bool fail(const std::string& message, const std::string& detail = std::string());

    std::string m_cellName;
    GeoBounds m_area;
    double m_coordinateFactor = 1.0;
    std::vector<double> m_coordinates;   // one coordinate field's values, kept between fields
    double m_soundingFactor = 1.0;
    double m_falseEasting = 0.0;
    double m_falseNorthing = 0.0;
    int m_projection = 0;
    int m_coun = 0;
    int m_dstr = 0;

    std::map<S57LongName, S57::Feature> m_features;
    std::map<uint32_t, std::vector<geo::Vec3>> m_soundingSets;
    std::map<uint32_t, GeoPoint> m_connectedNodes;
    std::map<uint32_t, GeoPoint> m_isolatedNodes;
    std::map<uint32_t, S57Edge> m_edges;
    std::vector<S57::Feature*> m_featureList;
};
