/*
 * Callers stage points under the mutex, and takeUpload swaps the whole list out and turns it into
 * at most two copies for a ring of fixed size. The lock guards only the staging list and the skip
 * count; the write index and drawn count belong to the thread that calls takeUpload. That thread
 * has to carry out the returned copies, because both have already moved past them.
 */
#include "devices/sonar3d/render/PointRing.h"

#include <algorithm>

namespace sonar3d {

PointRing::PointRing(std::size_t capacity) : m_capacity(capacity <= kMaxCapacity ? capacity : 0) {}

std::size_t PointRing::append(const GpuPoint* points, std::size_t count)
{
    if (!valid() || !points || count == 0)
        return 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    std::size_t taken = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!isFinitePoint(points[i]))
            continue;
        m_staged.push_back(points[i]);
        ++taken;
    }
    // Trimming follows the whole batch, so the returned count still includes points dropped here.
    if (m_staged.size() > m_capacity) {
        const std::size_t excess = m_staged.size() - m_capacity;
        m_staged.erase(m_staged.begin(), m_staged.begin() + static_cast<std::ptrdiff_t>(excess));
        m_skipped += excess;
    }
    return taken;
}

std::size_t PointRing::stagedCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_staged.size();
}

bool PointRing::takeUpload(RingUpload& upload, bool keepOlder)
{
    upload.points.clear();
    upload.copyCount = 0;
    std::size_t skipped = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A ring of capacity 0 leaves here, since append stages nothing for it; the modulo below
        // relies on that.
        if (m_staged.empty())
            return false;
        upload.points.swap(m_staged);
        skipped = m_skipped;
        m_skipped = 0;
    }
    const std::size_t n = upload.points.size();
    if (!keepOlder) {
        m_writeIndex = 0;
        m_drawnCount = 0;
        skipped = 0;
    }
    // With capacity 10, write index 8, 3 skipped and 10 staged, start is 1: nine points fill slots
    // 1 to 9, the tenth goes to slot 0, and the write index becomes 1.
    const std::size_t start = (m_writeIndex + skipped % m_capacity) % m_capacity;
    const std::size_t first = std::min(n, m_capacity - start);
    upload.copies[upload.copyCount++] = RingCopy{0, start, first};
    if (first < n)
        upload.copies[upload.copyCount++] = RingCopy{first, 0, n - first};
    m_writeIndex = (start + n) % m_capacity;
    const std::size_t written = skipped + n;
    m_drawnCount = written >= m_capacity - m_drawnCount ? m_capacity : m_drawnCount + written;
    return true;
}

} // namespace sonar3d
