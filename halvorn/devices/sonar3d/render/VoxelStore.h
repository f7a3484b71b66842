#pragma once
// The aggregated display's store: source points grouped into cubic cells of
// the current cell size, one plane per vertical cell index (along north),
// each plane a map from row (up) to column (east) to voxel. A rebuild for a
// new cell size regroups every source point it holds. GUI thread only.

#include "application/geodesy/ChartTypes.h"
#include "application/geodesy/GeoPosition.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace sonar3d {

// x, y, z in metres in the local (east, up, north) frame of the plane origin;
// the three doubles travel with the point and are not read here.
struct SourcePoint {
    float value = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    double extra[3] = {0.0, 0.0, 0.0};
};

struct Voxel {
    app::Vec3 worldCentre;      // earth-centred
    float localCentre[3] = {0.0f, 0.0f, 0.0f}; // earth-centred offset from the plane origin
    float valueSum = 0.0f;
    std::vector<SourcePoint> points;

    float mean() const { return points.empty() ? 0.0f : valueSum / static_cast<float>(points.size()); }
};

struct VoxelPlane {
    app::GeoPosition origin;
    std::int32_t index = 0;
    std::uint32_t voxelCount = 0;
    std::map<std::int32_t, std::map<std::int32_t, std::shared_ptr<Voxel>>> voxels; // [row y][column x]
    bool dirty = false;
    unsigned instanceBuffer = 0; // 0 while not created

    // Four floats per voxel in map order: local centre and mean value.
    std::vector<float> instanceData() const;
};

using VoxelPlanes = std::map<std::int32_t, std::shared_ptr<VoxelPlane>>;

class VoxelStore {
public:
    // Bounds what one store may hold; further points are refused.
    static constexpr std::size_t kMaxSourcePoints = 16u * 1024u * 1024u;

    // Adds one source point with cell size `cellSize`. Refused (false) for a
    // non-finite point, a cell size that is not a positive finite number, a
    // cell index outside 32 bits, or a full store.
    bool addPoint(const SourcePoint& point, const app::GeoPosition& origin, float cellSize);

    // Regroups every source point with `cellSize`, each with its old plane's
    // origin; `releasePlane` is called for every old plane afterwards (its
    // instance buffer goes with it).
    void rebuild(float cellSize, const std::function<void(VoxelPlane&)>& releasePlane);

    // Empties the store, calling `releasePlane` for every plane.
    void clear(const std::function<void(VoxelPlane&)>& releasePlane);

    const VoxelPlanes& planes() const { return m_planes; }
    std::size_t sourcePointCount() const { return m_sourcePoints; }

private:
    bool insert(const SourcePoint& point, const app::GeoPosition& origin, float cellSize);

    VoxelPlanes m_planes;
    std::size_t m_sourcePoints = 0;
};

} // namespace sonar3d
