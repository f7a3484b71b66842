/*
 * Declares a feature that is filled through setters and then converted in place by process(). The
 * kind and the geometry variant change together: while spatial pointers are held, addSpatialRef()
 * can extend them, and after a successful build the getter for the matching type returns the
 * result while the others return null. Pointers from these getters refer into the feature itself,
 * so rebuilding, resetting or destroying it invalidates them.
 */
#pragma once
// One feature of an S-57 cell as the chart keeps it: object class, the few
// attributes the renderers use, relations, and its geometry, first as spatial
// pointers and then, once built, as drawable geometry. Copies are deep.

#include "charts/geometry/GeoBounds.h"
#include "charts/geometry/GeoPolyline.h"
#include "charts/geometry/Vec3.h"
#include "charts/iso8211/Iso8211Types.h"
#include "charts/s57/S57SpatialRef.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// A forward declaration is enough for the reference parameters, and S57Cell.h includes this
// header, so including it here would be circular.
class S57Cell;

namespace S57 {

class Feature {
public:
    // Object class codes of the S-57 object catalogue; the named ones are
    // those the chart treats specially.
    enum Object : int {
        // The fixed int underlying type lets setObjectClass() cast in codes that have no name
        // here.
        BCNCAR = 5,
        BCNSPP = 9,
        BERTHS = 10,
        BOYCAR = 14,
        BOYLAT = 17,
        BOYSPP = 19,
        CBLSUB = 22,
        CANALS = 23,
        CTNARE = 27,
        DWRTCL = 40,
        DWRTPT = 41,
        DEPARE = 42,
        DEPCNT = 43,
        DRGARE = 46,
        DRYDOC = 47,
        DMPGRD = 48,
        FAIRWY = 51,
        FLODOC = 57,
        GATCON = 61,
        HULKES = 65,
        LAKARE = 69,
        LNDARE = 71,
        LNDMRK = 74,
        LIGHTS = 75,
        MARCUL = 82,
        MORFAC = 84,
        OBSTRN = 86,
        PIPSOL = 94,
        PONTON = 95,
        RCRTCL = 108,
        RECTRC = 109,
        RIVERS = 114,
        SOUNDG = 129,
        SWPARE = 134,
        TWRTPT = 152,
        UWTROC = 153,
        UNSARE = 154,
        WRECKS = 159,
    };

    // Lies outside what setDepth() can store, so it cannot be confused with a real depth.
    static constexpr int32_t NotSet = INT32_MIN; // 0x80000000

    Feature();

    void setPrimitive(int prim);
    void setKind(int kind);
    void setObjectClass(int objl);
    void setShape(int value);
    void setDepth(double value, int slot);
    void setCategory(int value);
    void setColours(const std::vector<unsigned>& codes);
    void setScaleMinimum(int value) { scaleMinimum = value; }
    void setObjectName(const std::string& text) { objectName = text; }
    void setInformation(const std::string& text) { information = text; }
    void addMaster(const S57LongName& name) { masters.push_back(name); }
    void addSlave(const S57LongName& name) { slaves.push_back(name); }
    void addPeer(const S57LongName& name) { peers.push_back(name); }
    // Returns false once the geometry is built or when the kind holds no pointer list.
    bool addSpatialRef(const S57SpatialRef& ref);

    Object getCode() const { return objectClass; }
    int getKind() const { return kind; }
    int getPrimitive() const;
    int getScaleMinimum() const { return scaleMinimum; }
    // Gives the depth in whole units, 123 becoming 12.3, and 0.0 for a slot the class does not
    // have. NotSet is not filtered, so consult getValueCount() first.
    double getAttributeValue(int index) const;
    int getValueCount() const;
    bool isInArea(const GeoBounds& area) const { return area.intersects(bounds); }

    const std::vector<S57SpatialRef>* getSpatialRefs() const;
    const GeoPoint* getPoint() const;
    const GeoPolyline* getLineGeometry() const;
    const std::vector<GeoPolyline>* getAreaGeometry() const;
    const std::vector<geo::Vec3>* getSoundings() const;
    // Writable access to built area rings; bounds are not recomputed after a change made through
    // it.
    std::vector<GeoPolyline>* areaGeometry();

    // Turns the spatial pointers into drawable geometry from the cell's vectors.
    bool process(const S57Cell& cell);

    std::vector<S57LongName> masters;
    std::vector<S57LongName> slaves;
    std::vector<S57LongName> peers;
    std::string objectName;
    std::string information;
    int scaleMinimum = 0;
    int category = 0;
    // Packed colour codes, four bits each; -1 means none were given.
    int colours = -1;
    // Depths in tenths, or a shape code in slot 0 for beacons, buoys and mooring facilities.
    int32_t values[2] = {0, 0};
    // Unbounded until a build replaces it with the extent of the geometry.
    GeoBounds bounds;

private:
    using Geometry = std::variant<std::monostate, std::vector<S57SpatialRef>, GeoPoint, std::vector<geo::Vec3>, GeoPolyline,
                                  std::vector<GeoPolyline>>;

    int depthSlots() const;
    bool processPoint(const S57Cell& cell);
    bool processLine(const S57Cell& cell);
    bool processArea(const S57Cell& cell);
    bool processSoundings(const S57Cell& cell);

    // Pointers become built kinds as follows: 1 to 5 or 9, 2 to 7 or 11, 3 to 8 or 12, 4 to 6 or
    // 10. The higher number is for latitude/longitude.
    int kind = 0;
    Object objectClass = Object(0);
    Geometry geometry;
};

} // namespace S57
