/*
 * Decodes one S-57 cell file into nodes, edges, sounding sets and features. decode() reads the
 * file record by record; decodeField() sends each field to its reader, and RecordState carries
 * names and feature parts from one field of a record to the next. The data set fields have to come
 * before the rest, since they fix the coordinate factors and the data structure that the later
 * readers use. Spatial records have to precede the features that point at them, because readFSPT()
 * looks up their point counts at once.
 */
#include "charts/s57/S57Cell.h"

#include "charts/iso8211/Iso8211Values.h"
#include "charts/s57/S57CodeTables.h"
#include "logger/Log.h"

#include <cerrno>
#include <cstdlib>

using geo::Vec3;

namespace {

enum Attribute : int {
    BCNSHP = 2,
    BOYSHP = 4,
    CATCAM = 13,
    CATDPG = 23,
    CATLMK = 35,
    CATMOR = 40,
    CATOBS = 42,
    COLOUR = 75,
    DRVAL1 = 87,
    DRVAL2 = 88,
    INFORM = 102,
    OBJNAM = 116,
    SCAMIN = 133,
    VALDCO = 174,
    VALSOU = 179,
};

// A whole unsigned decimal, as the attribute texts hold them.
bool wholeUnsigned(const std::string& text, unsigned& value)
{
    // Ten digits are enough for the largest 32-bit value, 4294967295. A sign is refused, so "-1"
    // gives false and leaves value untouched.
    if (text.empty() || text.size() > 10 || text[0] == '-' || text[0] == '+')
        return false;
    uint32_t v = 0;
    if (!iso8211::parseUInt(text, v))
        return false;
    value = v;
    return true;
}

bool wholeNumber(const std::string& text, double& value)
{
    return iso8211::parseReal(text, value);
}

// "1,3,0,4": values until one is 0 or is not followed by a comma.
std::vector<unsigned> colourList(const std::string& text)
{
    std::vector<unsigned> codes;
    const char* p = text.c_str();
    while (*p != '\0') {
        // strtoul() would take "-1" and wrap it to a huge code, so a sign ends the list.
        if (*p == '-' || *p == '+')
            break;
        char* end = nullptr;
        // strtoul() reports overflow through errno and does not clear it, so it is reset before
        // each call. For "1,,3" the second call reads no digits, end equals p, and the list is
        // {1}.
        errno = 0;
        const unsigned long v = std::strtoul(p, &end, 10);
        if (end == p || errno != 0 || v == 0)
            break;
        codes.push_back(static_cast<unsigned>(v));
        if (*end != ',')
            break;
        p = end + 1;
    }
    return codes;
}

const char* primitiveName(int primitive)
{
    switch (primitive) {
    case 3: return "Area";
    case 2: return "Line";
    case 1: return "Point";
    case 4: return "Soundings";
    default: return "Other";
    }
}

} // namespace

S57Cell::S57Cell(const std::string& fileName, const GeoBounds& catalogueBounds, const std::string& cellName)
    : Iso8211File(fileName), m_cellName(cellName), m_area(catalogueBounds)
{
}

bool S57Cell::fail(const std::string& message, const std::string& detail)
{
    setError(message, detail);
    return false;
}

// Reads to the end of the file or to the first error. readNextRecord() returning false ends the
// loop in either case, so atEnd() tells a complete reading from a broken one.
bool S57Cell::decodeRecords()
{
    if (!readDDR())
        return false;
    while (readNextRecord()) {
        RecordState state;
        while (hasMoreFields()) {
            if (!readNextField())
                return false;
            if (!decodeField(state))
                return false;
        }
    }
    return atEnd();
}

bool S57Cell::decode()
{
    const bool read = decodeRecords();
    // The file is not needed after its one reading; an exchange set of many
    // cells must not hold a descriptor per cell.
    reader().close();
    if (!read) {
        SYS_LOG(warning) << errorText();
        return false;
    }

    SYS_LOG(debug) << "Sounding sets:   " << m_soundingSets.size();
    SYS_LOG(debug) << "Isolated nodes:  " << m_isolatedNodes.size();
    SYS_LOG(debug) << "Connected nodes: " << m_connectedNodes.size();
    SYS_LOG(debug) << "Edges:           " << m_edges.size();
    SYS_LOG(debug) << "Features:        " << m_features.size();

    bool first = true;
    // Each feature is handed the whole cell, so this waits until the records are all in. A feature
    // that fails is logged, and decode() still returns true.
    for (auto& [name, feature] : m_features) {
        if (!feature.process(*this)) {
            SYS_LOG(warning) << fileName() << ": Error processing feature data";
        } else if (first) {
            m_area = feature.bounds;
        } else {
            m_area.unite(feature.bounds);
        }
        first = false;
    }
    SYS_LOG(debug) << fileName() << ": -- Success!";
    return true;
}

namespace {

// "FRID" becomes 0x46524944. Being constexpr it can serve as a case label, and the uint8_t step
// keeps a negative char from spreading its sign into the upper bytes.
constexpr uint32_t packedTag(const char* tag)
{
    return uint32_t(uint8_t(tag[0])) << 24 | uint32_t(uint8_t(tag[1])) << 16 | uint32_t(uint8_t(tag[2])) << 8 |
           uint32_t(uint8_t(tag[3]));
}

} // namespace

bool S57Cell::decodeField(RecordState& state)
{
    // Fields are told apart by their four-character tags, packed into one
    // number so a field costs one comparison, not one per known tag.
    const std::string& tag = currentTag();
    // packedTag() reads exactly four characters. Tags of other lengths, like unknown tags, are
    // passed over without an error.
    if (tag.size() != 4)
        return true;
    switch (packedTag(tag.data())) {
    case packedTag("DSSI"): readDSSI(); break;
    case packedTag("DSPM"): readDSPM(); break;
    case packedTag("DSPR"): readDSPR(); break;
    case packedTag("FRID"): {
        selectField();
        int prim = 0, objl = 0;
        reader().getEnum("PRIM", s57tables::Primitive, prim);
        reader().getEnum("OBJL", s57tables::ObjectClass, objl);
        state.feature.setPrimitive(prim);
        state.feature.setObjectClass(objl);
        break;
    }
    // The long name becomes the feature's key in m_features, so FOID has to come before FSPT in
    // the record. AGEN and FIDS are 16-bit numbers in S-57, so they fit the narrower type.
    case packedTag("FOID"): {
        selectField();
        uint32_t agen = 0, fidn = 0, fids = 0;
        reader().getUInt("AGEN", agen);
        reader().getUInt("FIDN", fidn);
        reader().getUInt("FIDS", fids);
        state.longName.AGEN = static_cast<uint16_t>(agen);
        state.longName.FIDN = fidn;
        state.longName.FIDS = static_cast<uint16_t>(fids);
        break;
    }
    case packedTag("ATTF"): return readATTF(state);
    case packedTag("FFPT"): return readFFPT(state);
    case packedTag("FSPT"): return readFSPT(state);
    // The name set here tells VRPT, SG2D and SG3D later in the record which node, edge or sounding
    // set they belong to.
    case packedTag("VRID"): {
        selectField();
        int rcnm = 0;
        uint32_t rcid = 0;
        reader().getEnum("RCNM", s57tables::VectorRecord, rcnm);
        reader().getUInt("RCID", rcid);
        state.vectorName.RCNM = static_cast<uint32_t>(rcnm);
        state.vectorName.RCID = rcid;
        break;
    }
    case packedTag("VRPT"): return readVRPT(state);
    case packedTag("SG2D"): readSG2D(state); break;
    case packedTag("SG3D"): readSG3D(state); break;
    default: break;
    }
    return true;
}

// readVRPT() and readFSPT() test this code. In S-57, 2 is chain-node, 3 planar graph and 4 full
// topology.
void S57Cell::readDSSI()
{
    selectField();
    reader().getEnum("DSTR", s57tables::DataStructure, m_dstr);
    SYS_LOG(debug) << fileName() << ": DSTR Data structure: " << codeDescription(s57tables::DataStructure, m_dstr);
}

// Coordinates are stored as integers and divided by these factors: with COMF 10000000 a stored
// 523456789 becomes 52.3456789, and with SOMF 10 a stored 123 becomes 12.3. SG2D and SG3D are
// scaled while being read, so this field has to come before them.
void S57Cell::readDSPM()
{
    selectField();
    uint32_t comf = 0, somf = 0;
    reader().getEnum("COUN", s57tables::CoordinateUnits, m_coun);
    reader().getUInt("COMF", comf);
    reader().getUInt("SOMF", somf);
    // A zero factor would turn every coordinate into infinity; it keeps 1.
    if (comf != 0)
        m_coordinateFactor = 1.0 / comf;
    if (somf != 0)
        m_soundingFactor = 1.0 / somf;
    SYS_LOG(debug) << fileName() << ": DSPM: Coordinates=" << codeDescription(s57tables::CoordinateUnits, m_coun)
                   << ", Multiplication factors: Coordinates=" << comf << ", Depth=" << somf;
}

void S57Cell::readDSPR()
{
    selectField();
    uint32_t fpmf = 0;
    reader().getEnum("PROJ", s57tables::Projection, m_projection);
    reader().getUInt("FPMF", fpmf);
    const double factor = fpmf != 0 ? 1.0 / fpmf : 1.0;
    reader().getDouble("FEAS", factor, m_falseEasting);
    reader().getDouble("FNOR", factor, m_falseNorthing);
    SYS_LOG(debug) << fileName() << ": DSPR: Projection=" << codeDescription(s57tables::Projection, m_projection)
                   << ", False E=" << m_falseEasting << ", N=" << m_falseNorthing;
}

// ATTL holds the codes and ATVL the texts, matched by position. The loop notes where each wanted
// code stands, and the texts are fetched only when at least one was found. For the codes 116, 133
// objnam is 0 and scamin is 1, so a texts[1] of "30000" sets the minimum scale.
bool S57Cell::readATTF(RecordState& state)
{
    selectField();
    std::vector<int> codes;
    reader().getEnumList("ATTL", s57tables::Attribute, codes);
    int scamin = -1, objnam = -1, inform = -1, colour = -1, shape = -1, depth1 = -1, depth2 = -1, categoryAt = -1;
    for (size_t i = 0; i < codes.size(); ++i) {
        const int at = static_cast<int>(i);
        switch (codes[i]) {
        case SCAMIN: scamin = at; break;
        case OBJNAM: objnam = at; break;
        case INFORM: inform = at; break;
        case COLOUR: colour = at; break;
        // Codes sharing a case share one slot; if a feature has two of them, the later position
        // wins.
        case BCNSHP: case BOYSHP: shape = at; break;
        case DRVAL1: case VALDCO: case VALSOU: depth1 = at; break;
        case DRVAL2: depth2 = at; break;
        case CATCAM: case CATDPG: case CATLMK: case CATMOR: case CATOBS: categoryAt = at; break;
        default: break;
        }
    }
    const bool anyOfInterest = scamin >= 0 || objnam >= 0 || inform >= 0 || colour >= 0 || shape >= 0 ||
                               depth1 >= 0 || depth2 >= 0 || categoryAt >= 0;
    std::vector<std::string> texts;
    if (anyOfInterest) {
        reader().getStrings("ATVL", texts);
        // Positions index both lists, so unequal lengths could pair texts with the wrong codes or
        // run past the end.
        if (texts.size() != codes.size())
            return fail("ATTF: incomplete value");
        S57::Feature& f = state.feature;
        unsigned u = 0;
        double d = 0;
        if (scamin >= 0 && wholeUnsigned(texts[scamin], u))
            f.setScaleMinimum(static_cast<int>(u));
        if (objnam >= 0)
            f.setObjectName(texts[objnam]);
        if (inform >= 0)
            f.setInformation(texts[inform]);
        if (colour >= 0)
            f.setColours(colourList(texts[colour]));
        if (shape >= 0 && wholeUnsigned(texts[shape], u))
            f.setShape(static_cast<int>(u));
        if (depth1 >= 0 && wholeNumber(texts[depth1], d))
            f.setDepth(d, 0);
        if (depth2 >= 0 && wholeNumber(texts[depth2], d))
            f.setDepth(d, 1);
        if (categoryAt >= 0 && wholeUnsigned(texts[categoryAt], u))
            f.setCategory(static_cast<int>(u));
    }
    if (logger::wouldLog(logger::Channel::System, logger::Severity::trace)) {
        SYS_LOG(trace) << "ATTF: Feature type: " << state.feature.getCode() << " count=" << codes.size();
        for (size_t i = 0; i < codes.size() && i < texts.size(); ++i) {
            SYS_LOG(trace) << " -- " << codeDescription(s57tables::Attribute, codes[i]) << ": " << texts[i];
        }
    }
    return true;
}

bool S57Cell::readFFPT(RecordState& state)
{
    selectField();
    std::vector<S57LongName> names;
    std::vector<int> relations;
    reader().getLongNames("LNAM", names);
    reader().getEnumList("RIND", s57tables::Relationship, relations);
    if (names.size() != relations.size())
        return fail("FFPT: incomplete value");
    for (size_t i = 0; i < names.size(); ++i) {
        switch (relations[i]) {
        case 1: state.feature.addMaster(names[i]); break;
        case 2: state.feature.addSlave(names[i]); break;
        case 3: state.feature.addPeer(names[i]); break;
        default: SYS_LOG(warning) << fileName() << ": FFPT:RIND: found non-Master/Slave/Peer!"; break;
        }
    }
    return true;
}

// Stores the feature and attaches one spatial reference per name. groups holds three numbers per
// name in the order of Labels, so the second name has ORNT, USAG and MASK at 3, 4 and 5.
bool S57Cell::readFSPT(RecordState& state)
{
    selectField();
    std::vector<S57RecordName> names;
    std::vector<uint32_t> groups;
    static const char* const Labels[] = {"ORNT", "USAG", "MASK"};
    reader().getRecordNames("NAME", names);
    reader().getUIntGroups(3, Labels, groups);
    if (groups.size() != 3 * names.size())
        return fail("FSPT: incomplete value");

    // The feature is copied here, so FRID, FOID, ATTF and FFPT have to be read before. If the long
    // name exists already, emplace() keeps the stored feature and the references go to that one.
    auto inserted = m_features.emplace(state.longName, state.feature);
    S57::Feature& stored = inserted.first->second;
    m_featureList.push_back(&stored);
    SYS_LOG(debug) << "Feature: " << primitiveName(stored.getPrimitive()) << ": type " << stored.getCode();

    for (size_t i = 0; i < names.size(); ++i) {
        const S57RecordName& name = names[i];
        uint32_t count = 0;
        const int primitive = stored.getPrimitive();
        const auto soundings = m_soundingSets.find(name.RCID);
        if (primitive == 1) {
            // A point feature whose record has a sounding set is turned into soundings, with one
            // point counted per sounding.
            if (soundings != m_soundingSets.end()) {
                stored.setKind(4);
                count = static_cast<uint32_t>(soundings->second.size());
            } else {
                if (names.size() > 1)
                    return fail("FSPT for Point: contains multiple vectors");
                // 110 is an isolated node and 120 a connected node; the latter is accepted only
                // with data structure 2 or 3.
                const bool nodeAllowed = name.RCNM == 110 || (name.RCNM == 120 && (m_dstr == 2 || m_dstr == 3));
                if (!nodeAllowed)
                    return fail("FSPT for Point: contains ",
                                codeDescription(s57tables::VectorRecord, static_cast<int>(name.RCNM)) + " vector");
                count = 1;
            }
        } else if (primitive == 4) {
            if (soundings == m_soundingSets.end())
                return fail("FSPT for Point: mix of soundings and other vectors");
            count = static_cast<uint32_t>(soundings->second.size());
        } else if (primitive == 2 || primitive == 3) {
            if (name.RCNM != 130)
                return fail(primitive == 2 ? "FSPT for Line: contains " : "FSPT for Area: contains ",
                            codeDescription(s57tables::VectorRecord, static_cast<int>(name.RCNM)) + " vector");
            // An edge not found among those read so far counts as 0 points; it is not an error
            // here.
            const auto edge = m_edges.find(name.RCID);
            count = edge == m_edges.end() ? 0 : edge->second.pointCount();
        }
        S57SpatialRef ref;
        ref.RCID = name.RCID;
        ref.RCNM = name.RCNM;
        ref.packed = S57SpatialRef::pack(count, groups[3 * i + 1], groups[3 * i + 2], groups[3 * i]);
        stored.addSpatialRef(ref);
    }
    return true;
}

// Only edges (130) in data structures 2 to 4 have their pointers read; for other records this does
// nothing and succeeds.
bool S57Cell::readVRPT(const RecordState& state)
{
    if (state.vectorName.RCNM != 130 || !(m_dstr == 2 || m_dstr == 3 || m_dstr == 4))
        return true;
    selectField();
    std::vector<S57RecordName> names;
    std::vector<int> topology;
    reader().getRecordNames("NAME", names);
    reader().getEnumList("TOPI", s57tables::Topology, topology);
    if (names.size() != topology.size())
        return fail("VRPT for Edge: incomplete value");
    // Structure 4 gives the begin node, the end node and two faces; the others need just the two
    // nodes.
    const size_t expected = m_dstr == 4 ? 4 : 2;
    if (names.size() < expected)
        return fail("VRPT for Edge: got ",
                    std::to_string(names.size()) + " values, expected " + std::to_string(expected));
    if (topology[0] != 1 || names[0].RCNM != 120 || topology[1] != 2 || names[1].RCNM != 120)
        return fail("VRPT for Edge: values out of order");
    S57Edge& edge = m_edges[state.vectorName.RCID];
    // Points that this same record gave before its pointers are kept.
    if (!state.edgePointsRead)
        edge.points.clear();
    edge.beginNode = names[0].RCID;
    edge.endNode = names[1].RCID;
    edge.third = names.size() > 2 ? names[2].RCID : 0;
    edge.fourth = names.size() > 3 ? names[3].RCID : 0;
    return true;
}

// Values come in X, Y pairs, already scaled. A node takes the first pair; an edge appends them
// all, so several SG2D fields in one record add up. m_coordinates is a member so that its storage
// can be reused from field to field.
void S57Cell::readSG2D(RecordState& state)
{
    selectField();
    static const char* const Labels[] = {"XCOO", "YCOO"};
    const double factors[] = {m_coordinateFactor, m_coordinateFactor};
    std::vector<double>& values = m_coordinates;
    reader().getDoubleGroups(2, Labels, factors, values);
    if (values.size() < 2)
        return;
    const uint32_t rcid = state.vectorName.RCID;
    switch (state.vectorName.RCNM) {
    case 110: m_isolatedNodes[rcid] = GeoPoint(values[0], values[1]); break;
    case 120: m_connectedNodes[rcid] = GeoPoint(values[0], values[1]); break;
    case 130: {
        // Writers put an edge's coordinates before or after its node
        // pointers; coordinates met first make the edge.
        std::vector<GeoPoint>& points = m_edges[rcid].points;
        // Tells a VRPT later in this record not to clear the points just read.
        state.edgePointsRead = true;
        points.reserve(points.size() + values.size() / 2);
        for (size_t i = 0; i + 1 < values.size(); i += 2)
            points.emplace_back(values[i], values[i + 1]);
        break;
    }
    default: break;
    }
}

// Each sounding is X, Y and depth, the depth scaled by its own factor. Sets are keyed by RCID
// alone, which is how readFSPT() finds them.
void S57Cell::readSG3D(const RecordState& state)
{
    selectField();
    static const char* const Labels[] = {"XCOO", "YCOO", "VE3D"};
    const double factors[] = {m_coordinateFactor, m_coordinateFactor, m_soundingFactor};
    std::vector<double>& values = m_coordinates;
    reader().getDoubleGroups(3, Labels, factors, values);
    std::vector<Vec3>& set = m_soundingSets[state.vectorName.RCID];
    set.reserve(set.size() + values.size() / 3);
    // Appends, so a record with several SG3D fields keeps all its soundings. A rest of one or two
    // values is dropped: 7 values give 2 soundings.
    for (size_t i = 0; i + 2 < values.size(); i += 3)
        set.emplace_back(values[i], values[i + 1], values[i + 2]);
}
