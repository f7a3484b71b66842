#pragma once
// What the tracking overlay keeps of a tracker's status and how each kept
// target is drawn: plain data and pure functions, so the rules (capacity,
// Korrant classes and their colours, blinking) can be checked without
// OpenGL.

#include <QColor>
#include <QMatrix4x4>
#include <QMetaType>
#include <QVector3D>

#include <cstdint>
#include <vector>

namespace gui {

// One target as a tracker reports it.
struct TrackedTargetReport {
    double angle = 0.0;   // orientation, degrees
    double a = 0.0;       // first size value
    double b = 0.0;       // second size value
    QVector3D position;   // world metres
    std::uint8_t detected = 0;
    std::uint32_t flags = 0;
};

// A tracker's result for one frame, targets in the tracker's order.
struct TrackedTargetsStatus {
    double time = 0.0;
    std::vector<TrackedTargetReport> targets;
};

// Target flags of the Korrant tracker.
enum KorrantFlag : std::uint32_t {
    eKorrantValid = 0x1,
    eKorrantClass2 = 0x2,
    eKorrantClass4 = 0x4,
    eKorrantTooClose = 0x8,
    eKorrantClass10 = 0x10,
    eKorrantClass20 = 0x20,
    eKorrantClass40 = 0x40,
    eKorrantClass80 = 0x80,
};

// Tracking types the overlay distinguishes.
enum TrackingOverlayType : int { eClickAndTrack = 0, ePipeLay1 = 1, ePipeLay2 = 2, eKorrant = 3 };

struct TrackingSlot {
    QVector3D position;
    QVector3D size{0.0f, 0.0f, 1.0f};   // half extents in x and y, and 1
    float angle = 0.0f;                 // degrees
    std::uint32_t flags = 0;
};

constexpr int kTrackingSlotCapacity = 100;

struct KeptTargets {
    std::vector<TrackingSlot> targets;   // at most kTrackingSlotCapacity
    bool tooClose = false;             // Korrant only: a target is flagged too close
};

// The first targets of a status, up to the capacity, as marks keep them.
KeptTargets keepTargets(const TrackedTargetsStatus& status, int trackingType);

// The colour of each Korrant class, keyed by its flag.
struct KorrantColours {
    QColor class2{Qt::cyan};
    QColor class4{Qt::blue};
    QColor class10{Qt::yellow};
    QColor class20{Qt::magenta};
    QColor class40{Qt::white};
    QColor class80{255, 165, 0};

    QColor colourOf(std::uint32_t flag) const;
};

// What the model tells the overlay about how to draw.
struct TrackingDrawSettings {
    int trackingType = eClickAndTrack;
    int pipeDetectionMethod = 0;
    int korrantDisplayMode = 0;   // 1 draws nothing, 2 only too-close marks
    bool showDetectedTargets = false;
    QColor colour{Qt::green};
    KorrantColours korrant;
};

// The colour the overlay starts with for a tracking type.
QColor initialTrackingColour(int trackingType, const QColor& clickAndTrack, const QColor& pipeDetection,
                             const KorrantColours& korrant);

struct TrackingMarkDraw {
    QColor colour;   // alpha as drawn
    int meshMode = 0;
    float lineWidth = 1.0f;
    QMatrix4x4 model;
};

// The marks to draw, in order. scale is the view's world units per pixel.
std::vector<TrackingMarkDraw> planTrackingMarks(const std::vector<TrackingSlot>& targets,
                                                const TrackingDrawSettings& settings, float scale, bool blink);

} // namespace gui

Q_DECLARE_METATYPE(gui::TrackedTargetsStatus)
