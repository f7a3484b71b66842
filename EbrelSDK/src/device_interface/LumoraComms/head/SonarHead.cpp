/*
 * Applies each parameter change under the head's lock and raises the frequency-changed flag on a
 * real switch.
 */
#include "head/SonarHead.h"
#include "LumoraComms/ModelGroups.h"

namespace lmr {

bool SonarHead::isDualFrequency(int t) { return isDualFrequencyModel(t); }

void SonarHead::configure(int headType)
{
    std::lock_guard lock(m_mutex);
    m_params.configure(headType);
}

void SonarHead::setDecimation(int decimation)
{
    std::lock_guard lock(m_mutex);
    m_params.setDecimation(decimation);
}

void SonarHead::setClockMode(uint8_t mode)
{
    std::lock_guard lock(m_mutex);
    m_params.setClockMode(mode);
    // Storing the mode moves no clock, so the current frequency is applied again to rebuild the
    // rates.
    m_params.setLowFrequency(m_lowFrequency);
}

void SonarHead::selectFrequency(bool low)
{
    std::lock_guard lock(m_mutex);
    // Selecting the current frequency must not raise the flag.
    if (!isDualFrequency(m_params.headType()) || low == m_lowFrequency)
        return;
    m_frequencyChanged = true;
    m_lowFrequency = low;
    m_params.setLowFrequency(low);
}

} // namespace lmr
