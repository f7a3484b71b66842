/*
 * Each accepted point is turned into three cell indices; z picks the plane, y the row and x the
 * column, and missing planes and voxels are created on the way. Voxels keep their source points,
 * which is what lets rebuild group them again at another size. addPoint enforces the store's limit
 * and counts, while insert does the grouping for both addPoint and rebuild.
 */
#include "devices/sonar3d/render/VoxelStore.h"

#include "devices/sonar3d/render/LocalFrame.h"

#include <cmath>

namespace sonar3d {

namespace {

// Truncation toward zero, as the cells next to zero span from -s to s.
bool cellIndex(float coordinate, float cellSize, std::int32_t& index)
{
    // For a cell size of 2, both 1.9 and -1.9 give index 0, and -2.5 gives -1.
    const double cell = std::trunc(static_cast<double>(coordinate) / static_cast<double>(cellSize));
    // The range is tested before the cast, as converting an out-of-range double is undefined; the
    // negated form also turns away NaN.
    if (!(cell >= -2147483648.0 && cell <= 2147483647.0))
        return false;
    index = static_cast<std::int32_t>(cell);
    return true;
}

} // namespace

std::vector<float> VoxelPlane::instanceData() const
{
    std::vector<float> data;
    data.reserve(static_cast<std::size_t>(voxelCount) * 4);
    for (const auto& row : voxels)
        for (const auto& cell : row.second) {
            const Voxel& v = *cell.second;
            // The order has to stay position then mean, as the values are handed on as bare groups
            // of four floats.
            data.insert(data.end(), {v.localCentre[0], v.localCentre[1], v.localCentre[2], v.mean()});
        }
    return data;
}

bool VoxelStore::addPoint(const SourcePoint& point, const app::GeoPosition& origin, float cellSize)
{
    if (m_sourcePoints >= kMaxSourcePoints)
        return false;
    if (!insert(point, origin, cellSize))
        return false;
    ++m_sourcePoints;
    return true;
}

bool VoxelStore::insert(const SourcePoint& point, const app::GeoPosition& origin, float cellSize)
{
    if (!(std::isfinite(cellSize) && cellSize > 0.0f))
        return false;
    if (!(std::isfinite(point.value) && std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z)))
        return false;
    std::int32_t ix = 0, iy = 0, iz = 0;
    if (!cellIndex(point.x, cellSize, ix) || !cellIndex(point.y, cellSize, iy) || !cellIndex(point.z, cellSize, iz))
        return false;

    // The subscript creates an entry when there is none, so every check comes first; a refused
    // point then leaves no empty plane behind.
    std::shared_ptr<VoxelPlane>& plane = m_planes[iz];
    if (!plane) {
        plane = std::make_shared<VoxelPlane>();
        plane->origin = origin;
        plane->index = iz;
    }
    std::shared_ptr<Voxel>& voxel = plane->voxels[iy][ix];
    if (!voxel) {
        voxel = std::make_shared<Voxel>();
        const double s = cellSize;
        // The centre is index times size along each axis: index 3 at size 0.5 lies 1.5 m from the
        // origin. The float copy stays relative to the plane's origin because earth-centred
        // coordinates are too large for float to keep fine detail.
        const app::Vec3 offset = LocalFrame::at(plane->origin.position()).toEarthCentred({ix * s, iy * s, iz * s});
        voxel->localCentre[0] = static_cast<float>(offset.x);
        voxel->localCentre[1] = static_cast<float>(offset.y);
        voxel->localCentre[2] = static_cast<float>(offset.z);
        voxel->worldCentre = offset + plane->origin.xyz();
        ++plane->voxelCount;
        plane->dirty = true;
    }
    voxel->valueSum += point.value;
    voxel->points.push_back(point);
    return true;
}

void VoxelStore::rebuild(float cellSize, const std::function<void(VoxelPlane&)>& releasePlane)
{
    VoxelPlanes old;
    // The swap lets insert fill an empty map while the old planes still hold the points being
    // read. The size must be positive and finite, because points that insert refuses are not kept.
    old.swap(m_planes);
    m_sourcePoints = 0;
    for (auto& entry : old) {
        VoxelPlane& plane = *entry.second;
        for (const auto& row : plane.voxels)
            for (const auto& cell : row.second)
                for (const SourcePoint& p : cell.second->points)
                    if (insert(p, plane.origin, cellSize))
                        ++m_sourcePoints;
        if (releasePlane)
            releasePlane(plane);
    }
}

void VoxelStore::clear(const std::function<void(VoxelPlane&)>& releasePlane)
{
    VoxelPlanes old;
    // The planes are detached first, so a callback that looks at the store finds it already empty.
    old.swap(m_planes);
    m_sourcePoints = 0;
    if (releasePlane)
        for (auto& entry : old)
            releasePlane(*entry.second);
}

} // namespace sonar3d
