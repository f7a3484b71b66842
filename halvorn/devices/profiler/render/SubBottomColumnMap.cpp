/*
 * Walks pixel columns and held columns together in ascending time, so neither list is searched
 * again for the next pixel.
 */
#include "devices/profiler/render/SubBottomColumnMap.h"

namespace sbp {

void mapColumns(const ScrollWindow& s, const std::vector<HeldColumn>& columns, std::vector<PlaceTrace>& places)
{
    places.assign(static_cast<std::size_t>(s.width), PlaceTrace{});
    std::size_t next = 0;
    for (std::int64_t c = s.begin(); c < s.end; ++c) {
        const double centre = (static_cast<double>(c) + 0.5) * s.msPerPixel;
        // The right edge is exclusive: at 10 ms per pixel, column 3 has its centre at 35 ms, and a
        // trace ending there is passed over.
        while (next < columns.size() && columns[next].right <= centre)
            ++next;
        if (next == columns.size())
            break;
        const HeldColumn& column = columns[next];
        if (column.left > centre)
            continue;
        places[static_cast<std::size_t>(s.ringColumn(c))] = {static_cast<float>(column.slot),
                                                             static_cast<float>(column.samples), column.sampleInterval,
                                                             1.0f};
    }
}

} // namespace sbp
