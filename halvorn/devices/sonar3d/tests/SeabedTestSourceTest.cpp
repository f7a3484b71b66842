// The synthetic seabed the tests and the demo feed the 3-D sonar with: each
// swath lies on the seabed across the track, the track steps forward and
// starts again, and the intensities are palette coordinates.
#include "devices/sonar3d/source/SeabedTestSource.h"

#include <gtest/gtest.h>

using sonar3d::SeabedPoint;
using sonar3d::SeabedTestSource;

// Draws swath after swath from a synthetic seabed source and checks the shape of each swath, of
// the track and of the floor below. The source keeps its place: each nextSwath() call moves one
// spacing north, so what a swath holds depends on how many were drawn before it. The static
// seabedUp() needs no such state and gives the height from east and north alone, which lets both
// tests call it directly.
TEST(SeabedTestSource, SwathsLieOnTheSeabedAcrossTheTrackAndTheTrackStartsAgain)
{
    SeabedTestSource source;
    std::vector<float> norths;
    // Two swaths more than a track holds are drawn, so that the entries at kSwathsPerTrack and
    // kSwathsPerTrack + 1 are the first two of the second track.
    for (int i = 0; i < SeabedTestSource::kSwathsPerTrack + 2; ++i) {
        const std::vector<SeabedPoint> swath = source.nextSwath();
        // Fatal, because front() and back() below are undefined on an empty vector.
        ASSERT_EQ(swath.size(), std::size_t(SeabedTestSource::kBeams));
        EXPECT_FLOAT_EQ(swath.front().east, -SeabedTestSource::kHalfWidth);
        EXPECT_FLOAT_EQ(swath.back().east, SeabedTestSource::kHalfWidth);
        for (const SeabedPoint& p : swath) {
            EXPECT_FLOAT_EQ(p.north, swath.front().north);
            EXPECT_FLOAT_EQ(p.up, SeabedTestSource::seabedUp(p.east, p.north));
            EXPECT_LT(p.up, 0.0f) << "the seabed is below the sonar";
            EXPECT_GT(p.intensity, 0.0f);
            EXPECT_LE(p.intensity, 1.0f);
        }
        norths.push_back(swath.front().north);
    }
    EXPECT_EQ(source.swathsMade(), SeabedTestSource::kSwathsPerTrack + 2);
    EXPECT_FLOAT_EQ(norths[0], SeabedTestSource::kNearestNorth);
    EXPECT_NEAR(norths[1] - norths[0], SeabedTestSource::kSwathSpacing, 1e-5f);
    EXPECT_FLOAT_EQ(norths[SeabedTestSource::kSwathsPerTrack], norths[0]) << "the track starts again";
    EXPECT_FLOAT_EQ(norths[SeabedTestSource::kSwathsPerTrack + 1], norths[1]);
}

TEST(SeabedTestSource, TheMoundStandsAboveTheSlopingFloorAndReturnsBrighter)
{
    const float middle = SeabedTestSource::kNearestNorth +
                         0.5f * SeabedTestSource::kSwathSpacing * SeabedTestSource::kSwathsPerTrack;
    EXPECT_NEAR(SeabedTestSource::seabedUp(0.0f, SeabedTestSource::kNearestNorth), -SeabedTestSource::kDepth, 0.01f);
    EXPECT_GT(SeabedTestSource::seabedUp(0.0f, middle), SeabedTestSource::seabedUp(0.0f, SeabedTestSource::kNearestNorth) + 1.0f);
    EXPECT_GT(SeabedTestSource::seabedUp(5.0f, 3.0f), SeabedTestSource::seabedUp(-5.0f, 3.0f)) << "the floor rises to the east";

    SeabedTestSource source;
    std::vector<SeabedPoint> near = source.nextSwath();
    std::vector<SeabedPoint> onMound;
    // Swath 0 was already taken as near, so counting from 1 leaves onMound holding swath
    // kSwathsPerTrack / 2, whose north is the middle computed above.
    for (int i = 1; i <= SeabedTestSource::kSwathsPerTrack / 2; ++i)
        onMound = source.nextSwath();
    ASSERT_NEAR(onMound.front().north, middle, 1e-4f);
    const std::size_t centre = SeabedTestSource::kBeams / 2;
    EXPECT_GT(onMound[centre].intensity, near[centre].intensity + 0.2f);
    EXPECT_GT(near[centre].intensity, near.front().intensity) << "the outer beams return less";
}
