#include "sonar/SonarStatusState.h"

namespace lmr {

GainBoostTable::GainBoostTable()
    : m_rows{{{15, 21, 39, 90},
              {15, 21, 39, 90},
              {24, 30, 48, 90},
              {24, 30, 48, 90},
              {6, 12, 30, 95},
              {6, 12, 30, 95},
              {6, 12, 30, 89},
              {6, 12, 30, 83},
              {6, 12, 30, 91},
              {6, 12, 30, 95}}}
{
}

GainBoostTable::Row GainBoostTable::row(size_t index) const
{
    std::lock_guard lock(m_mutex);
    return m_rows.at(index);
}

} // namespace lmr
