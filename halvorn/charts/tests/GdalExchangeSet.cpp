/*
 * Composes a small chart as GeoJSON text in the shape of S-57 records and has it converted into a
 * cell with a catalogue beside it. Boxes are first split into corner nodes and edges, which get
 * running ids. The area and line features carry no geometry of their own and refer to those edges
 * by id, so a box must be in the topology before a feature can use it. The same box values go back
 * to the caller, which can therefore look for each feature where it was drawn.
 */
#include "GdalExchangeSet.h"

#include "GdalCell.h"
#include "S57FixtureCell.h"

#include <map>
#include <sstream>
#include <vector>

namespace chartstest {

namespace {

// A stream's default of six significant digits would turn 56.00042 into 56.0004, an error of about
// 2 m in latitude; twelve digits keep the small offsets used here.
std::string number(double v)
{
    std::ostringstream out;
    out.precision(12);
    out << v;
    return out.str();
}

std::string list(const std::vector<int>& v)
{
    std::string s = "[";
    for (size_t i = 0; i < v.size(); ++i)
        s += (i ? "," : "") + std::to_string(v[i]);
    return s + "]";
}

std::string collection(const std::vector<std::string>& features)
{
    std::string out = "{\"type\":\"FeatureCollection\",\"features\":[";
    for (size_t i = 0; i < features.size(); ++i)
        out += (i ? "," : "") + features[i];
    return out + "]}";
}

// The extra text is spliced in straight after RUIN, so it must be empty or begin with a comma. The
// geometry is inserted as it is and must already be JSON.
std::string vectorRecord(int rcnm, int rcid, const std::string& extra, const std::string& geometry)
{
    return "{\"type\":\"Feature\",\"properties\":{\"RCNM\":" + std::to_string(rcnm) + ",\"RCID\":" +
           std::to_string(rcid) + ",\"RVER\":1,\"RUIN\":1" + extra + "},\"geometry\":" + geometry + "}";
}

struct EdgeUse {
    int edge;
    int usage;   // 1 exterior, 2 interior, 255 a line
};

// The five lists run in parallel: entry i of each describes the same edge. An edge use {200, 1}
// adds 200 to NAME_RCID and 1 to USAG. The number given as fidn also serves as RCID, so it must
// differ between features, and the attributes must be empty or begin with a comma.
std::string featureRecord(int fidn, int prim, int objl, const std::vector<EdgeUse>& edges, const std::string& attributes)
{
    std::vector<int> rcnm, rcid, ornt, usag, mask;
    for (const EdgeUse& e : edges) {
        rcnm.push_back(130);
        rcid.push_back(e.edge);
        ornt.push_back(1);
        usag.push_back(e.usage);
        mask.push_back(255);
    }
    return "{\"type\":\"Feature\",\"properties\":{\"RCID\":" + std::to_string(fidn) + ",\"PRIM\":" +
           std::to_string(prim) + ",\"GRUP\":2,\"OBJL\":" + std::to_string(objl) +
           ",\"RVER\":1,\"AGEN\":550,\"FIDN\":" + std::to_string(fidn) + ",\"FIDS\":1,\"NAME_RCNM\":" + list(rcnm) +
           ",\"NAME_RCID\":" + list(rcid) + ",\"ORNT\":" + list(ornt) + ",\"USAG\":" + list(usag) +
           ",\"MASK\":" + list(mask) + attributes + "},\"geometry\":null}";
}

// Connected nodes and the edges between them, each edge with its midpoint as
// its one interior point.
struct Topology {
    std::vector<std::string> nodes;
    std::vector<std::string> edges;
    // Ids run on from box to box: the first takes nodes 100 to 103 and edges 200 to 203, the
    // second nodes 104 to 107 and edges 204 to 207.
    int nextNode = 100;
    int nextEdge = 200;

    // Edges of a box, anticlockwise from its south-west corner: south, east, north, west.
    std::vector<int> box(const LonLatBox& b)
    {
        const double corners[4][2] = {{b.west, b.south}, {b.east, b.south}, {b.east, b.north}, {b.west, b.north}};
        int ids[4];
        // All four node ids must exist before the edges are made, because the last edge ends at
        // the first node.
        for (int i = 0; i < 4; ++i) {
            ids[i] = nextNode++;
            nodes.push_back(vectorRecord(120, ids[i], "",
                                         "{\"type\":\"Point\",\"coordinates\":[" + number(corners[i][0]) + "," +
                                             number(corners[i][1]) + "]}"));
        }
        std::vector<int> out;
        for (int i = 0; i < 4; ++i) {
            // Wraps round to close the ring: for i = 3 this gives corner 0.
            const int j = (i + 1) % 4;
            const int id = nextEdge++;
            const std::string ends = ",\"NAME_RCNM_0\":120,\"NAME_RCID_0\":" + std::to_string(ids[i]) +
                                     ",\"ORNT_0\":255,\"USAG_0\":255,\"TOPI_0\":1,\"MASK_0\":255,\"NAME_RCNM_1\":120,"
                                     "\"NAME_RCID_1\":" +
                                     std::to_string(ids[j]) +
                                     ",\"ORNT_1\":255,\"USAG_1\":255,\"TOPI_1\":2,\"MASK_1\":255";
            // The end points come from the two nodes named above, so the geometry holds the
            // midpoint alone. A south edge from (1, 0) to (3, 0) is written as [[2,0]].
            const double mx = (corners[i][0] + corners[j][0]) / 2.0;
            const double my = (corners[i][1] + corners[j][1]) / 2.0;
            edges.push_back(vectorRecord(130, id, ends,
                                         "{\"type\":\"LineString\",\"coordinates\":[[" + number(mx) + "," + number(my) +
                                             "]]}"));
            out.push_back(id);
        }
        return out;
    }
};

std::vector<EdgeUse> uses(const std::vector<int>& edges, int usage)
{
    std::vector<EdgeUse> out;
    for (int e : edges)
        out.push_back({e, usage});
    return out;
}

} // namespace

GdalExchangeSet writeGdalExchangeSet(const TempFolder& folder, double lon, double lat)
{
    // About 62 m of longitude and 111 m of latitude per thousandth of a degree at 56 degrees.
    GdalExchangeSet set;
    set.shallow = {lon - 0.0020, lat - 0.0008, lon - 0.0002, lat + 0.0010};
    // Lies strictly inside the shallow area on all four sides, so the two rings do not touch.
    set.hole = {lon - 0.0014, lat - 0.0003, lon - 0.0008, lat + 0.0004};
    // Its north side is the south side of the shallow area, with the same west and east limits, so
    // the two depth areas meet without a gap.
    set.deep = {lon - 0.0020, lat - 0.0016, lon - 0.0002, lat - 0.0008};
    // Leaves a strip 0.0004 degrees wide between depth areas and land; the point (lon, lat) itself
    // lies in that strip, outside all the areas.
    set.land = {lon + 0.0002, lat - 0.0016, lon + 0.0020, lat + 0.0010};
    set.soundingLon = set.hole.midLon();
    set.soundingLat = set.hole.midLat();

    Topology topology;
    // Boxes share no nodes or edges, so the common side of shallow and deep is stored twice under
    // different ids.
    const std::vector<int> shallow = topology.box(set.shallow);
    const std::vector<int> hole = topology.box(set.hole);
    const std::vector<int> deep = topology.box(set.deep);
    const std::vector<int> land = topology.box(set.land);

    // One feature holds both rings: four exterior edges first, then the four of the hole marked as
    // interior.
    std::vector<EdgeUse> shallowEdges = uses(shallow, 1);
    for (const EdgeUse& e : uses(hole, 2))
        shallowEdges.push_back(e);
    // The SOUNDG feature below refers to this record by 110 and 1, so both places must change
    // together. The second sounding, 6.5, sits near the north-west corner of the shallow area,
    // clear of the hole.
    const std::string soundings = vectorRecord(
        110, 1, "",
        "{\"type\":\"MultiPoint\",\"coordinates\":[[" + number(set.soundingLon) + "," + number(set.soundingLat) +
            ",4.5],[" + number(set.shallow.west + 0.0002) + "," + number(set.shallow.north - 0.0002) + ",6.5]]}");
    const std::map<std::string, std::string> layers{
        {"IsolatedNode", collection({soundings})},
        {"ConnectedNode", collection(topology.nodes)},
        {"Edge", collection(topology.edges)},
        {"DEPARE", collection({featureRecord(1, 3, 42, shallowEdges, ",\"DRVAL1\":0,\"DRVAL2\":10"),
                               featureRecord(2, 3, 42, uses(deep, 1), ",\"DRVAL1\":10,\"DRVAL2\":20")})},
        {"LNDARE", collection({featureRecord(3, 3, 71, uses(land, 1), "")})},
        // The land's west edge.
        {"COALNE", collection({featureRecord(4, 2, 30, {{land[3], 255}}, "")})},
        {"SOUNDG",
         collection({"{\"type\":\"Feature\",\"properties\":{\"RCID\":5,\"PRIM\":1,\"GRUP\":2,\"OBJL\":129,\"RVER\":1,"
                     "\"AGEN\":550,\"FIDN\":5,\"FIDS\":1,\"NAME_RCNM\":[110],\"NAME_RCID\":[1],\"ORNT\":[255],"
                     "\"USAG\":[255],\"MASK\":[255]},\"geometry\":null}"})},
    };
    set.cell = writeCellWithGdal(folder, layers);
    // The catalogue must name the file as writeCellWithGdal does. Its limits are put together from
    // several boxes to enclose all of them: south from deep, west from shallow, north and east
    // from land.
    set.catalogue = folder.write("CATALOG.031",
                                 S57FixtureCell::catalogue({S57FixtureCell::catalogueEntry(
                                     "GDALCELL.000", set.deep.south, set.shallow.west, set.land.north, set.land.east)}));
    return set;
}

} // namespace chartstest
