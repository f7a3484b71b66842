#pragma once
// The abstract tracker: the operations every tracker offers, the records
// that cross the tracker boundary (the status of one frame and its
// targets, the rendered-view frame) and the geometry between image boxes
// and targets.
//
// Results leave a tracker through its status sink, called on the thread
// that processed the frame once its processing has returned (a tracker
// may also report from a thread of its own, never holding its lock).
// Lock order: the processor lock before the owner's hand-off mutex. The
// queued-parameters mutex is taken alone: nothing is called while it is held.

#include "tracking/database/TargetTrackingDatabase.h"
#include "tracking/framework/NonBlockingProcessing.h"

#include "ECDLogDataTypes/TgtImg.h"

#include <opencv2/core.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tracking {

using CV3 = ::Vec3;
using CV3List = std::vector<CV3>;
// Chosen by the poster and echoed in the status of that frame.
using FrameId = std::uintptr_t;

class TargetTracking : public NonBlockingProcessing {
public:
    struct ViewImageFrame {
        cv::Mat image;   // 8-bit grey rendering of the sonar view
        int originColumn = 0;
        int originRow = 0;   // above the bottom row
        double time = 0.0;
        double pixelsPerMetre = 1.0;
    };

    struct Target {
        double range = 0.0;     // metres to the box centre
        double bearing = 0.0;   // degrees
        double height = 0.0;    // metres along the range
        double width = 0.0;     // metres across the beams
        CV3 position;           // x across the fan, y along its axis
        int id = 0;
        std::uint8_t mark = 0;
        bool confirmed = false;
        bool tracked = false;
        std::string label;
        int flags = 0;

        // A polar-frame box (x and width in beams, y and height in range lines).
        bool setDimensionsFromBox(const CTgtImg& frame, const cv::Rect2d& box);
        bool boxFromDimensions(const CTgtImg& frame, cv::Rect2d& box) const;
        // A rendered-view box; the bearing is compass-style in [0, 360).
        bool setDimensionsFromBox(const ViewImageFrame& frame, const cv::Rect2d& box);
        bool boxFromDimensions(const ViewImageFrame& frame, cv::Rect2d& box) const;
    };

    struct TargetTrackingStatus {
        double time = 0.0;
        std::vector<Target> targets;
        std::vector<std::string> messages;
        FrameId frameId = 0;
    };

    // What setParameters takes: each tracker reads the record of its own kind.
    class ParameterRecord {
    public:
        virtual ~ParameterRecord() = default;
    };

    using StatusSink = std::function<void(const TargetTrackingStatus&)>;

    TargetTracking(StatusSink statusSink, bool synchronous);
    ~TargetTracking() override = default;

    virtual void reset() = 0;
    virtual void setParameters(const ParameterRecord& parameters) = 0;
    // A click, in sonar coordinates (metres).
    virtual void selectTarget(const CTgtImg& frame, const CV3& point) = 0;
    virtual void setTemplateImage(const cv::Mat& image) {}
    virtual void setShowDetectedTargets(bool show) {}
    virtual void setTrackingMode(int mode) {}
    virtual void setMatchTemplateMethod(int method) {}
    virtual void setSelectTemplate(int select) {}
    virtual void setDatabase(bool enable, const odbc::OdbcSettings& settings) {}
    virtual void processMat(const ViewImageFrame& frame, FrameId id) = 0;
    virtual void processImage(const CTgtImg& frame, FrameId id) = 0;

    // Hands a frame over: a deep copy for the worker, or the frame itself
    // at once when synchronous. False when the processor has stopped.
    bool post(const CTgtImg& frame, FrameId id);
    // A view frame shares its pixels with the caller's.
    bool post(const ViewImageFrame& frame);

    // Hands new parameters to the worker and returns at once: a window
    // never waits while a frame (or a tracker's start) is in progress. Of
    // the records queued before the worker reaches them, only the last is
    // applied; frames posted earlier still run with the parameters before.
    void queueParameters(std::unique_ptr<ParameterRecord> parameters);
    // Runs a configuration call on the worker, after the frames posted
    // before it; false when the processor has stopped.
    bool queueCall(std::function<void()> call);

    // Column-major 4x4, as QMatrix4x4 stores it.
    void setRegionTransform(const std::array<float, 16>& matrix);
    void toRegionCoordinates(const CV3& position, double& x, double& y) const;

    std::string applicationVersion;

protected:
    // Kept until the frame's processing returns, so that the status sink is
    // never called while a tracker holds its lock.
    void emitStatus(const TargetTrackingStatus& status);
    // For a status made outside a frame's processing (a configuration
    // call): handed to the sink at once. Never called holding the lock.
    void deliverStatusNow(const TargetTrackingStatus& status);

private:
    void runAndDeliver(const std::function<void()>& process);

    StatusSink m_statusSink;
    std::mutex m_queuedParametersMutex;
    std::unique_ptr<ParameterRecord> m_queuedParameters;   // waiting for the worker; null when none is
    // Touched only by the thread that processes frames.
    std::vector<TargetTrackingStatus> m_pendingStatus;
    std::array<float, 16> m_regionTransform {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

} // namespace tracking
