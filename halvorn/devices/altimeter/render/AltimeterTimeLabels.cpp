/*
 * Keeps the sequence numbers that carry a time label, newest at the front. Each call first drops
 * labels left over from an older run, then sets them all anew or adds at most one, and cuts the
 * back to what fits.
 */
#include "devices/altimeter/render/AltimeterTimeLabels.h"

#include "devices/altimeter/render/AltimeterPlotData.h"

#include <algorithm>

namespace gui::altimeter {

void AltimeterTimeLabels::place(std::int32_t latestSequence, int entries, int plotWidth, int traceWidth, int spacing,
                                bool placeAll)
{
    // A history that started again leaves labels ahead of its newest record.
    if (!m_labels.empty() && m_labels.front() > latestSequence)
        m_labels.clear();
    if (entries <= 0 || spacing <= 0 || traceWidth <= 0)
        return;
    const int fit = timeLabelCount(plotWidth, entries, traceWidth, spacing);
    if (placeAll) {
        m_labels.resize(static_cast<std::size_t>(fit));
        for (std::size_t i = 0; i < m_labels.size(); ++i) {
            const std::int64_t back = static_cast<std::int64_t>(spacing) * static_cast<std::int64_t>(i) / traceWidth;
            m_labels[i] = latestSequence - static_cast<std::int32_t>(back);
        }
        return;
    }
    // The gap is compared in pixels: with traces 2 wide and a spacing of 100, 50 columns give 100
    // and add nothing, 51 add a label.
    if (m_labels.empty() || static_cast<std::int64_t>(latestSequence - m_labels.front()) * traceWidth > spacing)
        m_labels.push_front(latestSequence);
    while (static_cast<int>(m_labels.size()) > fit)
        m_labels.pop_back();
}

} // namespace gui::altimeter
