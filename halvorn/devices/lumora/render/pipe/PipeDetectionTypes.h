#pragma once
// The values the pipe detection display works with: what it reads of the
// sonar model's pipe-detection settings, the tracker's status as it arrives,
// the display's rectangles, and the history of pipe positions.

#include "application/geodesy/ChartTypes.h"

#include <QColor>
#include <QMetaType>
#include <QMutex>

#include <array>
#include <vector>

namespace opengl {

// The fields of the model's PipeDetectionSettings the display reads.
struct PipeDisplaySettings {
    enum Method : int { eAutomatic = 0, eTemplateMatch = 1, eContrast = 2 };

    // The gate polygon in the display's plane, metres.
    std::vector<app::Vec3> gate{{-1.5, 2.5, 0.0}, {1.5, 2.5, 0.0}, {1.0, 1.0, 0.0}, {-1.0, 1.0, 0.0}};
    QColor gateColour = Qt::green;
    double pipeOD = 0.36;   // the tracker's guide size, first component
    int detectionMethod = eAutomatic;
    bool display = false;
    bool displayUTC = true;
    unsigned historyLength = 30;   // seconds
};

// One status of the pipe tracker: its time (seconds, the status's time base)
// and its targets in tracker coordinates.
struct PipeTrackingStatus {
    struct Target {
        app::Vec3 position;
        bool detected = false;
    };
    double time = 0.0;
    std::vector<Target> targets;
};

// What the display asks of the sonar model while it draws.
class PipeDetectionSource {
public:
    virtual ~PipeDetectionSource() = default;
    virtual PipeDisplaySettings pipeSettings() const = 0;
    // A tracker point mapped into the display's plane.
    virtual app::Vec3 trackingToImagePoint(const app::Vec3& point) const = 0;
};

struct WorldRect {
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0, width = 0.0, height = 0.0;
};

// Widget pixels, y upwards from the widget's bottom edge.
struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0, width = 0, height = 0;
};

enum EViewport : int { ePlanView = 0, eVerticalHistory = 1, eHorizontalHistory = 2, eLegend = 3 };

struct HistoryEntry {
    app::Vec3 position;
    QColor colour;
    double time = 0.0;
};

// A circular buffer of the newest entries; push and clear take its mutex,
// the GUI thread reads without it.
class HistoryBuffer {
public:
    static constexpr int kCapacity = 1024;

    HistoryBuffer() : m_entries(kCapacity) {}
    void push(const HistoryEntry& entry);
    void clear();
    int count() const { return m_count; }
    bool empty() const { return m_count == 0; }
    // k = 0 is the newest; k < count().
    const HistoryEntry& older(int k) const;
    int writePosition() const { return m_write; }
    int startIndex() const { return m_start; }

private:
    std::vector<HistoryEntry> m_entries;
    int m_count = 0;
    int m_write = 0;
    int m_start = 0;
    QMutex m_mutex;
};

} // namespace opengl

Q_DECLARE_METATYPE(opengl::PipeDisplaySettings)
Q_DECLARE_METATYPE(opengl::PipeTrackingStatus)
