#include "S57FixtureCell.h"

#include <cmath>
#include <cstdio>

namespace chartstest {

namespace {

const std::vector<FieldDescription>& cellFields()
{
    static const std::vector<FieldDescription> fields{
        {"0001", "", "", '0', '0'},
        {"DSSI", "DSTR!AALL!NALL!NOMR!NOCR!NOGR!NOLR!NOIN!NOCN!NOED!NOFA", "(3b11,8b14)"},
        {"DSPM", "HDAT!VDAT!SDAT!CSCL!DUNI!HUNI!PUNI!COUN!COMF!SOMF!COMT", "(3b11,b14,4b11,2b14,A)"},
        {"FRID", "RCNM!RCID!PRIM!GRUP!OBJL!RVER!RUIN", "(b11,b14,2b11,2b12,b11)"},
        {"FOID", "AGEN!FIDN!FIDS", "(b12,b14,b12)"},
        {"ATTF", "*ATTL!ATVL", "(b12,A)"},
        {"FSPT", "*NAME!ORNT!USAG!MASK", "(B(40),3b11)"},
        {"VRID", "RCNM!RCID!RVER!RUIN", "(b11,b14,b12,b11)"},
        {"VRPT", "*NAME!ORNT!USAG!TOPI!MASK", "(B(40),4b11)"},
        {"SG2D", "*YCOO!XCOO", "(2b24)"},
        {"SG3D", "*YCOO!XCOO!VE3D", "(3b24)"},
    };
    return fields;
}

std::string recordId(uint32_t n)
{
    return le(n, 2);
}

std::string name(uint32_t rcnm, uint32_t rcid)
{
    return le(rcnm, 1) + le(rcid, 4);
}

std::string vrid(uint32_t rcnm, uint32_t rcid)
{
    return le(rcnm, 1) + le(rcid, 4) + le(1, 2) + le(1, 1);
}

} // namespace

S57FixtureCell::S57FixtureCell(int dstr, uint32_t comf, uint32_t somf, int coun) : m_comf(comf), m_somf(somf)
{
    const std::string dssi = le(uint32_t(dstr), 1) + le(1, 1) + le(1, 1) + std::string(8 * 4, '\0');
    const std::string dspm = le(2, 1) + le(3, 1) + le(23, 1) + le(50000, 4) + le(1, 1) + le(1, 1) + le(1, 1) +
                             le(uint32_t(coun), 1) + le(comf, 4) + le(somf, 4) + unit("");
    m_records.push_back({{"0001", recordId(1)}, {"DSSI", dssi}});
    m_records.push_back({{"0001", recordId(2)}, {"DSPM", dspm}});
}

std::string S57FixtureCell::coordinate(double value) const
{
    return le(static_cast<uint32_t>(static_cast<int32_t>(std::lround(value * m_comf))), 4);
}

void S57FixtureCell::isolatedNode(uint32_t rcid, double x, double y)
{
    m_records.push_back({{"0001", recordId(3)}, {"VRID", vrid(110, rcid)}, {"SG2D", coordinate(y) + coordinate(x)}});
}

void S57FixtureCell::soundingNode(uint32_t rcid, const std::vector<std::vector<double>>& xyz)
{
    std::string sg3d;
    for (const auto& p : xyz)
        sg3d += coordinate(p[1]) + coordinate(p[0]) + le(static_cast<uint32_t>(std::lround(p[2] * m_somf)), 4);
    m_records.push_back({{"0001", recordId(3)}, {"VRID", vrid(110, rcid)}, {"SG3D", sg3d}});
}

void S57FixtureCell::connectedNode(uint32_t rcid, double x, double y)
{
    m_records.push_back({{"0001", recordId(3)}, {"VRID", vrid(120, rcid)}, {"SG2D", coordinate(y) + coordinate(x)}});
}

void S57FixtureCell::edge(uint32_t rcid, const std::vector<Pointer>& nodes,
                          const std::vector<std::pair<double, double>>& points)
{
    std::vector<std::pair<std::string, std::string>> fields{{"0001", recordId(3)}, {"VRID", vrid(130, rcid)}};
    if (!nodes.empty()) {
        std::string vrpt;
        for (const Pointer& p : nodes)
            vrpt += name(p.rcnm, p.rcid) + le(255, 1) + le(255, 1) + le(p.topi, 1) + le(255, 1);
        fields.emplace_back("VRPT", vrpt);
    }
    if (!points.empty()) {
        std::string sg2d;
        for (const auto& [x, y] : points)
            sg2d += coordinate(y) + coordinate(x);
        fields.emplace_back("SG2D", sg2d);
    }
    m_records.push_back(fields);
}

void S57FixtureCell::feature(uint32_t fidn, int prim, int objl, const std::vector<Pointer>& pointers,
                             const std::vector<std::pair<int, std::string>>& attributes)
{
    std::vector<std::pair<std::string, std::string>> fields{
        {"0001", recordId(4)},
        {"FRID", le(100, 1) + le(fidn, 4) + le(uint32_t(prim), 1) + le(2, 1) + le(uint32_t(objl), 2) + le(1, 2) +
                     le(1, 1)},
        {"FOID", le(550, 2) + le(fidn, 4) + le(1, 2)}};
    if (!attributes.empty()) {
        std::string attf;
        for (const auto& [code, text] : attributes)
            attf += le(uint32_t(code), 2) + unit(text);
        fields.emplace_back("ATTF", attf);
    }
    if (!pointers.empty()) {
        std::string fspt;
        for (const Pointer& p : pointers)
            fspt += name(p.rcnm, p.rcid) + le(p.ornt, 1) + le(p.usag, 1) + le(p.mask, 1);
        fields.emplace_back("FSPT", fspt);
    }
    m_records.push_back(fields);
}

void S57FixtureCell::raw(const std::vector<std::pair<std::string, std::string>>& fields)
{
    m_records.push_back(fields);
}

std::string S57FixtureCell::bytes() const
{
    std::string out = ddrBytes(cellFields());
    for (const auto& r : m_records)
        out += recordBytes(r);
    return out;
}

std::vector<std::pair<std::string, std::string>> S57FixtureCell::catalogueEntry(const std::string& file, double slat,
                                                                               double wlon, double nlat, double elon,
                                                                               bool withImpl)
{
    auto real = [](double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.7f", v);
        return unit(text);
    };
    std::string catd = "CD" + std::string("0000000001") + unit(file) + unit("cell") + unit("V01");
    if (withImpl)
        catd += unit("BIN");
    catd += real(slat) + real(wlon) + real(nlat) + real(elon) + unit("") + unit("");
    return {{"0001", le(1, 2)}, {"CATD", catd}};
}

std::string S57FixtureCell::catalogue(const std::vector<std::vector<std::pair<std::string, std::string>>>& entries,
                                      bool withImpl)
{
    const std::vector<FieldDescription> fields{
        {"0001", "", "", '0', '0'},
        withImpl ? FieldDescription{"CATD", "RCNM!RCID!FILE!LFIL!VOLM!IMPL!SLAT!WLON!NLAT!ELON!CRCS!COMT",
                                    "(A(2),I(10),3A,A,4R,2A)"}
                 : FieldDescription{"CATD", "RCNM!RCID!FILE!LFIL!VOLM!SLAT!WLON!NLAT!ELON!CRCS!COMT",
                                    "(A(2),I(10),3A,4R,2A)"}};
    std::string out = ddrBytes(fields);
    for (const auto& e : entries)
        out += recordBytes(e);
    return out;
}

} // namespace chartstest
