// Writes the seed inputs of the chart fuzz targets from the test fixtures:
//   charts_fuzz_write_seeds <iso8211_reader corpus folder> <s57_cell corpus folder> [<s57_catalogue corpus folder>]

#include "S57FixtureCell.h"

#include <fstream>
#include <iostream>

using namespace chartstest;

namespace {

// The folder must already exist, because ofstream creates files but no directories. A seed of the
// same name is replaced.
void write(const std::string& folder, const std::string& name, const std::string& bytes)
{
    std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
}

// Pointer from an edge to a connected node (record name 120 in S-57). The 255s are the standard's
// null value, as orientation, usage and masking mean nothing here; topi is 1 for the node where
// the edge begins and 2 for the one where it ends.
Pointer node(uint32_t rcid, uint32_t topi)
{
    return Pointer{120, rcid, 255, 255, 255, topi};
}

// One cell with soundings, a point, an area and a line, whose geometry is the same for every dstr;
// only the declared data structure changes: 1 spaghetti, 2 chain-node, 3 planar graph.
std::string chainNodeCell(int dstr)
{
    S57FixtureCell c(dstr);
    c.soundingNode(1, {{10.01, 50.01, 5.5}, {10.02, 50.02, 7.2}});
    c.isolatedNode(2, 10.05, 50.05);
    c.connectedNode(10, 10.0, 50.0);
    c.connectedNode(11, 10.1, 50.0);
    c.connectedNode(12, 10.1, 50.1);
    // Edges 20, 21 and 22 run 10 to 11, 11 to 12 and 12 back to 10, so together they close a
    // triangle. Their inner points leave out the end nodes, which come from the pointers.
    c.edge(20, {node(10, 1), node(11, 2)}, {{10.05, 50.0}});
    c.edge(21, {node(11, 1), node(12, 2)}, {{10.1, 50.05}});
    c.edge(22, {node(12, 1), node(10, 2)}, {{10.05, 50.1}, {10.0, 50.05}});
    c.feature(1, 1, 129, {Pointer{110, 1}});
    c.feature(2, 1, 75, {Pointer{110, 2}}, {{75, "1,3"}, {133, "22000"}, {116, "Light"}});
    // The area lists its edges in ring order, each starting at the node where the one before it
    // ended.
    c.feature(3, 3, 42, {Pointer{130, 20}, Pointer{130, 21}, Pointer{130, 22}}, {{87, "12.36"}, {88, "20"}});
    // The second pointer spells out values that the other feature pointers leave at their
    // defaults, so the seed holds both forms.
    c.feature(4, 2, 30, {Pointer{130, 20}, Pointer{130, 21, 2, 1, 1}});
    return c.bytes();
}

// Rings as real cells hold them: a ring of two points, a ring with a
// repeated point, and a bow-tie whose edges cross.
std::string malformedRingCell(int ring)
{
    S57FixtureCell c(2);
    c.connectedNode(10, 10.0, 50.0);
    c.connectedNode(11, 10.1, 50.1);
    c.connectedNode(12, 10.1, 50.0);
    c.connectedNode(13, 10.0, 50.1);
    if (ring == 0) {
        // Both edges join the same two nodes with nothing between, so the ring goes out and back
        // along one line and encloses no area.
        c.edge(20, {node(10, 1), node(11, 2)}, {});
        c.edge(21, {node(11, 1), node(10, 2)}, {});
        c.feature(1, 3, 42, {Pointer{130, 20}, Pointer{130, 21}}, {{87, "0"}, {88, "5"}});
    } else if (ring == 1) {
        // The repeated point lies inside an edge, not at a node, so joining edges at shared nodes
        // does not remove it.
        c.edge(20, {node(10, 1), node(12, 2)}, {{10.05, 50.0}, {10.05, 50.0}});
        c.edge(21, {node(12, 1), node(11, 2)}, {});
        c.edge(22, {node(11, 1), node(10, 2)}, {{10.05, 50.05}, {10.05, 50.05}});
        c.feature(1, 3, 71, {Pointer{130, 20}, Pointer{130, 21}, Pointer{130, 22}});
    } else {
        // The ring visits (10.0, 50.0), (10.1, 50.1), (10.1, 50.0) and (10.0, 50.1). Edges 20 and
        // 22 are the diagonals and cross at (10.05, 50.05), where there is no node.
        c.edge(20, {node(10, 1), node(11, 2)}, {});
        c.edge(21, {node(11, 1), node(12, 2)}, {});
        c.edge(22, {node(12, 1), node(13, 2)}, {});
        c.edge(23, {node(13, 1), node(10, 2)}, {});
        c.feature(1, 3, 42, {Pointer{130, 20}, Pointer{130, 21}, Pointer{130, 22}, Pointer{130, 23}},
                  {{87, "0"}, {88, "20"}});
    }
    return c.bytes();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: charts_fuzz_write_seeds <iso8211 corpus> <s57 corpus> [<s57 catalogue corpus>]\n";
        return 2;
    }
    const std::string iso = argv[1];
    const std::string s57 = argv[2];
    write(s57, "chain-node-cell", chainNodeCell(2));
    write(s57, "planar-graph-cell", chainNodeCell(3));
    write(s57, "spaghetti-cell", chainNodeCell(1));
    write(s57, "two-point-ring-cell", malformedRingCell(0));
    write(s57, "repeated-point-ring-cell", malformedRingCell(1));
    write(s57, "bow-tie-ring-cell", malformedRingCell(2));
    // An S-57 cell is itself an ISO 8211 file, so the same bytes also seed the plain reader.
    write(iso, "chain-node-cell", chainNodeCell(2));
    // Field definitions and one record that fills them. SG2D repeats a pair of 4-byte integers,
    // giving (1, 2) and (3, 4); ATTF repeats a 2-byte number and a text, giving (116, "Name") and
    // (75, "1,3"); THRE has fixed widths, so "aabbcc7" splits into "aa", "bb", "cc" and 7.
    write(iso, "repeating-groups",
          ddrBytes({{"SG2D", "*YCOO!XCOO", "(2b24)"}, {"ATTF", "*ATTL!ATVL", "(b12,A)"},
                    {"THRE", "AAAA!BBBB!CCCC!DDDD", "(3A(2),I(1))"}}) +
              recordBytes({{"SG2D", le(1, 4) + le(2, 4) + le(3, 4) + le(4, 4)},
                           {"ATTF", le(116, 2) + unit("Name") + le(75, 2) + "1,3"},
                           {"THRE", "aabbcc7"}}));
    // The box from 49 to 51 north and 9 to 11 east surrounds the fixture cell near 50 north, 10
    // east.
    write(iso, "catalogue",
          S57FixtureCell::catalogue({S57FixtureCell::catalogueEntry("CELL.000", 49, 9, 51, 11)}));
    if (argc == 4) {
        // An exchange set: the catalogue's length, the catalogue, the cell.
        const auto set = [](const std::string& catalogue, const std::string& cell) {
            // Must match how the catalogue target splits its input: a 300-byte catalogue is
            // written as bytes 44 and 1, read back as 44 + 256. Two bytes limit the catalogue to
            // 65535 bytes.
            return le(static_cast<uint32_t>(catalogue.size()), 2) + catalogue + cell;
        };
        const std::string catalogues = argv[3];
        write(catalogues, "one-cell",
              set(S57FixtureCell::catalogue({S57FixtureCell::catalogueEntry("CELL.000", 49, 9, 51, 11)}),
                  chainNodeCell(2)));
        // "./CELL.000" is a second spelling of the first entry's file, and the target never writes
        // MISSING.000.
        write(catalogues, "cell-twice-and-a-missing-one",
              set(S57FixtureCell::catalogue({S57FixtureCell::catalogueEntry("CELL.000", 49, 9, 51, 11),
                                             S57FixtureCell::catalogueEntry("MISSING.000", 50, 9, 52, 11),
                                             S57FixtureCell::catalogueEntry("./CELL.000", 49, 10, 50, 11)}),
                  chainNodeCell(3)));
        // The target aborts if a listed cell resolves outside its folder. These names try a parent
        // step, an absolute path and backslash separators; the last entry stays inside and differs
        // in its final flag.
        write(catalogues, "entries-leaving-the-set",
              set(S57FixtureCell::catalogue({S57FixtureCell::catalogueEntry("../CELL.000", 49, 9, 51, 11),
                                             S57FixtureCell::catalogueEntry("/etc/CELL.000", 49, 9, 51, 11),
                                             S57FixtureCell::catalogueEntry("SUB\\..\\..\\CELL.000", 49, 9, 51, 11),
                                             S57FixtureCell::catalogueEntry("CELL.000", 49, 9, 51, 11, false)}),
                  chainNodeCell(1)));
    }
    return 0;
}
