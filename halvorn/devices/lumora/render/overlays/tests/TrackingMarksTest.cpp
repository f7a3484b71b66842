// The tracking overlay's rules without OpenGL: the mark mesh's index lists,
// the targets kept from a status, and which mark each kept target gets.

#include "devices/lumora/render/overlays/DeviceLumoraTrackingRenderer.h"
#include "devices/lumora/render/overlays/TrackingTargetMesh.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <set>

namespace gui {
namespace {

TEST(TrackingTargetMesh, IndexListsHaveTheirCountsAndNameExistingVertices)
{
    // The counts come from two rings of 64 vertices. 128 vertices of 3 floats make 384; 128 ring
    // segments of 2 indices make 256; one ring of 128 indices plus 4 for the cross makes 132; and
    // 64 band quads of two triangles make 384.
    const OGLTarget::Geometry g = OGLTarget::geometry();
    EXPECT_EQ(g.vertices.size(), 384u);
    EXPECT_EQ(g.ringLines.size(), 256u);
    EXPECT_EQ(g.ringAndCrossLines.size(), 132u);
    EXPECT_EQ(g.bandTriangles.size(), 384u);
    // An index of 128 or more would make a draw call read past the end of the vertex data.
    for (const auto* list : {&g.ringLines, &g.ringAndCrossLines, &g.bandTriangles})
        for (std::uint32_t index : *list)
            EXPECT_LT(index, 128u);
}

TEST(TrackingTargetMesh, RingsCloseAndTheCrossHasTwoDiameters)
{
    const OGLTarget::Geometry g = OGLTarget::geometry();
    // The last segment of each ring closes on its first vertex.
    EXPECT_EQ(g.ringLines[126], 63u);
    // Vertices 0 to 63 form the outer ring and 64 to 127 the inner one, so the inner ring must
    // close on 64. Closing it on 0 would draw a stray line between the rings.
    EXPECT_EQ(g.ringLines[127], 0u);
    EXPECT_EQ(g.ringLines[254], 127u);
    EXPECT_EQ(g.ringLines[255], 64u);
    // The cross takes the last four indices. In a ring of 64 vertices, those 32 apart lie opposite
    // each other, so 0 to 32 and 16 to 48 are two diameters at right angles.
    const std::vector<std::uint32_t> cross(g.ringAndCrossLines.end() - 4, g.ringAndCrossLines.end());
    EXPECT_EQ(cross, (std::vector<std::uint32_t>{0, 32, 16, 48}));
    // The inner ring is 0.7 of the outer one.
    EXPECT_FLOAT_EQ(g.vertices[3 * 64], 0.7f);
    // Vertex 16 is a quarter turn round the ring, so its y is the sine of 90 degrees. The
    // tolerance allows for the rounding of a computed angle.
    EXPECT_NEAR(g.vertices[3 * 16 + 1], 1.0f, 1e-6f);
    // The last band quad closes on vertices 0 and 64.
    const std::vector<std::uint32_t> last(g.bandTriangles.end() - 6, g.bandTriangles.end());
    // The quad between segment 63 and its inner neighbour is split into two triangles that share
    // the edge from 63 to 64.
    EXPECT_EQ(last, (std::vector<std::uint32_t>{63, 0, 64, 64, 127, 63}));
}

// The defaults make a and b differ and the angle non-zero, so that swapped axes or a lost sign
// show up in the checks.
TrackedTargetReport target(std::uint32_t flags, QVector3D position = {1, 2, 0}, double a = 4, double b = 6,
                           double angle = 30)
{
    TrackedTargetReport t;
    t.flags = flags;
    t.position = position;
    t.a = a;
    t.b = b;
    t.angle = angle;
    return t;
}

TEST(TrackingMarks, AStatusKeepsAtMostOneHundredTargetsWithHalfSizesAndNegatedAngles)
{
    TrackedTargetsStatus status;
    // Each target's x is its own index, so finding 99 at the back proves that the first hundred
    // are kept and the last thirty dropped.
    for (int i = 0; i < 130; ++i)
        status.targets.push_back(target(0x1, {float(i), 0, 0}));
    const KeptTargets kept = keepTargets(status, eClickAndTrack);
    ASSERT_EQ(kept.targets.size(), 100u);
    EXPECT_EQ(kept.targets.back().position, QVector3D(99, 0, 0));
    // The axes change places as they are halved: b of 6 gives 3 along x and a of 4 gives 2 along
    // y. The z scale stays 1.
    EXPECT_EQ(kept.targets[0].size, QVector3D(3, 2, 1));
    EXPECT_FLOAT_EQ(kept.targets[0].angle, -30.0f);
    EXPECT_TRUE(keepTargets(TrackedTargetsStatus{}, eClickAndTrack).targets.empty());
}

TEST(TrackingMarks, TooCloseCountsOnlyForKorrant)
{
    TrackedTargetsStatus status;
    // Bit 0x8 marks a target as too close, and one such target among several is enough to set the
    // result.
    status.targets = {target(0x1), target(0x1 | 0x8)};
    EXPECT_TRUE(keepTargets(status, eKorrant).tooClose);
    EXPECT_FALSE(keepTargets(status, eClickAndTrack).tooClose);
    status.targets.pop_back();
    EXPECT_FALSE(keepTargets(status, eKorrant).tooClose);
}

// The slots are made by keepTargets itself, so the planning test below works on the same data as
// the overlay does.
std::vector<TrackingSlot> slotsOf(const std::vector<std::uint32_t>& flags)
{
    TrackedTargetsStatus status;
    for (std::uint32_t f : flags)
        status.targets.push_back(target(f));
    return keepTargets(status, eKorrant).targets;
}

struct KorrantCase {
    const char* name;
    // One flag word for each target, in status order; the order matters because a target can take
    // over the choice made for an earlier one.
    std::vector<std::uint32_t> flags;
    int displayMode;
    bool showDetected;
    // True selects the dim phase of a too close mark, with alpha 0.2, and false the bright phase,
    // with alpha 0.9.
    bool blink;
    // Per drawn mark: colour (with alpha) and mesh mode.
    std::vector<std::pair<QColor, int>> expected;
};

TEST(TrackingMarks, KorrantMarksFollowTheirClassesInPriorityOrder)
{
    KorrantColours c;
    // The colour is taken by value, so the caller's colour is left as it was.
    auto a = [](QColor colour, double alpha) { colour.setAlphaF(alpha); return colour; };
    // A target without bit 0x1 is skipped whatever else is set. Mesh mode 0 is both rings, 1 the
    // outer ring with the cross, 2 the outer ring and 3 the filled band. Bit 0x8 is tested first,
    // and a target with no class bit repeats the last colour and mode: flags 0x81 then 0x1 give
    // class80 in mode 2 twice. That memory starts at red in mode 1 for each call, so it never
    // leaks from one case to the next.
    const std::vector<KorrantCase> cases = {
        {"invalid targets are skipped", {0x20}, 0, true, false, {}},
        {"too close blinks dim", {0x1 | 0x8}, 0, false, true, {{a(Qt::red, 0.2), 3}}},
        {"too close blinks bright", {0x1 | 0x8}, 0, false, false, {{a(Qt::red, 0.9), 3}}},
        {"0x20 wins over 0x10, both rings", {0x1 | 0x10 | 0x20}, 0, false, false, {{c.class20, 0}}},
        {"0x10 both rings", {0x1 | 0x10}, 0, false, false, {{c.class10, 0}}},
        {"0x80 outer ring", {0x1 | 0x80}, 0, false, false, {{c.class80, 2}}},
        {"0x40 ring and cross", {0x1 | 0x40}, 0, false, false, {{c.class40, 1}}},
        {"0x4 hidden while detected targets are off", {0x1 | 0x4}, 0, false, false, {}},
        {"0x4 shown when on", {0x1 | 0x4}, 0, true, false, {{c.class4, 2}}},
        {"0x2 loses to 0x4", {0x1 | 0x2 | 0x4}, 0, true, false, {{c.class4, 2}}},
        {"no class carries the last choice", {0x1 | 0x80, 0x1}, 0, false, false, {{c.class80, 2}, {c.class80, 2}}},
        {"no class at first is red ring and cross", {0x1}, 0, false, false, {{QColor(Qt::red), 1}}},
        {"display mode 1 draws nothing", {0x1 | 0x8, 0x1 | 0x10}, 1, false, false, {}},
        {"display mode 2 draws only too close, carrying the rest",
         {0x1 | 0x10, 0x1 | 0x8},
         2,
         false,
         false,
         {{a(Qt::red, 0.9), 3}}},
    };
    for (const KorrantCase& k : cases) {
        SCOPED_TRACE(k.name);
        TrackingDrawSettings settings;
        settings.trackingType = eKorrant;
        settings.korrantDisplayMode = k.displayMode;
        settings.showDetectedTargets = k.showDetected;
        const auto marks = planTrackingMarks(slotsOf(k.flags), settings, 1.0f, k.blink);
        // This has to be fatal, since the loop below indexes the expected list by the number of
        // marks.
        ASSERT_EQ(marks.size(), k.expected.size());
        for (std::size_t i = 0; i < marks.size(); ++i) {
            // Comparing rgba() reduces both sides to 8 bits per channel; QColor's own equality
            // would also compare the colour spec and the finer stored components.
            EXPECT_EQ(marks[i].colour.rgba(), k.expected[i].first.rgba()) << i;
            EXPECT_EQ(marks[i].meshMode, k.expected[i].second) << i;
            EXPECT_FLOAT_EQ(marks[i].lineWidth, 1.5f);
        }
    }
}

TEST(TrackingMarks, PipeLayMarksHaveAFixedOnScreenSize)
{
    TrackingDrawSettings settings;
    settings.trackingType = ePipeLay1;
    settings.colour = Qt::cyan;
    TrackedTargetsStatus status;
    // The flags are 0, so pipe lay marks do not need the 0x1 bit that Korrant marks do. The
    // default angle of 30 is not applied either: the unit x point lands straight to the right of
    // (5, 6), at (6, 6).
    status.targets = {target(0, {5, 6, 0}, 100, 200)};
    const auto marks = planTrackingMarks(keepTargets(status, ePipeLay1).targets, settings, 0.02f, false);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].meshMode, 1);
    // 50 pixels at 0.02 m per pixel: a radius of 1 m whatever the target's size.
    EXPECT_EQ(marks[0].model.map(QVector3D(1, 0, 0)), QVector3D(6, 6, 0));
    EXPECT_EQ(marks[0].colour, QColor(Qt::cyan));
}

TEST(TrackingMarks, OtherTypesDrawAnEllipseOfTheTargetsSize)
{
    // These types also draw targets whose flags are 0.
    for (int type : {0, 4, 5, 2}) {
        TrackingDrawSettings settings;
        settings.trackingType = type;
        settings.pipeDetectionMethod = 1;   // pipe lay tracking draws ellipses too
        TrackedTargetsStatus status;
        // The model scales first, then rotates, then moves: the unit x point becomes (3, 0), turns
        // to (0, 3) and ends at (10, 3). Another order would put it elsewhere.
        status.targets = {target(0, {10, 0, 0}, 4, 6, -90)};
        const auto marks = planTrackingMarks(keepTargets(status, type).targets, settings, 1.0f, false);
        ASSERT_EQ(marks.size(), 1u) << type;
        EXPECT_EQ(marks[0].meshMode, 2);
        EXPECT_FLOAT_EQ(marks[0].lineWidth, 2.0f);
        // Half extents (3, 2), rotated by +90 degrees (the target's angle negated).
        const QVector3D tip = marks[0].model.map(QVector3D(1, 0, 0));
        // The comparison is approximate because the cosine of 90 degrees is not exactly zero in
        // floating point.
        EXPECT_NEAR(tip.x(), 10.0f, 1e-5f);
        EXPECT_NEAR(tip.y(), 3.0f, 1e-5f);
    }
}

TEST(TrackingMarks, InitialColourFollowsTheTrackingType)
{
    KorrantColours korrant;
    // Type 0 takes the first colour passed in, types 1 and 2 the second, type 3 the Korrant
    // class10 colour, and type 5 a fixed green that ignores them all.
    EXPECT_EQ(initialTrackingColour(0, Qt::red, Qt::blue, korrant), QColor(Qt::red));
    EXPECT_EQ(initialTrackingColour(1, Qt::red, Qt::blue, korrant), QColor(Qt::blue));
    EXPECT_EQ(initialTrackingColour(2, Qt::red, Qt::blue, korrant), QColor(Qt::blue));
    EXPECT_EQ(initialTrackingColour(3, Qt::red, Qt::blue, korrant), korrant.class10);
    EXPECT_EQ(initialTrackingColour(5, Qt::red, Qt::blue, korrant), QColor(Qt::green));
}

struct FakeTrackingModel : TrackingOverlayModel {
    bool targetTrackingEnabled() const override { return true; }
    TrackingDrawSettings trackingDrawSettings() const override { return settings; }
    // The renderer shares this model, so a test can change the settings after the renderer has
    // been built.
    TrackingDrawSettings settings;
};

TEST(TrackingOverlay, AKorrantStatusReportsWhetherATargetIsTooClose)
{
    auto model = std::make_shared<FakeTrackingModel>();
    model->settings.trackingType = eKorrant;
    DeviceLumoraTrackingRenderer renderer(model);
    EXPECT_TRUE(renderer.isEnabled());
    // The spy records only what is emitted after it is created, so it has to exist before the
    // first status is passed in.
    QSignalSpy alert(&renderer, &DeviceLumoraTrackingRenderer::setKorrantAlertDistance);
    TrackedTargetsStatus status;
    status.targets = {target(0x1 | 0x10)};
    // Every Korrant status emits the signal, not just a change to too close: this one reports
    // false and the next, with the 0x8 target added, reports true.
    renderer.onSetTargetTrackingStatus(status);
    status.targets.push_back(target(0x1 | 0x8));
    renderer.onSetTargetTrackingStatus(status);
    ASSERT_EQ(alert.count(), 2);
    EXPECT_FALSE(alert[0][0].toBool());
    EXPECT_TRUE(alert[1][0].toBool());
    EXPECT_EQ(renderer.keptTargets().size(), 2u);
    renderer.onSetTargetTrackingStatus({});
    EXPECT_TRUE(renderer.keptTargets().empty());
    ASSERT_EQ(alert.count(), 3);
    EXPECT_FALSE(alert[2][0].toBool()) << "an empty status clears the alert";

    // The type is read from the model when a status arrives. The status still holds the 0x8
    // target, so the unchanged count is due to the type alone.
    model->settings.trackingType = eClickAndTrack;
    renderer.onSetTargetTrackingStatus(status);
    EXPECT_EQ(alert.count(), 3) << "only Korrant reports the distance alert";
}

TEST(TrackingOverlay, EachBlinkTickInvertsTheTooCloseAlpha)
{
    DeviceLumoraTrackingRenderer renderer(std::make_shared<FakeTrackingModel>());
    // The starting phase is read and not assumed; the test fixes only that one tick flips it and
    // two bring it back.
    const bool before = renderer.blink();
    renderer.onSetChangeTransparency();
    EXPECT_NE(renderer.blink(), before);
    renderer.onSetChangeTransparency();
    EXPECT_EQ(renderer.blink(), before);
}

} // namespace
} // namespace gui
