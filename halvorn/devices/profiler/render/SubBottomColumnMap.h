#pragma once
// Which trace each pixel column of a waterfall pane shows. A trace's column
// runs from its time to the next trace's time (at most a second); a pixel
// column shows the trace whose column holds the pixel's centre time, and
// nothing where none does. The map is kept per ring place of the pane's
// picture (ScrollWindow::ringColumn), as the pane's shader reads it.

#include "devices/profiler/render/SubBottomLayout.h"

#include <cstdint>
#include <vector>

namespace sbp {

// A held trace's column: [left, right) in ms, its slot in the sample store.
struct HeldColumn {
    double left = 0.0;
    double right = 0.0;
    int slot = 0;
    std::uint32_t samples = 0;
    float sampleInterval = 0.0f;
};

// What a place shows, as the shader reads it: slot, samples, ms per sample, 1 when a trace covers it.
struct PlaceTrace {
    float slot = 0.0f;
    float samples = 0.0f;
    float sampleInterval = 0.0f;
    float covered = 0.0f;
};
static_assert(sizeof(PlaceTrace) == 4 * sizeof(float), "a texel of four floats a place");

// `columns` in ascending time, not overlapping; `places` gets s.width entries.
void mapColumns(const ScrollWindow& s, const std::vector<HeldColumn>& columns, std::vector<PlaceTrace>& places);

} // namespace sbp
