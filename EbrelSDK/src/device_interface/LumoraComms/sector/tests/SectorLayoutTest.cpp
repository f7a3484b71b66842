// Where each transducer sector's beams lie, which sector a fan falls in, and
// what a beam-spacing request lays out.
#include "sector/SectorLayout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lmr::sector {
namespace {

constexpr double Deg = M_PI / 180.0;

struct Span {
    int row;
    double startDegrees;
    double endDegrees;
};

void expectRows(const std::vector<RowSpan>& got, const std::vector<Span>& expected, const std::string& label)
{
    ASSERT_EQ(got.size(), expected.size()) << label;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(got[i].row, expected[i].row) << label;
        EXPECT_NEAR(got[i].start, expected[i].startDegrees * Deg, 1e-12) << label;
        EXPECT_NEAR(got[i].end, expected[i].endDegrees * Deg, 1e-12) << label;
    }
}

TEST(LmrSectorLayout, RowsOfEachSector)
{
    struct Case {
        int32_t model;
        uint8_t sector;
        bool low;
        std::vector<Span> rows;
    };
    const Case cases[] = {
        {29, 0, false, {{1, -60, 0}, {3, 0, 60}}},   // the split fan
        {29, 0, true, {{0, -60, 60}}},
        {29, 1, false, {{1, -60, 0}}},
        {29, 2, false, {{2, -32.5, 32.5}}},
        {29, 3, true, {{3, 0, 60}}},
        {41, 7, false, {{3, 0, 60}}},   // only the low two bits count
        {49, 0, true, {{0, -45, 45}}},
        {49, 0, false, {{1, -40, 0}, {3, 0, 40}}},
        {49, 2, true, {{2, -20, 20}}},
        {49, 3, false, {{3, 0, 40}}},
    };
    for (const Case& c : cases) {
        const auto rows = transducerSectorRows(c.model, c.sector, c.low);
        expectRows(rows, c.rows,
                   "model " + std::to_string(c.model) + " sector " + std::to_string(c.sector) + (c.low ? " low" : " high"));
        for (const RowSpan& r : rows)
            EXPECT_EQ(r.mode, EqualSine);
    }
}

TEST(LmrSectorLayout, SectorOfAFan)
{
    struct Case {
        double x, y;
        bool whole;
        uint8_t stored, row;
        uint8_t sector;
    };
    const Case cases[] = {
        {-30, 30, false, 0, 0, Centre},
        {-32.5, 32.5, false, 0, 0, Centre},
        {-32.6, 32.5, false, 0, 0, WholeFan},
        {-30, 30, true, 0, 0, WholeFan},       // centre only while it is selected and in use
        {-30, 30, true, 2, 0, WholeFan},
        {-30, 30, true, 2, 2, Centre},
        {-50, -10, false, 0, 0, LeftHalf},
        {-45, 0, false, 0, 0, LeftHalf},
        {-60, 60, false, 0, 0, WholeFan},
        {0, 45, false, 0, 0, RightHalf},
        {10, 60, true, 0, 0, RightHalf},
        {-70, 70, false, 0, 0, NoSector},
        {-60.0004, 60.0004, false, 0, 0, WholeFan},   // within a thousandth of a degree
        {0, 60.002, false, 0, 0, NoSector},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sectorHandle(c.x, c.y, c.whole, c.stored, c.row), c.sector)
            << c.x << " " << c.y << " whole " << c.whole << " stored " << int(c.stored) << " row " << int(c.row);
}

TEST(LmrSectorLayout, SplitFanByModelFrequencyAndMode)
{
    struct Case {
        int32_t model;
        bool low;
        int32_t mode;
        uint8_t head;
        bool split;
    };
    const Case cases[] = {
        {29, false, 0, 1, true}, {29, true, 0, 1, false}, {40, false, 3, 1, true}, {49, false, 0, 1, true},
        {49, true, 0, 1, false}, {41, false, 0, 1, true}, {41, false, 2, 1, true}, {41, true, 1, 1, false},
        {41, true, 3, 0, true},  {41, false, 3, 1, false}, {41, false, 4, 0, false}, {28, false, 0, 0, false},
        {30, false, 0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isSplitSector(c.model, c.low, c.mode, c.head), c.split)
            << c.model << " low " << c.low << " mode " << c.mode << " head " << int(c.head);
}

TEST(LmrSectorLayout, BeamSpacingRequests)
{
    struct Case {
        int aperture;
        double a, b;
        Span row0;
        uint8_t sector;
        std::vector<Span> rows;
    };
    const Case cases[] = {
        {120, -70, 70, {0, -60, 60}, NoSector, {}},
        {120, -30, 30, {0, -30, 30}, Centre, {{2, -30, 30}}},
        {120, 30, -30, {0, -30, 30}, Centre, {{2, -30, 30}}},
        {120, 0, 45, {0, 0, 45}, RightHalf, {{3, 0, 45}}},
        {120, -45, 0, {0, -45, 0}, LeftHalf, {{1, -45, 0}}},
        {120, -50, 40, {0, -50, 40}, WholeFan, {{1, -50, 0}, {3, 0, 40}}},
        {90, -50, 40, {0, -45, 40}, WholeFan, {{1, -45, 0}, {3, 0, 40}}},   // clamped to half the aperture
    };
    for (const Case& c : cases) {
        const BeamSpacingPlan plan = beamSpacingPlan(c.aperture, 1, c.a, c.b);
        const std::string label = std::to_string(c.a) + ".." + std::to_string(c.b);
        expectRows({plan.row0}, {c.row0}, label);
        EXPECT_EQ(plan.row0.mode, 1) << label;
        EXPECT_EQ(plan.sector, c.sector) << label;
        expectRows(plan.sectorRows, c.rows, label);
    }
}

} // namespace
} // namespace lmr::sector
