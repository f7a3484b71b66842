#pragma once
// What the Tracking tab's reset puts back for the Korrant tracker: its six
// colours and its limits (millimetres, frames, mm/s). The display mode, the
// CSV switch and folder are not part of the reset.

#include <QColor>

#include <cstdint>

namespace gui::lumora_panel {

struct KorrantColours {
    QColor probable;
    QColor potential;
    QColor possible;
    QColor small;
    QColor large;
    QColor tidal;
};

struct KorrantLimits {
    std::int32_t minTargetWidth = 0;
    std::int32_t maxTargetWidth = 0;
    std::int32_t minTargetHeight = 0;
    std::int32_t maxTargetHeight = 0;
    std::int32_t minRange = 0;
    std::int32_t maxRange = 0;
    std::int32_t alertDistance = 0;
    std::int32_t minFramesForValidTarget = 0;
    std::int32_t tidalFlowX = 0;
    std::int32_t tidalFlowY = 0;
};

KorrantColours korrantResetColours();
KorrantLimits korrantResetLimits();

// The Korrant length boxes must hold the reset's 120 m maximum range in either
// unit system (about 394 ft), so their upper limit is this many display units.
constexpr double kKorrantLengthBoxMaximum = 9999.99;
constexpr double kKorrantSpeedBoxMaximum = 999.99;

} // namespace gui::lumora_panel
