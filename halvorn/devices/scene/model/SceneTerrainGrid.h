#pragma once
// The scene's terrain samples grouped by place: a sample joins the first
// record (in creation order) lying less than 3 m from it, straight-line in
// earth-centred coordinates, else it starts a new record. Records are found
// through a grid of 3 m cells, so a sample looks at its own cell and the 26
// around it, never at the whole list. A long mission cannot grow it without
// bound: past kMaxRecords a sample at a new place is dropped, and a record
// keeps only its newest kMaxSamplesPerList samples of each kind, with the
// sum and count of all of them, so their mean takes in every sample.

#include "devices/scene/model/SceneTerrainData.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace gui {

class SceneTerrainGrid {
public:
    static constexpr double kGroupDistance = 3.0;
    static constexpr std::size_t kMaxRecords = 100000;
    static constexpr int kMaxSamplesPerList = 4096;

    enum class Kind { Altitude, Depth };

    // The record the sample went into, or null when it was dropped (the cap,
    // or a position that is not finite).
    const SceneTerrainData* add(const app::GeoPosition& position, float sample, Kind kind);

    const std::vector<SceneTerrainData>& records() const { return m_records; }
    bool capReached() const { return m_records.size() >= kMaxRecords; }

private:
    struct Cell {
        std::int64_t x, y, z;
        bool operator==(const Cell& o) const { return x == o.x && y == o.y && z == o.z; }
    };
    struct CellHash {
        std::size_t operator()(const Cell& c) const;
    };
    static Cell cellOf(const app::Vec3& p);
    // The index of the first record within the group distance, or -1.
    long long findNear(const app::Vec3& p) const;

    std::vector<SceneTerrainData> m_records;
    std::unordered_map<Cell, std::vector<std::size_t>, CellHash> m_cells;
};

} // namespace gui
