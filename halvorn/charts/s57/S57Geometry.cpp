// Building a feature's drawable geometry from the cell's vector records, and
// the drawing order of a cell's features.

#include "charts/s57/S57Cell.h"
#include "charts/s57/S57Feature.h"

#include "logger/Log.h"

#include <algorithm>
#include <functional>

using geo::Vec3;

namespace S57 {

namespace {

// The result points into the cell's map, so it holds only while that entry exists. Null means the
// node is unknown.
const GeoPoint* findNode(const std::map<uint32_t, GeoPoint>& nodes, uint32_t rcid)
{
    const auto found = nodes.find(rcid);
    return found == nodes.end() ? nullptr : &found->second;
}

const S57Edge* edgeOf(const S57SpatialRef& ref, const S57Cell& cell)
{
    if (ref.RCNM != 130)
        return nullptr;
    const auto found = cell.getEdges().find(ref.RCID);
    return found == cell.getEdges().end() ? nullptr : &found->second;
}

// Adds one edge in the direction its pointer asks for. An edge from node A to B with points p1, p2
// gives A p1 p2 B, or B p2 p1 A when reversed. A node that is not found is left out, and an
// unknown edge adds nothing. Chained edges repeat their shared node, as the end of one and the
// start of the next.
void appendEdge(GeoPolyline& line, const S57SpatialRef& ref, const S57Cell& cell, bool useNodes)
{
    const S57Edge* edge = edgeOf(ref, cell);
    if (edge == nullptr)
        return;
    const bool reversed = ref.isReversed();
    const bool flag = ref.isMasked();
    // The extra 2 leaves room for the start and end nodes.
    line.reserve(line.size() + edge->points.size() + 2);
    if (useNodes) {
        if (const GeoPoint* start = findNode(cell.getConnectedNodes(), reversed ? edge->endNode : edge->beginNode))
            line.append(*start, flag);
    }
    if (!reversed) {
        line.insert(edge->points.data(), edge->points.size(), flag);
    } else {
        for (auto p = edge->points.rbegin(); p != edge->points.rend(); ++p)
            line.append(*p, flag);
    }
    if (useNodes) {
        if (const GeoPoint* end = findNode(cell.getConnectedNodes(), reversed ? edge->beginNode : edge->endNode))
            line.append(*end, flag);
    }
}

// The line must hold at least one point, since point 0 seeds the box.
GeoBounds boundsOf(const GeoPolyline& line)
{
    GeoBounds b(line.point(0), line.point(0));
    for (size_t i = 1; i < line.size(); ++i)
        b.extend(line.point(i));
    return b;
}

// Lower ranks come earlier in the drawing order, so depth areas lie beneath land, water bodies and
// the rest.
int areaRank(int objl)
{
    switch (objl) {
    case Feature::DEPARE: return 0;
    case Feature::DRGARE: case Feature::FLODOC: case Feature::HULKES: case Feature::LNDARE: case Feature::PONTON:
    case Feature::UNSARE:
        return 1;
    case Feature::CANALS: case Feature::LAKARE: case Feature::RIVERS: return 2;
    case Feature::CTNARE: return 3;
    default: return 4;
    }
}

} // namespace

// Runs the builder for the feature's kind once; a repeated call on a built feature returns true
// and changes nothing. On failure the feature drops to kind 0 with no geometry, which also keeps
// it out of a drawing list built afterwards.
bool Feature::process(const S57Cell& cell)
{
    if (kind < 1 || kind > 4)
        return true; // built already, or nothing to build
    bool built = false;
    const char* message = "";
    switch (kind) {
    case 1: built = processPoint(cell); message = "ProcessPoint(): error"; break;
    case 2: built = processLine(cell); message = "ProcessLine(): error"; break;
    case 3: built = processArea(cell); message = "ProcessArea(): error"; break;
    case 4: built = processSoundings(cell); message = "ProcessSoundings(): error"; break;
    }
    if (!built) {
        kind = 0;
        geometry = std::monostate();
        SYS_LOG(warning) << cell.fileName() << ": " << message;
    }
    return built;
}

bool Feature::processPoint(const S57Cell& cell)
{
    // The pointers are copied out first because resetting the variant on the next line destroys
    // the stored list. The other builders do the same.
    const std::vector<S57SpatialRef> refs = std::get<std::vector<S57SpatialRef>>(geometry);
    geometry = std::monostate();
    // A point needs exactly one pointer; none or several is a failure.
    if (refs.size() != 1)
        return false;
    const GeoPoint* position = nullptr;
    if (refs[0].RCNM == 120)
        position = findNode(cell.getConnectedNodes(), refs[0].RCID);
    else if (refs[0].RCNM == 110)
        position = findNode(cell.getIsolatedNodes(), refs[0].RCID);
    if (position == nullptr)
        return false;
    if (objectClass == WRECKS) {
        SYS_LOG(debug) << "ProcessPoint(): WRECK: " << *position;
    }
    geometry = *position;
    bounds = GeoBounds(*position, *position);
    kind = cell.coordinateUnits() == 1 ? 9 : 5;
    return true;
}

bool Feature::processLine(const S57Cell& cell)
{
    const std::vector<S57SpatialRef> refs = std::get<std::vector<S57SpatialRef>>(geometry);
    geometry = std::monostate();
    const int dstr = cell.dataStructure();
    // Under these structures an edge's end positions are stored as connected nodes and must be
    // added around its own points.
    const bool useNodes = dstr == 2 || dstr == 3 || dstr == 4;
    size_t total = 0;
    for (const S57SpatialRef& ref : refs)
        total += ref.count();
    GeoPolyline line(total);
    for (const S57SpatialRef& ref : refs)
        appendEdge(line, ref, cell, useNodes);
    // Pointers that resolve to no points fail here, which also protects boundsOf() from an empty
    // line.
    if (refs.empty() || line.isEmpty())
        return false;
    bounds = boundsOf(line);
    geometry = std::move(line);
    kind = cell.coordinateUnits() == 1 ? 11 : 7;
    return true;
}

// Chains edges into rings in pointer order, so the edges of one ring must follow each other. The
// first ring keeps its direction and later closed rings are reversed. Pointers to other record
// types or unknown edges are skipped.
bool Feature::processArea(const S57Cell& cell)
{
    const std::vector<S57SpatialRef> refs = std::get<std::vector<S57SpatialRef>>(geometry);
    geometry = std::monostate();
    const int dstr = cell.dataStructure();
    const bool useNodes = dstr == 2 || dstr == 3;
    std::vector<GeoPolyline> rings;
    if (!refs.empty())
        rings.emplace_back();
    // Zero means no ring is open; the next edge then supplies the start node.
    uint32_t ringStartNode = 0;
    bool ringStarted = false;
    GeoPoint ringStartPoint;

    auto closeRing = [&rings]() {
        if (rings.size() > 1)
            rings.back().reverse();
        // Opens an empty ring for the next edge. After the last closure nothing fills it, and it
        // is removed below the loop.
        rings.emplace_back();
    };

    for (const S57SpatialRef& ref : refs) {
        if (ref.RCNM != 130)
            continue;
        const S57Edge* edge = edgeOf(ref, cell);
        if (edge == nullptr)
            continue;
        // The edge is added before the closure test, so the closing edge belongs to the ring it
        // ends.
        appendEdge(rings.back(), ref, cell, useNodes);
        const bool reversed = ref.isReversed();
        if (useNodes) {
            if (ringStartNode == 0)
                ringStartNode = reversed ? edge->endNode : edge->beginNode;
            // With edges 5 to 6, 6 to 7 and 7 to 5, the start is 5 and the third edge closes the
            // ring. An edge that begins and ends at one node closes a ring alone.
            if ((reversed ? edge->beginNode : edge->endNode) == ringStartNode) {
                ringStartNode = 0;
                closeRing();
            }
        } else if (edge->points.size() >= 2) {
            // Without node positions a ring ends where an edge's last point
            // returns to the first point of the ring's first edge.
            const GeoPoint first = reversed ? edge->points.back() : edge->points.front();
            const GeoPoint last = reversed ? edge->points.front() : edge->points.back();
            if (!ringStarted) {
                ringStarted = true;
                ringStartPoint = first;
            }
            // The comparison is exact, with no tolerance. The start point is set just before, so a
            // single edge that returns to its own first point closes at once.
            if (last.x == ringStartPoint.x && last.y == ringStartPoint.y) {
                ringStarted = false;
                closeRing();
            }
        }
    }
    if (!rings.empty() && rings.back().isEmpty())
        rings.pop_back();
    if (refs.empty() || rings.empty())
        return false;
    // Only the first ring sets the bounds; later rings do not widen them.
    bounds = boundsOf(rings.front());
    geometry = std::move(rings);
    kind = cell.coordinateUnits() == 1 ? 12 : 8;
    return true;
}

// Joins the sounding sets of the referenced isolated nodes in pointer order. Nodes without a set
// are skipped, and one set found is enough to succeed.
bool Feature::processSoundings(const S57Cell& cell)
{
    const std::vector<S57SpatialRef> refs = std::get<std::vector<S57SpatialRef>>(geometry);
    geometry = std::monostate();
    std::vector<Vec3> soundings;
    bool found = false;
    for (const S57SpatialRef& ref : refs) {
        if (ref.RCNM != 110)
            continue;
        const auto set = cell.getSoundingSets().find(ref.RCID);
        if (set == cell.getSoundingSets().end())
            continue;
        soundings.insert(soundings.end(), set->second.begin(), set->second.end());
        found = true;
    }
    if (!found)
        return false;
    // Remains empty when the sets found hold no soundings. Otherwise the first position replaces
    // it and the rest extend it; depth plays no part.
    bounds = GeoBounds::empty();
    for (size_t i = 0; i < soundings.size(); ++i) {
        const GeoPoint p(soundings[i].x, soundings[i].y);
        if (i == 0)
            bounds = GeoBounds(p, p);
        else
            bounds.extend(p);
    }
    geometry = std::move(soundings);
    kind = cell.coordinateUnits() == 1 ? 10 : 6;
    return true;
}

} // namespace S57

// The list holds pointers into the feature map, whose elements keep their addresses on insertion
// but not after erasure. Call it again after features are removed or change primitive. Features
// with primitive 0 or 255 are not listed.
void S57Cell::buildFeatures()
{
    m_featureList.clear();
    for (auto& [name, feature] : m_features) {
        if (feature.getPrimitive() == 3)
            m_featureList.push_back(&feature);
    }
    std::sort(m_featureList.begin(), m_featureList.end(), [](const S57::Feature* a, const S57::Feature* b) {
        const int ra = S57::areaRank(a->getCode());
        const int rb = S57::areaRank(b->getCode());
        if (ra != rb)
            return ra < rb;
        // Equal ranks are ordered by address; std::less guarantees a consistent order for
        // unrelated pointers, which a plain comparison does not. The order within a rank can
        // therefore differ between runs.
        return std::less<const S57::Feature*>()(a, b);
    });
    // Lines, points, then soundings, each group in the map's key order, so these are drawn after
    // the areas.
    for (int primitive : {2, 1, 4}) {
        for (auto& [name, feature] : m_features) {
            if (feature.getPrimitive() == primitive)
                m_featureList.push_back(&feature);
        }
    }
}
