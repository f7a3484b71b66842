/*
 * Checks how an exchange set's catalogue is turned into cells: which entries are accepted, what is
 * reported for the others and how the overall area is found. Each test writes a small set into a
 * temporary folder and opens its catalogue with S57Catalogue. Loading creates the cells with the
 * boxes given by the catalogue, and computeArea then replaces the overall area with one taken from
 * the cells' contents. Two process-wide effects are watched as well: the working directory and the
 * number of open file descriptors.
 */
#include "S57FixtureCell.h"

#include "charts/s57/S57Catalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace chartstest;
namespace fs = std::filesystem;

namespace {

// Gives the bytes of a cell holding one light at x, y. Its decoded extent is that single point,
// which makes the area expected from several cells easy to work out.
std::string smallCell(double x, double y)
{
    S57FixtureCell c(2);
    c.isolatedNode(2, x, y);
    c.feature(1, 1, 75, {Pointer{110, 2}});
    return c.bytes();
}

std::string currentFolder()
{
    return fs::current_path().string();
}

// Counts the entries of /proc/self/fd, so it needs Linux. The iterator's own descriptor is counted
// too, but it is part of each call and cancels out when two counts are compared.
size_t openDescriptors()
{
    size_t n = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        (void)entry;
        ++n;
    }
    return n;
}

} // namespace

TEST(S57Catalogue, CellsInsideTheSetAreReadAndOthersRefused)
{
    TempFolder outside;
    const std::string secret = outside.write("secret.000", smallCell(1, 1));
    TempFolder set;
    set.write("ENC_ROOT/CELLA/CELLA.000", smallCell(10, 50));
    set.write("ENC_ROOT/CELLB.000", smallCell(12, 52));
    // The link's name lies inside the set while its target does not, so a check of the path text
    // alone would let it through.
    fs::create_symlink(secret, fs::path(set.path()) / "ENC_ROOT" / "LINK.000");
    // Two entries name real cells, one with a backslash as separator. The other three lead outside
    // in different ways: by parent steps, by an absolute path and through the link.
    const std::string catalogue = set.write(
        "ENC_ROOT/CATALOG.031",
        S57FixtureCell::catalogue({S57FixtureCell::catalogueEntry("CELLA\\CELLA.000", 49, 9, 51, 11),
                                   S57FixtureCell::catalogueEntry("CELLB.000", 51, 11, 53, 13),
                                   S57FixtureCell::catalogueEntry("..\\..\\" + fs::path(outside.path()).filename().string() +
                                                                      "\\secret.000",
                                                                  0, 0, 1, 1),
                                   S57FixtureCell::catalogueEntry(secret, 0, 0, 1, 1),
                                   S57FixtureCell::catalogueEntry("LINK.000", 0, 0, 1, 1)}));

    const std::string before = currentFolder();
    S57Catalogue cat(catalogue);
    EXPECT_EQ(currentFolder(), before); // the working directory is never changed
    ASSERT_TRUE(cat.isLoaded());
    const std::vector<S57Cell*> cells = cat.getCells();
    ASSERT_EQ(cells.size(), 2u);
    // Entry numbers start at 1 and count accepted entries too, so the first refusal is entry 3.
    // The message quotes the path as the catalogue spells it, backslashes included.
    const std::vector<std::string> refused{
        "entry 3 (\"..\\..\\" + fs::path(outside.path()).filename().string() +
            "\\secret.000\") lies outside the exchange set",
        "entry 4 (\"" + secret + "\") lies outside the exchange set", "entry 5 (\"LINK.000\") lies outside the exchange set"};
    EXPECT_EQ(cat.skippedEntries(), refused);
    EXPECT_EQ(cells[0]->cellName(), "cell");
    // Before any decoding a cell's area is the catalogue's box, whose south is 49, although the
    // light itself lies at 50.
    EXPECT_EQ(cells[0]->getArea().south, 49);
    EXPECT_EQ(cat.fileName(), catalogue);

    cat.computeArea();
    const GeoBounds area = cat.getArea();
    // The result spans the two lights, (10, 50) to (12, 52), and not the wider catalogue boxes,
    // which reach from 9 to 13.
    EXPECT_NEAR(area.west, 10, 1e-9);
    EXPECT_NEAR(area.south, 50, 1e-9);
    EXPECT_NEAR(area.east, 12, 1e-9);
    EXPECT_NEAR(area.north, 52, 1e-9);
}

TEST(S57Catalogue, PathResolution)
{
    TempFolder set;
    EXPECT_EQ(S57Catalogue::resolveCellPath(set.path(), "A\\B.000"), set.path() + "/A/B.000");
    // A "." step is accepted and stays in the result; the path is joined but not normalised.
    EXPECT_EQ(S57Catalogue::resolveCellPath(set.path(), "A/./B.000"), set.path() + "/A/./B.000");
    EXPECT_EQ(S57Catalogue::resolveCellPath(set.path(), "A/../../B.000"), "");
    EXPECT_EQ(S57Catalogue::resolveCellPath(set.path(), "A/../B.000"), ""); // any parent step is refused
    EXPECT_EQ(S57Catalogue::resolveCellPath(set.path(), "/etc/passwd"), "");
    // The empty string is the sign of refusal, and an empty entry gives it as well.
    EXPECT_EQ(S57Catalogue::resolveCellPath(set.path(), ""), "");
}

TEST(S57Catalogue, EntryWithoutImplementationCreatesNoCell)
{
    TempFolder set;
    set.write("CELL.000", smallCell(10, 50));
    const std::string catalogue =
        set.write("CATALOG.031", S57FixtureCell::catalogue({S57FixtureCell::catalogueEntry("CELL.000", 49, 9, 51, 11,
                                                                                           false)},
                                                           false));
    S57Catalogue cat(catalogue);
    // An entry that cannot be used does not make the catalogue itself fail; it leads to an empty
    // cell list and one line in skippedEntries.
    EXPECT_TRUE(cat.isLoaded());
    EXPECT_TRUE(cat.getCells().empty());
    // What made no cell, for the user to read.
    EXPECT_EQ(cat.skippedEntries(), std::vector<std::string>{"entry 1 (\"CELL.000\") has no IMPL field"});
}

TEST(S57Catalogue, FailingFirstCellLeavesTheSecondAsTheArea)
{
    TempFolder set;
    set.write("BAD.000", "not an exchange file");
    set.write("GOOD.000", smallCell(10, 50));
    const std::string catalogue =
        set.write("CATALOG.031", S57FixtureCell::catalogue({S57FixtureCell::catalogueEntry("BAD.000", 0, 0, 1, 1),
                                                            S57FixtureCell::catalogueEntry("GOOD.000", 49, 9, 51, 11)}));
    S57Catalogue cat(catalogue);
    // The broken file still counts as a cell here, since its contents do not affect the list made
    // from the catalogue.
    ASSERT_EQ(cat.getCells().size(), 2u);
    cat.computeArea();
    // If the failed cell's box of 0 to 1 were merged in, west would be 0. West and east are both
    // 10 because the good cell is one point.
    EXPECT_NEAR(cat.getArea().west, 10, 1e-9);
    EXPECT_NEAR(cat.getArea().east, 10, 1e-9);
    EXPECT_NEAR(cat.getArea().north, 50, 1e-9);
}

TEST(S57Catalogue, ForeignFileIsNotLoadedAndCellsHoldNoDescriptors)
{
    TempFolder set;
    S57Catalogue foreign(set.write("CATALOG.031", "garbage"));
    EXPECT_FALSE(foreign.isLoaded());
    EXPECT_TRUE(foreign.getCells().empty());

    std::vector<std::vector<std::pair<std::string, std::string>>> entries;
    for (int i = 0; i < 20; ++i) {
        const std::string name = "C" + std::to_string(i) + ".000";
        set.write(name, smallCell(i, i));
        entries.push_back(S57FixtureCell::catalogueEntry(name, 0, 0, 1, 1));
    }
    const std::string catalogue = set.write("SET/CATALOG.031", S57FixtureCell::catalogue(entries));
    // The catalogue is written in a subfolder and then moved up beside the cells, replacing the
    // garbage file, since entry names are resolved from the catalogue's own folder.
    fs::rename(catalogue, fs::path(set.path()) / "CATALOG.031");
    const size_t before = openDescriptors();
    S57Catalogue cat(set.path() + "/CATALOG.031");
    ASSERT_EQ(cat.getCells().size(), 20u);
    // With 20 cells, even one descriptor kept per cell would show. The count is taken again after
    // computeArea, which has to read the files.
    EXPECT_EQ(openDescriptors(), before);
    cat.computeArea();
    EXPECT_EQ(openDescriptors(), before);
    // Cell i has its light at (i, i), so the last one, 19, sets the eastern edge.
    EXPECT_NEAR(cat.getArea().east, 19, 1e-9);
}
