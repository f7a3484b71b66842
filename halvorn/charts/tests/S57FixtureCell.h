#pragma once
// Builds S-57 cell and catalogue bytes for the tests on the ISO/IEC 8211
// fixture writer: data set records, vector records and feature records with
// the usual field layouts.

#include "Iso8211FixtureWriter.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace chartstest {

struct Pointer {
    uint32_t rcnm;
    uint32_t rcid;
    uint32_t ornt = 1;   // 1 forward, 2 reverse
    uint32_t usag = 1;
    uint32_t mask = 2;   // 1 masked
    uint32_t topi = 255;
};

class S57FixtureCell {
public:
    S57FixtureCell(int dstr, uint32_t comf = 10000000, uint32_t somf = 10, int coun = 1);

    void isolatedNode(uint32_t rcid, double x, double y);
    void soundingNode(uint32_t rcid, const std::vector<std::vector<double>>& xyz);
    void connectedNode(uint32_t rcid, double x, double y);
    // An edge with its VRPT pointers (nodes with TOPI) and its interior points.
    void edge(uint32_t rcid, const std::vector<Pointer>& nodes, const std::vector<std::pair<double, double>>& points);
    void feature(uint32_t fidn, int prim, int objl, const std::vector<Pointer>& pointers,
                 const std::vector<std::pair<int, std::string>>& attributes = {});
    // A record of any fields, for cases the helpers above do not cover.
    void raw(const std::vector<std::pair<std::string, std::string>>& fields);

    std::string bytes() const;

    static std::string catalogue(const std::vector<std::vector<std::pair<std::string, std::string>>>& entries,
                                 bool withImpl = true);
    static std::vector<std::pair<std::string, std::string>> catalogueEntry(const std::string& file, double slat,
                                                                           double wlon, double nlat, double elon,
                                                                           bool withImpl = true);

private:
    std::string coordinate(double value) const;

    uint32_t m_comf;
    uint32_t m_somf;
    std::vector<std::vector<std::pair<std::string, std::string>>> m_records;
};

} // namespace chartstest
