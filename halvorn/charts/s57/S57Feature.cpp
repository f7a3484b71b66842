/*
 * Stores a feature's attributes and guards access to its geometry variant. Kind tells which stage
 * the geometry is in: 1 to 4 and 255 hold spatial pointers, 5 to 12 hold built geometry, and 0
 * holds nothing. The object class must be set before shape, depth or category, because those
 * setters use it to choose slots and limits. Out-of-range attribute input is dropped without an
 * error.
 */
#include "charts/s57/S57Feature.h"

#include <cmath>

using geo::Vec3;

namespace S57 {

namespace {
bool isBeaconOrBuoyOrMooring(int objl, bool& beacon)
{
    // The flag is written on both outcomes, so callers may read it even when the result is false.
    beacon = objl >= 5 && objl <= 9;
    return beacon || (objl >= 14 && objl <= 19) || objl == Feature::MORFAC;
}
} // namespace

Feature::Feature()
{
    bounds.setUnbounded();
}

void Feature::setPrimitive(int prim)
{
    masters.clear();
    slaves.clear();
    peers.clear();
    setKind(prim);
}

// Installs a fresh, empty pointer list for an unbuilt kind, discarding earlier geometry. A built
// kind such as 9 is not accepted here and gives 0.
void Feature::setKind(int newKind)
{
    if ((newKind >= 1 && newKind <= 4) || newKind == 255) {
        kind = newKind;
        geometry = std::vector<S57SpatialRef>();
    } else {
        kind = 0;
        geometry = std::monostate();
    }
}

void Feature::setObjectClass(int objl)
{
    objectClass = Object(objl);
    bool beacon = false;
    if (isBeaconOrBuoyOrMooring(objl, beacon)) {
        // Slot 0 holds the shape for these classes, with 0 as its start value; for the others both
        // slots are depths and start as NotSet.
        values[0] = 0;
    } else {
        values[0] = NotSet;
        values[1] = NotSet;
    }
}

void Feature::setShape(int value)
{
    bool beacon = false;
    if (!isBeaconOrBuoyOrMooring(objectClass, beacon))
        return;
    if (value >= 0 && value < (beacon ? 8 : 9))
        values[0] = value;
}

int Feature::depthSlots() const
{
    switch (objectClass) {
    case BERTHS: case DEPCNT: case DRYDOC: case FAIRWY: case FLODOC: case GATCON: case MARCUL: case OBSTRN:
    case SWPARE: case UWTROC: case WRECKS:
        return 1;
    case CBLSUB: case DWRTCL: case DWRTPT: case DEPARE: case DRGARE: case PIPSOL: case RCRTCL: case RECTRC:
    case TWRTPT:
        return 2;
    default:
        return 0;
    }
}

void Feature::setDepth(double value, int slot)
{
    if (slot < 0 || slot >= depthSlots())
        return;
    // Depths are kept in tenths: 12.34 becomes 123, and 0.25 becomes 3.
    const double tenths = std::round(value * 10.0); // halves away from zero
    // The negated test also rejects NaN. The lower bound is one above INT32_MIN because that value
    // means NotSet.
    if (!(tenths >= INT32_MIN + 1.0 && tenths <= INT32_MAX))
        return; // out of the slot's range: kept as not set
    values[slot] = static_cast<int32_t>(tenths);
}

void Feature::setCategory(int value)
{
    int limit;
    switch (objectClass) {
    case BCNCAR: case BOYCAR: limit = 5; break;
    case DMPGRD: limit = 7; break;
    case LNDMRK: limit = 22; break;
    case MORFAC: limit = 8; break;
    case OBSTRN: limit = 11; break;
    default: category = value; return;
    }
    // The limit is exclusive: an obstruction takes 0 to 10, and 11 leaves the old category in
    // place.
    if (value >= 0 && value < limit)
        category = value;
}

void Feature::setColours(const std::vector<unsigned>& codes)
{
    if (codes.empty()) {
        colours = -1;
        return;
    }
    uint32_t packed = 0;
    // Four bits per colour, first colour lowest: codes 3, 1 give 0x13. Colours after the eighth
    // are ignored.
    for (size_t i = 0; i < codes.size() && i < 8; ++i)
        packed |= (codes[i] & 0xFu) << (4 * i);
    colours = static_cast<int>(packed);
}

bool Feature::addSpatialRef(const S57SpatialRef& ref)
{
    auto* refs = std::get_if<std::vector<S57SpatialRef>>(&geometry);
    if (refs == nullptr || !((kind >= 1 && kind <= 4) || kind == 255))
        return false;
    refs->push_back(ref);
    return true;
}

// Maps built kinds back to the primitive they came from, so callers can sort features before or
// after building.
int Feature::getPrimitive() const
{
    switch (kind) {
    case 1: case 2: case 3: case 4: case 255: return kind;
    case 5: case 9: return 1;
    case 6: case 10: return 4;
    case 7: case 11: return 2;
    case 8: case 12: return 3;
    default: return 0;
    }
}

double Feature::getAttributeValue(int index) const
{
    if (index < 0 || index >= depthSlots())
        return 0.0;
    return values[index] / 10.0;
}

int Feature::getValueCount() const
{
    int count = depthSlots();
    // Drops only trailing unset slots: slot 1 set with slot 0 unset still counts 2.
    while (count > 0 && values[count - 1] == NotSet)
        --count;
    return count;
}

const std::vector<S57SpatialRef>* Feature::getSpatialRefs() const
{
    return std::get_if<std::vector<S57SpatialRef>>(&geometry);
}

const GeoPoint* Feature::getPoint() const
{
    return (kind == 5 || kind == 9) ? std::get_if<GeoPoint>(&geometry) : nullptr;
}

const GeoPolyline* Feature::getLineGeometry() const
{
    return (kind == 7 || kind == 11) ? std::get_if<GeoPolyline>(&geometry) : nullptr;
}

const std::vector<GeoPolyline>* Feature::getAreaGeometry() const
{
    return (kind == 8 || kind == 12) ? std::get_if<std::vector<GeoPolyline>>(&geometry) : nullptr;
}

std::vector<GeoPolyline>* Feature::areaGeometry()
{
    return (kind == 8 || kind == 12) ? std::get_if<std::vector<GeoPolyline>>(&geometry) : nullptr;
}

const std::vector<Vec3>* Feature::getSoundings() const
{
    return (kind == 6 || kind == 10) ? std::get_if<std::vector<Vec3>>(&geometry) : nullptr;
}

} // namespace S57
