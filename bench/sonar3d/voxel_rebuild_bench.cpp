// The 3-D sonar's aggregated store regrouped for a new cell size, beside its
// natural reference: one linear pass over the same points that computes each
// point's cell and inserts it into a hash map. Points lie in a 20 m cube
// around the origin; the store is first filled at 0.125 m and then rebuilt
// at 0.25 m and back. Ratio = rebuild / reference (goal <= 3).
// Arguments: points (default 1,000,000), rounds (default 5).

#include "devices/sonar3d/render/VoxelStore.h"

#include "support/Spread.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::vector<sonar3d::SourcePoint> makePoints(std::size_t n)
{
    std::mt19937 random(75);
    std::uniform_real_distribution<float> coordinate(-10.0f, 10.0f);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    std::vector<sonar3d::SourcePoint> points(n);
    for (auto& p : points) {
        p.value = value(random);
        p.x = coordinate(random);
        p.y = coordinate(random);
        p.z = coordinate(random);
    }
    return points;
}

struct CellKey {
    std::int32_t x, y, z;
    bool operator==(const CellKey& o) const { return x == o.x && y == o.y && z == o.z; }
};
struct CellHash {
    std::size_t operator()(const CellKey& k) const
    {
        return std::size_t(k.x) * 73856093u ^ std::size_t(k.y) * 19349663u ^ std::size_t(k.z) * 83492791u;
    }
};

// The reference: each point's cell found and summed into a hash map once.
std::size_t linearHashPass(const std::vector<sonar3d::SourcePoint>& points, float cell)
{
    std::unordered_map<CellKey, std::pair<float, std::uint32_t>, CellHash> cells;
    cells.reserve(points.size());
    for (const auto& p : points) {
        const CellKey key{std::int32_t(std::trunc(p.x / cell)), std::int32_t(std::trunc(p.y / cell)),
                          std::int32_t(std::trunc(p.z / cell))};
        auto& c = cells[key];
        c.first += p.value;
        ++c.second;
    }
    return cells.size();
}

std::size_t voxelCount(const sonar3d::VoxelStore& store)
{
    std::size_t n = 0;
    for (const auto& plane : store.planes())
        n += plane.second->voxelCount;
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    const std::size_t n = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    const auto points = makePoints(n);
    const app::GeoPosition origin(app::CLatLong(1e-10, 0.0, 0.0));

    sonar3d::VoxelStore store;
    for (const auto& p : points)
        store.addPoint(p, origin, 0.125f);

    std::vector<double> rebuild, reference;
    std::size_t cellsRebuilt = 0, cellsReference = 0;
    for (int r = 0; r < rounds; ++r) {
        const float cell = r % 2 ? 0.125f : 0.25f;
        auto start = Clock::now();
        store.rebuild(cell, nullptr);
        rebuild.push_back(bench::secondsSince(start));
        cellsRebuilt = voxelCount(store);
        start = Clock::now();
        cellsReference = linearHashPass(points, cell);
        reference.push_back(bench::secondsSince(start));
        if (cellsRebuilt != cellsReference) {
            std::fprintf(stderr, "cell counts differ: %zu against %zu\n", cellsRebuilt, cellsReference);
            return 1;
        }
    }
    const bench::Spread a = bench::spreadOf(rebuild);
    const bench::Spread b = bench::spreadOf(reference);
    std::printf("voxel rebuild of %zu points (%zu cells): median %.1f ms, best %.1f ms\n", n, cellsRebuilt,
                a.median * 1e3, a.minimum * 1e3);
    std::printf("linear pass with a hash insert:          median %.1f ms, best %.1f ms\n", b.median * 1e3,
                b.minimum * 1e3);
    std::printf("ratio (median) %.2f, (best) %.2f, goal <= 3\n", a.median / b.median, a.minimum / b.minimum);
    return 0;
}
