/*
 * Checks the plane geometry that places a selection relative to the sonar, and the translation of
 * hand controller messages into actions. The functions under test get their whole state as
 * arguments and return a result, so the tests need no fixture and their order does not matter.
 */
#include "devices/lumora/navigation/SonarPosition.h"

#include <gtest/gtest.h>

using namespace gui::lumora;

TEST(SonarPosition, TrackingToImageUsesTheAffinePart)
{
    // The quarter turn about z takes (1, 0) to (0, 1), and the shift by (2, 3) makes it (2, 4).
    // The 7 in the z row must have no influence.
    QMatrix4x4 m;
    m.rotate(90.0f, 0, 0, 1);
    m.setColumn(3, QVector4D(2.0f, 3.0f, 7.0f, 1.0f));
    const QPointF p = trackingToImagePoint(m, 1.0, 0.0);
    EXPECT_NEAR(p.x(), 2.0, 1e-6);
    EXPECT_NEAR(p.y(), 4.0, 1e-6);
}

TEST(SonarPosition, SelectionTurnedByTheMountingHeading)
{
    // The difference (1, 0) turned by 90 degrees becomes (0, 1). In the mirrored case the
    // difference is (2, 1) and only x changes sign.
    const QPointF p = selectionToTracker(QVector3D(1, 1, 0), QVector3D(0, 1, 0), 90.0, false);
    EXPECT_NEAR(p.x(), 0.0, 1e-12);
    EXPECT_NEAR(p.y(), 1.0, 1e-12);
    const QPointF mirrored = selectionToTracker(QVector3D(3, 2, 0), QVector3D(1, 1, 0), 0.0, true);
    EXPECT_NEAR(mirrored.x(), -2.0, 1e-12);
    EXPECT_NEAR(mirrored.y(), 1.0, 1e-12);
}

namespace {
HandController message(std::uint8_t buttons, std::array<std::int16_t, 5> axes)
{
    HandController h;
    h.buttons = buttons;
    h.axes = axes;
    return h;
}
} // namespace

TEST(HandController, ButtonsStepTheFrequencyMode)
{
    // Bit 0x40 steps the mode up and wraps from 2 to 0. With bit 0x80 pressed as well, or from the
    // unlisted mode 5, nothing changes.
    EXPECT_EQ(handleHandController(message(0x40, {}), 0, {}, 60, -60).frequencyMode, 1);
    EXPECT_EQ(handleHandController(message(0x40, {}), 2, {}, 60, -60).frequencyMode, 0);
    EXPECT_FALSE(handleHandController(message(0xC0, {}), 0, {}, 60, -60).frequencyModeChanged);
    EXPECT_FALSE(handleHandController(message(0x40, {}), 5, {}, 60, -60).frequencyModeChanged);
}

TEST(HandController, AxesInOrder)
{
    // The first axis arrives with its sign turned, -3 as 3.
    const HandControllerActions a = handleHandController(message(0, {-3, 2, 7, 0, 0}), 0, {30, -30}, 60, -60);
    EXPECT_EQ(a.viewProperties, (std::vector<std::pair<int, int>> {{53, 3}, {50, 7}}));
    EXPECT_EQ(a.sensitivitySteps, std::vector<int> {2});
    EXPECT_FALSE(a.sectorChanged);
}

TEST(HandController, SectorSteeringOneDegreePerMessage)
{
    struct Case {
        int axis3, axis4;
        SectorAngles from, to;
    };
    const Case cases[] = {
        {-100, 0, {30, -30}, {31, -29}},
        {-1, 0, {60, -30}, {60, -29}},   // start at its limit: the end still moves
        {1, 0, {30, -30}, {29, -31}},
        {1, 0, {5, -60}, {5, -60}},
        {0, -1, {30, -30}, {29, -29}},
        {0, -1, {5, -5}, {5, -5}},
        {0, 9, {30, -30}, {31, -31}},
        {0, 9, {60, -60}, {60, -60}},
    };
    for (const Case& c : cases) {
        const HandControllerActions a = handleHandController(message(0, {0, 0, 0, std::int16_t(c.axis3), std::int16_t(c.axis4)}),
                                                             0, c.from, 60, -60);
        // A deflected axis reports a sector even when the limits leave the angles as they were, as
        // with {5, -5} narrowed further.
        EXPECT_TRUE(a.sectorChanged);
        EXPECT_EQ(a.sector, c.to) << c.axis3 << "/" << c.axis4 << " from " << c.from.start << "," << c.from.end;
    }
}
