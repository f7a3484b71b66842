#pragma once
// What the imaging-sonar model uses of a target tracker: the tracker's
// operations, its parameter block and the status it reports for each frame.
// A tracker runs one worker thread; it hands each result, with the id its
// frame was posted with, to the sink it was created with, on that thread.

#include "application/geodesy/ChartTypes.h"

#include <QPointF>
#include <QVariantMap>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CTgtImg;

namespace gui::lumora {

// The tracking applications. The model runs trackers for the first four;
// the last two run in the sonar view.
enum ETargetTrackingType : int {
    ClickAndTrack = 0,
    PipeLayMoonpool = 1,
    PipeLayStinger = 2,
    KorrantTracking = 3,
    AutoTrackingModel = 4,
    TrainedModel = 5,
};

inline bool isPipeDetection(int type) { return type == PipeLayMoonpool || type == PipeLayStinger; }

// 0 automatic, 1 template match, 2 contrast.
enum ETargetTrackingMethod : int { AutomaticMethod = 0, TemplateMatchMethod = 1, ContrastMethod = 2 };

// A tracker's parameter block: the search region (gate polygon), the
// detection method and sensitivity, the guide size of the pipe trackers,
// and what only one kind of tracker reads.
struct TrackerParameters {
    std::vector<app::Vec3> region;
    int detectionMethod = AutomaticMethod;
    unsigned sensitivity = 50;   // 0-100
    double guideWidth = 0.36;    // metres; the pipe's outer diameter
    double guideHeight = 0.36;
    QVariantMap further;
};

// A tracker's template: range lines as rows, beams as columns, one byte a pixel.
struct TemplateImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

class TargetTracking {
public:
    struct Target {
        double orientation = 0.0;   // degrees
        double a = 0.0;             // size values; marks use (b/2, a/2) as half extents
        double b = 0.0;
        app::Vec3 position;         // tracker coordinates
        std::uint8_t detected = 0;
        std::uint32_t flags = 0;    // 0x1 valid, 0x8 too close, 0x2-0x80 Korrant classes
    };
    struct TargetTrackingStatus {
        std::uint32_t frameId = 0;  // the id the frame was posted with
        double time = 0.0;          // seconds
        std::vector<Target> targets;
    };
    using StatusSink = std::function<void(TargetTrackingStatus&)>;

    // Stops and joins the worker.
    virtual ~TargetTracking() = default;

    virtual void reset() = 0;
    virtual void setParameters(const TrackerParameters& parameters) = 0;
    virtual void selectTarget(const CTgtImg& image, const QPointF& point) = 0;
    virtual void setTemplateImage(const TemplateImage& image) = 0;
    virtual void setShowDetectedTargets(bool show) = 0;
    virtual void setTrackingMode(unsigned mode) = 0;
    virtual void setMatchTemplateMethod(unsigned method) = 0;
    virtual void setSelectTemplate(bool select) = 0;
    // The sonar's mounting (column-major 4x4, as QMatrix4x4 stores it): maps
    // the tracker's coordinates into the frame the gate is drawn in.
    virtual void setRegionTransform(const std::array<float, 16>& matrix) = 0;
    // Hands a copy of the frame to the worker (or processes it at once in a
    // synchronous tracker); false when the worker has stopped.
    virtual bool post(const CTgtImg& image, std::uint32_t frameId) = 0;
    // Unless stopped already: ends the worker and joins it. Results no longer come.
    virtual void stop() = 0;
};

// Makes the tracker of an application (0-3); empty for one it does not know.
using TargetTrackingFactory =
    std::function<std::unique_ptr<TargetTracking>(int type, TargetTracking::StatusSink sink)>;

// Target counts per Korrant category: flags bits (0,6), (0,5), (0,4), (0,2), (0,1), (0,7).
using KorrantTargetCount = std::array<std::uint32_t, 6>;
KorrantTargetCount korrantTargetCount(const TargetTracking::TargetTrackingStatus& status);

} // namespace gui::lumora
