#pragma once
// Where the waterfall's time labels (and their vertical grid lines) stand:
// sequence numbers, the newest at the front, at least a label's width apart
// and no more than fit in the plot. GUI thread.

#include <cstdint>
#include <deque>

namespace gui::altimeter {

class AltimeterTimeLabels {
public:
    // entries: the history's count; spacing: the least distance between two labels in pixels.
    // With `placeAll` every label is set anew (after a change of trace width).
    void place(std::int32_t latestSequence, int entries, int plotWidth, int traceWidth, int spacing, bool placeAll);
    void clear() { m_labels.clear(); }
    const std::deque<std::int32_t>& labels() const { return m_labels; }

private:
    std::deque<std::int32_t> m_labels;
};

} // namespace gui::altimeter
