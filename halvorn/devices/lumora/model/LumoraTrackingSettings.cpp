/*
 * Compares two sets of Korrant limits as tuples of their fields, and writes such a set into a
 * tracker's parameter block, each limit under its own key among the block's further values.
 */
#include "devices/lumora/model/LumoraTrackingSettings.h"

#include <QString>

#include <tuple>

namespace gui::lumora {

namespace {
auto fields(const KorrantParameters& k)
{
    // A field added to the record must be added here too, or two sets that differ in it alone
    // compare equal.
    return std::tie(k.minTargetWidth, k.maxTargetWidth, k.minTargetHeight, k.maxTargetHeight, k.minRange, k.maxRange,
                    k.alertDistance, k.minFramesForValidTarget, k.tidalFlowX, k.tidalFlowY, k.writeToCsv, k.csvFolder);
}
} // namespace

bool operator==(const KorrantParameters& a, const KorrantParameters& b) { return fields(a) == fields(b); }

// The names are those the Korrant tracker reads its limits by.
TrackerParameters korrantTrackerParameters(const KorrantParameters& k, TrackerParameters base)
{
    // base is the function's own copy, so the caller's block does not change. A value already held
    // under one of these keys is replaced; other keys are kept.
    QVariantMap& f = base.further;
    f.insert(QStringLiteral("korrant_min_target_width"), k.minTargetWidth);
    f.insert(QStringLiteral("korrant_max_target_width"), k.maxTargetWidth);
    f.insert(QStringLiteral("korrant_min_target_height"), k.minTargetHeight);
    f.insert(QStringLiteral("korrant_max_target_height"), k.maxTargetHeight);
    f.insert(QStringLiteral("korrant_min_range_in_mm"), k.minRange);
    f.insert(QStringLiteral("korrant_max_range_in_mm"), k.maxRange);
    f.insert(QStringLiteral("korrant_alert_distance_in_mm"), k.alertDistance);
    f.insert(QStringLiteral("korrant_min_frames_4_valid_target"), static_cast<int>(k.minFramesForValidTarget));
    f.insert(QStringLiteral("korrant_tidal_flow_VelocityX"), k.tidalFlowX);
    f.insert(QStringLiteral("korrant_tida_flow_VelocityY"), k.tidalFlowY);
    f.insert(QStringLiteral("korrant_write_2_csv"), k.writeToCsv);
    f.insert(QStringLiteral("korrant_folder"), QString::fromStdString(k.csvFolder));
    return base;
}

} // namespace gui::lumora
