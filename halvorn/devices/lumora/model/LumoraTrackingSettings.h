#pragma once
// The tracking records the imaging-sonar model keeps beside the tracker
// parameter blocks: the Korrant tracker's display record and limits, and
// the pipe-lay monitoring display's settings. The panel reads them from the
// model, changes one field and hands the whole record back.

#include "devices/lumora/tracking/TargetTracking.h"

#include <QColor>
#include <QMetaType>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace gui::lumora {

// The Korrant tracker's limits: lengths in millimetres, speeds in mm/s.
struct KorrantParameters {
    std::int32_t minTargetWidth = 500;
    std::int32_t maxTargetWidth = 2000;
    std::int32_t minTargetHeight = 500;
    std::int32_t maxTargetHeight = 2000;
    std::int32_t minRange = 0;
    std::int32_t maxRange = 120000;
    std::int32_t alertDistance = 5000;
    std::uint32_t minFramesForValidTarget = 5;
    std::int32_t tidalFlowX = 0;
    std::int32_t tidalFlowY = 0;
    bool writeToCsv = false;
    std::string csvFolder;
};

bool operator==(const KorrantParameters& a, const KorrantParameters& b);
inline bool operator!=(const KorrantParameters& a, const KorrantParameters& b) { return !(a == b); }

// The parameter block a Korrant tracker is given: `base` (region, method,
// sensitivity) with the limits written into its further values.
TrackerParameters korrantTrackerParameters(const KorrantParameters& limits, TrackerParameters base);

// The Korrant classes in the order of their colours and counts.
enum EKorrantClass : int { Probable = 0, Potential, Possible, Small, Large, Tidal, KorrantClassCount };

struct KorrantSettings {
    std::array<QColor, KorrantClassCount> colours {QColor(Qt::red),           QColor(Qt::yellow),
                                                   QColor(Qt::green),         QColor(102, 102, 255),
                                                   QColor(153, 51, 255),      QColor(153, 153, 0)};
    // 0 bounding box, 1 no target display, 2 probable only.
    int displayMode = 0;
    std::vector<app::Vec3> gate;
    std::vector<app::Vec3> secondGate;
    QColor colour = Qt::red;
    KorrantParameters parameters;
};

// What the pipe-lay monitoring display reads of the model on every change.
struct PipeDetectionSettings {
    QColor targetColour = Qt::red;
    TrackerParameters parameters;   // region = the gate, guideWidth = the pipe's outer diameter
    std::vector<app::Vec3> gate;
    QColor gateColour = Qt::red;
    bool display = false;           // the display replaces the sonar image
    bool displayUTC = true;
    unsigned historyLength = 30;    // seconds
};

} // namespace gui::lumora

Q_DECLARE_METATYPE(gui::lumora::TrackerParameters)
Q_DECLARE_METATYPE(gui::lumora::TemplateImage)
Q_DECLARE_METATYPE(gui::lumora::KorrantParameters)
Q_DECLARE_METATYPE(gui::lumora::KorrantSettings)
Q_DECLARE_METATYPE(gui::lumora::PipeDetectionSettings)
