/*
 * Files each reported sample under a record for its place: add asks findNear for a record close
 * by, starts a new one if there is none and the cap allows, and appends the sample to it.
 * m_records holds the records in creation order, and m_cells maps a cell to indices into it.
 * Nothing here removes a record, so those indices stay true.
 */
#include "devices/scene/model/SceneTerrainGrid.h"

#include <cmath>
#include <functional>

namespace gui {

std::size_t SceneTerrainGrid::CellHash::operator()(const Cell& c) const
{
    std::size_t h = std::hash<std::int64_t>()(c.x);
    h = h * 1000003u ^ std::hash<std::int64_t>()(c.y);
    return h * 1000003u ^ std::hash<std::int64_t>()(c.z);
}

SceneTerrainGrid::Cell SceneTerrainGrid::cellOf(const app::Vec3& p)
{
    // Rounds down, since a plain cast would put -2 and 2 both in cell 0; here they land in cells
    // -1 and 0.
    return {static_cast<std::int64_t>(std::floor(p.x / kGroupDistance)),
            static_cast<std::int64_t>(std::floor(p.y / kGroupDistance)),
            static_cast<std::int64_t>(std::floor(p.z / kGroupDistance))};
}

long long SceneTerrainGrid::findNear(const app::Vec3& p) const
{
    const Cell centre = cellOf(p);
    long long best = -1;
    for (std::int64_t dx = -1; dx <= 1; ++dx)
        for (std::int64_t dy = -1; dy <= 1; ++dy)
            for (std::int64_t dz = -1; dz <= 1; ++dz) {
                const auto it = m_cells.find(Cell{centre.x + dx, centre.y + dy, centre.z + dz});
                if (it == m_cells.end())
                    continue;
                for (const std::size_t index : it->second) {
                    // The lowest index wins whatever order the cells are visited in.
                    if (best >= 0 && static_cast<long long>(index) >= best)
                        continue;
                    if ((m_records[index].position.xyz() - p).length() < kGroupDistance)
                        best = static_cast<long long>(index);
                }
            }
    return best;
}

const SceneTerrainData* SceneTerrainGrid::add(const app::GeoPosition& position, float sample, Kind kind)
{
    const app::Vec3 p = position.xyz();
    // Converting NaN or an infinity to an integer in cellOf would be undefined.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
        return nullptr;
    const long long near = findNear(p);
    SceneTerrainData* record = nullptr;
    if (near >= 0) {
        record = &m_records[static_cast<std::size_t>(near)];
    } else {
        if (capReached())
            return nullptr;
        m_records.push_back(SceneTerrainData{position, {}, {}, {}, {}});
        m_cells[cellOf(p)].push_back(m_records.size() - 1);
        record = &m_records.back();
    }
    QList<float>& list = kind == Kind::Altitude ? record->altitudes : record->depths;
    SceneTerrainData::Total& total = kind == Kind::Altitude ? record->altitudeTotal : record->depthTotal;
    list.append(sample);
    total.sum += sample;
    ++total.count;
    if (list.size() > kMaxSamplesPerList)
        list.removeFirst();
    // Points into m_records, so it holds only until a later add starts a record.
    return record;
}

} // namespace gui
