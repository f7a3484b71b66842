// The 3-D sonar's point store on its own: how the chunk and cloud rings place
// staged points in their fixed buffers, how the live stream cuts batches into
// buffer-sized frames, and how the aggregated store groups and regroups
// source points into cells.
#include "devices/sonar3d/render/LiveStream.h"
#include "devices/sonar3d/render/LocalFrame.h"
#include "devices/sonar3d/render/PointRing.h"
#include "devices/sonar3d/render/VoxelStore.h"

#include "application/geodesy/Geodesy.h"

#include <QMatrix4x4>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <atomic>
#include <set>
#include <thread>
#include <vector>

using namespace sonar3d;

namespace {

// A point whose intensity carries a running number, so where it lands can be read back.
std::vector<GpuPoint> numbered(int first, int count)
{
    // A float holds whole numbers exactly up to 16,777,216, so running numbers below that compare
    // exactly when read back.
    std::vector<GpuPoint> points;
    for (int i = 0; i < count; ++i)
        points.push_back({0.0f, 0.0f, 0.0f, static_cast<float>(first + i)});
    return points;
}

// Applies an upload to a CPU copy of the GPU buffer the way the renderer
// does; fails the test when a copy would leave the buffer.
void applyUpload(const RingUpload& upload, std::vector<float>& buffer)
{
    // Only the intensity is copied, since it alone identifies a point. A failing ASSERT leaves
    // this helper but not the calling test.
    for (int c = 0; c < upload.copyCount; ++c) {
        const RingCopy& copy = upload.copies[c];
        ASSERT_LE(copy.source + copy.count, upload.points.size());
        ASSERT_LE(copy.slot + copy.count, buffer.size());
        for (std::size_t i = 0; i < copy.count; ++i)
            buffer[copy.slot + i] = upload.points[copy.source + i].intensity;
    }
}

// One ring scenario: what is appended before each upload, and the write index and drawn count
// expected after the last one.
struct RingCase {
    const char* name;
    std::size_t capacity;
    std::vector<std::vector<int>> frames; // per frame, the batch sizes appended before its upload
    std::size_t writeIndex;
    std::size_t drawn;
};

class Sonar3DRingPlacement : public ::testing::TestWithParam<RingCase> {};

TEST_P(Sonar3DRingPlacement, HoldsTheNewestPointsAtTheirRingSlots)
{
    const RingCase& c = GetParam();
    PointRing ring(c.capacity);
    std::vector<float> buffer(c.capacity, -1.0f);
    // Counts every point appended so far, including those the ring has since overwritten, so it
    // gives both the next point's number and its slot.
    int next = 0;
    for (const auto& batches : c.frames) {
        for (int size : batches) {
            const auto points = numbered(next, size);
            // The return value counts accepted points, not those that will survive: 21 points
            // given to a ring of 8 still report 21.
            EXPECT_EQ(ring.append(points.data(), points.size()), static_cast<std::size_t>(size));
            next += size;
        }
        RingUpload upload;
        if (ring.takeUpload(upload))
            applyUpload(upload, buffer);
    }
    EXPECT_EQ(ring.writeIndex(), c.writeIndex);
    EXPECT_EQ(ring.drawnCount(), c.drawn);
    // Point number k belongs in slot k mod capacity; the newest `drawn` are there.
    for (int k = next - static_cast<int>(c.drawn); k < next; ++k)
        EXPECT_EQ(buffer[static_cast<std::size_t>(k) % c.capacity], static_cast<float>(k)) << "point " << k;
    // In a full ring, as many distinct values as slots means that no point sits in two places.
    std::set<float> shown(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(std::min(c.drawn, c.capacity)));
    if (c.drawn == c.capacity) {
        EXPECT_EQ(shown.size(), c.capacity);
    }
}

// The expected write index is the total appended modulo the capacity. In wraps_within_one_upload,
// 6 + 5 = 11 points leave it at 3: the second upload fills slots 6 and 7, then 0 to 2. In
// batch_larger_than_the_ring, 3 + 21 = 24 gives 0, and points 16 to 23 remain.
INSTANTIATE_TEST_SUITE_P(
    Rings, Sonar3DRingPlacement,
    ::testing::Values(RingCase{"partly_filled", 8, {{3}}, 3, 3}, RingCase{"exactly_full", 8, {{8}}, 0, 8},
                      RingCase{"full_then_one_more", 8, {{8}, {1}}, 1, 8},
                      RingCase{"wraps_within_one_upload", 8, {{6}, {5}}, 3, 8},
                      RingCase{"batch_larger_than_the_ring", 8, {{3}, {21}}, 0, 8},
                      RingCase{"several_batches_overflow_one_frame", 8, {{5, 5, 5}}, 7, 8},
                      RingCase{"capacity_one", 1, {{1}, {4}}, 0, 1},
                      RingCase{"many_wraps", 5, {{4}, {4}, {4}, {4}}, 1, 5}),
    [](const auto& info) { return info.param.name; });

// Passing false to takeUpload restarts placement at slot 0 instead of continuing at the write
// index. After a wrap with 11 earlier points, a batch of 3 lands in slots 0 to 2 rather than 3 to
// 5.
TEST(Sonar3DPointRing, AnUploadThatKeepsNothingOlderShowsOnlyItsOwnPointsFromSlotZero)
{
    const struct {
        const char* name;
        std::vector<int> before; // earlier uploads, kept
        int batch;               // the upload that forgets them
        std::size_t drawn;
        std::size_t writeIndex;
    } cases[] = {{"after_a_partial_fill", {5}, 2, 2, 2},
                 {"after_a_wrap", {6, 5}, 3, 3, 3},
                 {"a_batch_larger_than_the_ring", {3}, 11, 8, 0},
                 {"on_an_empty_ring", {}, 4, 4, 4}};
    // For the batch of 11 on a ring of 8, points 3 to 13 are appended and only 6 to 13 stay, so
    // slot 0 holds point 6 and the write index is back at 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PointRing ring(8);
        std::vector<float> buffer(8, -1.0f);
        int next = 0;
        RingUpload upload;
        for (int size : c.before) {
            const auto points = numbered(next, size);
            ring.append(points.data(), points.size());
            next += size;
            ASSERT_TRUE(ring.takeUpload(upload));
            applyUpload(upload, buffer);
        }
        const auto points = numbered(next, c.batch);
        ring.append(points.data(), points.size());
        next += c.batch;
        ASSERT_TRUE(ring.takeUpload(upload, false));
        applyUpload(upload, buffer);
        EXPECT_EQ(ring.drawnCount(), c.drawn);
        EXPECT_EQ(ring.writeIndex(), c.writeIndex);
        // The drawn slots 0.. hold exactly the newest points of the batch, oldest first.
        for (std::size_t slot = 0; slot < c.drawn; ++slot)
            EXPECT_EQ(buffer[slot], float(next - int(c.drawn) + int(slot))) << "slot " << slot;
        // The false flag forgets older points only when there is something new to show; with
        // nothing staged the drawn count must not fall to zero.
        EXPECT_FALSE(ring.takeUpload(upload, false)) << "nothing staged: what is shown stays";
        EXPECT_EQ(ring.drawnCount(), c.drawn);
    }
}

TEST(Sonar3DPointRing, ARingWithoutRoomOrTooLargeRefusesEveryPoint)
{
    const auto points = numbered(0, 4);
    // These are the two capacities just outside the valid range. Such a ring can still be
    // constructed and called, but it accepts nothing and never has an upload.
    for (std::size_t capacity : {std::size_t{0}, PointRing::kMaxCapacity + 1}) {
        PointRing ring(capacity);
        EXPECT_FALSE(ring.valid());
        EXPECT_EQ(ring.append(points.data(), points.size()), 0u);
        RingUpload upload;
        EXPECT_FALSE(ring.takeUpload(upload));
    }
    // The upper limit is inclusive.
    PointRing largest(PointRing::kMaxCapacity);
    EXPECT_TRUE(largest.valid());
}

TEST(Sonar3DPointRing, PointsWithNonFiniteValuesAreRefused)
{
    PointRing ring(8);
    std::vector<GpuPoint> points = numbered(0, 4);
    // One bad position and one bad intensity, in neighbouring points, show that each is refused
    // individually: points 0 and 3 around them are kept and close up in the upload.
    points[1].x = std::numeric_limits<float>::quiet_NaN();
    points[2].intensity = std::numeric_limits<float>::infinity();
    EXPECT_EQ(ring.append(points.data(), points.size()), 2u);
    RingUpload upload;
    ASSERT_TRUE(ring.takeUpload(upload));
    ASSERT_EQ(upload.points.size(), 2u);
    EXPECT_EQ(upload.points[0].intensity, 0.0f);
    EXPECT_EQ(upload.points[1].intensity, 3.0f);
    EXPECT_FALSE(ring.takeUpload(upload)) << "the staging list is emptied by the upload";
}

TEST(Sonar3DPointRing, AnotherThreadAppendsWhileTheUploadsTakeEveryPointOnceInOrder)
{
    // The capacity exceeds the 10,000 points written, so nothing is overwritten even if the writer
    // finishes before the first upload.
    PointRing ring(100000);
    constexpr int kBatches = 200;
    constexpr int kBatch = 50;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int b = 0; b < kBatches; ++b) {
            const auto points = numbered(b * kBatch, kBatch);
            ring.append(points.data(), points.size());
        }
        // Set only after the last append, so a reader that sees true knows that every point has
        // been handed over.
        done = true;
    });
    std::vector<float> seen;
    RingUpload upload;
    for (;;) {
        // The flag has to be read before the upload is tried. Read afterwards, it could turn true
        // just after an empty takeUpload, with a last batch appended in between, and the loop
        // would end without that batch.
        const bool finished = done.load();
        if (ring.takeUpload(upload))
            for (const GpuPoint& p : upload.points)
                seen.push_back(p.intensity);
        else if (finished)
            break;
    }
    // Joining comes before the assertions because a failing ASSERT returns from the test, and
    // destroying a thread that is still joinable terminates the program.
    writer.join();
    ASSERT_EQ(seen.size(), std::size_t(kBatches * kBatch));
    for (std::size_t i = 0; i < seen.size(); ++i)
        ASSERT_EQ(seen[i], float(i));
    EXPECT_EQ(ring.drawnCount(), std::size_t(kBatches * kBatch));
}

TEST(Sonar3DLiveStream, ABatchLargerThanTheBufferIsShownInBufferSizedFrames)
{
    LiveStream live;
    // Two full buffers and a remainder of 5, so both the cut at the capacity and a short last
    // frame are exercised.
    const std::size_t n = LiveStream::kCapacity * 2 + 5;
    const auto points = numbered(0, static_cast<int>(n));
    EXPECT_EQ(live.append(points.data(), points.size()), n);
    std::vector<GpuPoint> frame;
    std::vector<std::size_t> sizes;
    // Starting at -1 lets the first frame pass the same check as later ones: its first point must
    // be number 0.
    float lastSeen = -1.0f;
    while (live.takeFrame(frame)) {
        ASSERT_LE(frame.size(), LiveStream::kCapacity);
        EXPECT_EQ(frame.front().intensity, lastSeen + 1.0f) << "frames follow each other in order";
        lastSeen = frame.back().intensity;
        sizes.push_back(frame.size());
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{LiveStream::kCapacity, LiveStream::kCapacity, 5}));
    // Pins the buffer's size in bytes, so a change to the capacity or the point layout has to be
    // made knowingly.
    EXPECT_EQ(LiveStream::kBufferBytes, 2621440u);
}

TEST(Sonar3DLiveStream, SmallBatchesShareAFrameAndAFloodKeepsTheNewestFrames)
{
    LiveStream live;
    const auto a = numbered(0, 3);
    const auto b = numbered(3, 4);
    // No frame is taken between the two appends, so 3 + 4 points come out together as one frame of
    // 7.
    live.append(a.data(), a.size());
    live.append(b.data(), b.size());
    std::vector<GpuPoint> frame;
    ASSERT_TRUE(live.takeFrame(frame));
    EXPECT_EQ(frame.size(), 7u);
    EXPECT_FALSE(live.takeFrame(frame));

    // Two frames more than may wait. The oldest two are dropped, so the first frame taken begins
    // at point 2 * kCapacity.
    const std::size_t flood = LiveStream::kCapacity * (LiveStream::kMaxWaitingFrames + 2);
    const auto many = numbered(0, static_cast<int>(flood));
    live.append(many.data(), many.size());
    EXPECT_EQ(live.waitingFrames(), LiveStream::kMaxWaitingFrames);
    ASSERT_TRUE(live.takeFrame(frame));
    EXPECT_EQ(frame.front().intensity, static_cast<float>(2 * LiveStream::kCapacity));
}

TEST(Sonar3DLiveStream, NonFinitePointsAreRefused)
{
    LiveStream live;
    std::vector<GpuPoint> points = numbered(0, 3);
    points[0].z = -std::numeric_limits<float>::infinity();
    EXPECT_EQ(live.append(points.data(), points.size()), 2u);
    EXPECT_EQ(live.waitingPoints(), 2u);
    // A null pointer is refused even with a nonzero count, so the count must not be trusted before
    // the pointer is checked.
    EXPECT_EQ(live.append(nullptr, 10), 0u);
}

app::GeoPosition origin()
{
    return app::GeoPosition(app::CLatLong(1e-10, 0.0, 0.0));
}

SourcePoint source(float value, float x, float y, float z)
{
    SourcePoint p;
    p.value = value;
    p.x = x;
    p.y = y;
    p.z = z;
    return p;
}

// A local position and the cell index expected on each axis.
struct CellCase {
    float x, y, z;
    std::int32_t ix, iy, iz;
};

TEST(Sonar3DVoxelStore, CellsAreCountedTowardZero)
{
    // A power of two, so multiplying by it is exact and the factors in the table are the positions
    // measured in cells.
    const float s = 0.125f;
    const std::vector<CellCase> cases = {
        {0.9f * s, 0.0f, 0.0f, 0, 0, 0},        {-0.9f * s, 0.0f, 0.0f, 0, 0, 0},
        {1.1f * s, -1.1f * s, 2.5f * s, 1, -1, 2}, {-2.5f * s, 3.9f * s, -0.5f * s, -2, 3, 0},
    };
    // The index is the quotient with its fraction cut off: -2.5 cells gives -2, where rounding
    // down would give -3. Cell 0 therefore reaches from -1 to +1 cell size, twice the width of the
    // others.
    for (const CellCase& c : cases) {
        VoxelStore store;
        ASSERT_TRUE(store.addPoint(source(0.5f, c.x, c.y, c.z), origin(), s));
        ASSERT_EQ(store.planes().size(), 1u);
        const VoxelPlane& plane = *store.planes().begin()->second;
        // The store nests its cells by z, then y, then x: the plane is the z index, the outer map
        // key is y and the inner key is x.
        EXPECT_EQ(plane.index, c.iz);
        ASSERT_EQ(plane.voxels.size(), 1u);
        EXPECT_EQ(plane.voxels.begin()->first, c.iy);
        EXPECT_EQ(plane.voxels.begin()->second.begin()->first, c.ix);
    }
    VoxelStore both;
    both.addPoint(source(0.2f, 0.9f * s, 0.0f, 0.0f), origin(), s);
    both.addPoint(source(0.4f, -0.9f * s, 0.0f, 0.0f), origin(), s);
    EXPECT_EQ(both.planes().at(0)->voxelCount, 1u) << "both points share cell 0";
}

TEST(Sonar3DVoxelStore, AVoxelCentreIsItsLocalCellCentreTurnedIntoEarthAxes)
{
    const app::GeoPosition at(app::CLatLong(45.0, 30.0, 0.0));
    VoxelStore store;
    const float s = 0.5f;
    // With 0.5 m cells the position is (2.4, 4.6, -6.8) cells, which truncates to (2, 4, -6). The
    // centre is index times size, (1, 2, -3), with no half-cell offset.
    ASSERT_TRUE(store.addPoint(source(1.0f, 1.2f, 2.3f, -3.4f), at, s));
    const VoxelPlane& plane = *store.planes().begin()->second;
    const Voxel& v = *plane.voxels.begin()->second.begin()->second;
    QMatrix4x4 frame;
    app::latLongFrameMatrix(at.position(), 0.0, frame);
    // The frame turns earth axes into local ones; for a rotation the transpose is the inverse, so
    // it turns the local centre back into earth axes. mapVector leaves out any translation.
    const QVector3D expected = frame.transposed().mapVector(QVector3D(2 * s, 4 * s, -6 * s));
    EXPECT_NEAR(v.localCentre[0], expected.x(), 1e-4);
    EXPECT_NEAR(v.localCentre[1], expected.y(), 1e-4);
    EXPECT_NEAR(v.localCentre[2], expected.z(), 1e-4);
    EXPECT_NEAR(v.worldCentre.x, at.xyz().x + expected.x(), 1e-3);
    EXPECT_NEAR(v.worldCentre.z, at.xyz().z + expected.z(), 1e-3);
}

TEST(Sonar3DVoxelStore, APointInAnExistingVoxelAddsToItsSumButLeavesThePlaneClean)
{
    VoxelStore store;
    const float s = 1.0f;
    store.addPoint(source(0.2f, 0.5f, 0.5f, 0.5f), origin(), s);
    // This reference is used across later addPoint calls, so the test also relies on a plane
    // staying in place while points are added to it.
    VoxelPlane& plane = *store.planes().at(0);
    EXPECT_TRUE(plane.dirty);
    // Four floats per voxel: the centre, here the origin because the point falls in cell 0, and
    // then the value.
    EXPECT_EQ(plane.instanceData(), (std::vector<float>{0.0f, 0.0f, 0.0f, 0.2f}));
    plane.dirty = false; // as after its instance upload
    // Falls in the same voxel as the first point: the sum becomes 0.2 + 0.6 = 0.8 and the mean
    // 0.4, but no instance is added and the flag stays clear.
    store.addPoint(source(0.6f, 0.1f, 0.1f, 0.1f), origin(), s);
    EXPECT_FALSE(plane.dirty);
    const Voxel& v = *plane.voxels.at(0).at(0);
    EXPECT_FLOAT_EQ(v.valueSum, 0.8f);
    EXPECT_FLOAT_EQ(v.mean(), 0.4f);
    // With 1 m cells, x = 1.5 is cell 1 while z stays in plane 0, so the same plane gains a second
    // voxel.
    store.addPoint(source(0.9f, 1.5f, 0.1f, 0.1f), origin(), s);
    EXPECT_TRUE(plane.dirty) << "a new voxel in the plane";
    EXPECT_EQ(plane.voxelCount, 2u);
}

TEST(Sonar3DVoxelStore, ARebuildWithLargerCellsMergesVoxelsAndPlanesWithTheMeanOfTheirPoints)
{
    VoxelStore store;
    const float small = 0.1f;
    // Eight points, one per small cell of a 2 x 2 x 2 block at the origin's positive side.
    std::vector<float> values;
    // The three low bits of i choose the near or far cell on x, y and z. For i = 5 the point is
    // (0.15, 0.05, 0.15), in cell (1, 0, 1). Bit 2 sets z, which is why there are two planes.
    for (int i = 0; i < 8; ++i) {
        const float x = (i & 1) ? 0.15f : 0.05f;
        const float y = (i & 2) ? 0.15f : 0.05f;
        const float z = (i & 4) ? 0.15f : 0.05f;
        values.push_back(0.1f * static_cast<float>(i + 1));
        ASSERT_TRUE(store.addPoint(source(values.back(), x, y, z), origin(), small));
    }
    EXPECT_EQ(store.planes().size(), 2u);
    std::size_t voxels = 0;
    for (const auto& p : store.planes())
        voxels += p.second->voxelCount;
    EXPECT_EQ(voxels, 8u);

    int released = 0;
    // At 0.25 m every coordinate is below one cell, so all eight points meet in cell 0. The
    // callback runs once for each old plane, giving its owner the chance to free what belongs to
    // it.
    store.rebuild(0.25f, [&](VoxelPlane&) { ++released; });
    EXPECT_EQ(released, 2);
    ASSERT_EQ(store.planes().size(), 1u);
    const VoxelPlane& merged = *store.planes().at(0);
    EXPECT_EQ(merged.voxelCount, 1u);
    const Voxel& v = *merged.voxels.at(0).at(0);
    EXPECT_EQ(v.points.size(), 8u);
    // The values 0.1 to 0.8 add up to 3.6, and 3.6 / 8 = 0.45.
    EXPECT_NEAR(v.mean(), 0.45f, 1e-6);
    EXPECT_EQ(store.sourcePointCount(), 8u);

    // An empty callback is allowed. Getting two planes back shows that regrouping starts from the
    // stored source points, not from the merged means, which could not be split again.
    store.rebuild(0.1f, nullptr);
    EXPECT_EQ(store.planes().size(), 2u) << "a rebuild keeps every source point";
}

TEST(Sonar3DVoxelStore, ARebuildOfAnEmptyStoreDoesNothing)
{
    VoxelStore store;
    int released = 0;
    // With no planes to replace, the callback must not run at all.
    store.rebuild(0.5f, [&](VoxelPlane&) { ++released; });
    EXPECT_TRUE(store.planes().empty());
    EXPECT_EQ(released, 0);
}

TEST(Sonar3DVoxelStore, BadPointsAndCellSizesAreRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Bad {
        SourcePoint point;
        float cellSize;
    };
    // Besides non-finite values and sizes that are not positive, the last two cases are finite but
    // give indices beyond 32 bits: 3e9 cells exceeds 2,147,483,647, and 1e30 / 1e-3 is about 1e33.
    const std::vector<Bad> cases = {
        {source(nan, 0, 0, 0), 0.1f},   {source(0.5f, nan, 0, 0), 0.1f}, {source(0.5f, 0, inf, 0), 0.1f},
        {source(0.5f, 0, 0, 0), 0.0f},  {source(0.5f, 0, 0, 0), -1.0f},  {source(0.5f, 0, 0, 0), nan},
        {source(0.5f, 3e9f, 0, 0), 1.0f}, {source(0.5f, 0, 0, 1e30f), 1e-3f},
    };
    for (const Bad& b : cases) {
        // A fresh store for each case shows that a refused point does not leave an empty plane
        // behind.
        VoxelStore store;
        EXPECT_FALSE(store.addPoint(b.point, origin(), b.cellSize));
        EXPECT_TRUE(store.planes().empty());
    }
}

} // namespace
