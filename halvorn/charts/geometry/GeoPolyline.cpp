/*
 * Stores points in one array and their flags, packed 32 to a word, in another; the two must grow
 * together. Both append() and insert() call reserve(0) first, which gives a moved-from polyline a
 * new store, and then write flags through setFlag().
 */
#include "charts/geometry/GeoPolyline.h"

#include <algorithm>

GeoPolyline::GeoPolyline(size_t capacity) : m_store(std::make_unique<Store>())
{
    reserve(capacity);
}

// Copies are deep, and a moved-from source yields an empty store rather than a null one.
GeoPolyline::GeoPolyline(const GeoPolyline& other)
    : m_store(other.m_store ? std::make_unique<Store>(*other.m_store) : std::make_unique<Store>())
{
}

GeoPolyline& GeoPolyline::operator=(const GeoPolyline& other)
{
    if (this != &other)
        m_store = other.m_store ? std::make_unique<Store>(*other.m_store) : std::make_unique<Store>();
    return *this;
}

void GeoPolyline::reserve(size_t n)
{
    if (!m_store)
        m_store = std::make_unique<Store>();
    m_store->points.reserve(n);
    // Rounds up to whole words: 33 points need 2.
    m_store->flags.reserve((n + 31) / 32);
}

void GeoPolyline::setFlag(size_t index, bool flag)
{
    // Index 37 is bit 5 of word 1.
    const size_t word = index / 32;
    if (word >= m_store->flags.size())
        m_store->flags.resize(word + 1, 0u);
    const uint32_t bit = 1u << (index % 32);
    if (flag)
        m_store->flags[word] |= bit;
    else
        m_store->flags[word] &= ~bit;
}

void GeoPolyline::append(const GeoPoint& point, bool flag)
{
    reserve(0);
    m_store->points.push_back(point);
    setFlag(m_store->points.size() - 1, flag);
}

// The source range must not lie inside this polyline's own points, because a vector cannot insert
// a range of itself.
void GeoPolyline::insert(const GeoPoint* first, size_t count, bool flag)
{
    if (count == 0)
        return;
    reserve(0);
    const size_t start = m_store->points.size();
    m_store->points.insert(m_store->points.end(), first, first + count);
    m_store->flags.resize((start + count + 31) / 32, 0u);
    for (size_t i = start; i < start + count; ++i)
        setFlag(i, flag);
}

void GeoPolyline::reverse()
{
    const size_t n = size();
    // Also keeps n - 1 from wrapping around and a missing store from being used.
    if (n == 0)
        return;
    std::reverse(m_store->points.begin(), m_store->points.end());
    // Flags are swapped in step with the points, so each stays with its own point; a middle one
    // stays put.
    for (size_t i = 0, j = n - 1; i < j; ++i, --j) {
        const bool a = flag(i);
        const bool b = flag(j);
        setFlag(i, b);
        setFlag(j, a);
    }
}
