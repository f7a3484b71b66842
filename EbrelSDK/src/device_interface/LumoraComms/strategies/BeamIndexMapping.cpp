#include "strategies/BeamIndexMapping.h"

#include <algorithm>

namespace lmr {

CMapSectorHandleAngleToBeamIndex::CMapSectorHandleAngleToBeamIndex(const float* angles, int count)
{
    if (!angles || count <= 0)
        return;
    m_count = count;
    const int half = count / 2;
    m_lower.assign(angles, angles + half);
    m_upper.assign(angles + half, angles + count);
}

int CMapSectorHandleAngleToBeamIndex::Map(double x) const
{
    const int half = m_count / 2;
    if (x < 0) {
        const auto above = std::upper_bound(m_lower.begin(), m_lower.end(), x);
        if (m_lower.empty() || above == m_lower.begin())
            return -1;
        return static_cast<int>(above - m_lower.begin()) - 1;
    }
    if (m_upper.empty())
        return half;
    const auto atOrAbove = std::lower_bound(m_upper.begin(), m_upper.end(), x);
    if (atOrAbove == m_upper.end())
        return -1;
    return static_cast<int>(atOrAbove - m_upper.begin()) + half;
}

} // namespace lmr
