#pragma once
// A list of points with one flag bit per point (set for points taken from a
// masked S-57 edge). Points and flags are two flat arrays so that long edges
// can be appended in runs.

#include "charts/geometry/GeoPoint.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class GeoPolyline {
public:
    explicit GeoPolyline(size_t capacity = 0);
    GeoPolyline(const GeoPolyline& other);
    GeoPolyline& operator=(const GeoPolyline& other);
    GeoPolyline(GeoPolyline&&) noexcept = default;
    GeoPolyline& operator=(GeoPolyline&&) noexcept = default;
    ~GeoPolyline() = default;

    void reserve(size_t n);
    void append(const GeoPoint& point, bool flag);
    void insert(const GeoPoint* first, size_t count, bool flag);
    void reverse();

    // A moved-from polyline holds no store and reads as empty.
    size_t size() const { return m_store ? m_store->points.size() : 0; }
    bool isEmpty() const { return size() == 0; }
    GeoPoint& point(size_t index) { return m_store->points[index]; }
    const GeoPoint& point(size_t index) const { return m_store->points[index]; }
    bool flag(size_t index) const { return (m_store->flags[index / 32] >> (index % 32)) & 1u; }

private:
    struct Store {
        std::vector<GeoPoint> points;
        std::vector<uint32_t> flags; // 32 flags per word, point index order
    };
    void setFlag(size_t index, bool flag);

    std::unique_ptr<Store> m_store;
};
