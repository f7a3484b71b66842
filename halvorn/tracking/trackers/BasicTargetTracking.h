#pragma once
// The click-and-track tracker and the base of the pipe-lay, Korrant and
// automatic trackers: candidate detection (edges, blobs or thresholded
// contours) on every frame, and one OpenCV tracker per followed target.
//
// Detection works on its own copy of the pixels: the trackers always
// update on the frame as it came from the sonar.

#include "tracking/framework/TargetTracking.h"
#include "tracking/framework/WorkerPool.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <opencv2/tracking.hpp>
#include <opencv2/tracking/tracking_legacy.hpp>

#include <functional>
#include <memory>
#include <vector>

namespace tracking {

class BasicTargetTracking : public TargetTracking {
public:
    // More followed objects than this are not started: each one costs a tracker update per frame.
    static constexpr std::size_t kMaxTrackedObjects = 50;

    class Parameters : public ParameterRecord {
    public:
        unsigned sensitivity = 92;   // 0-100
        double kcfThreshold = 0.1;
        bool displayGate = false;
        bool applyGate = false;
        int detectionMethod = 0;   // 0 edges, 2 blobs, other thresholded contours
        CV3List region;            // the gate polygon (x, y used)

        void setRegion(const CV3List& polygon) { region = polygon; }
        void save(boost::property_tree::ptree& node) const;
        void load(const boost::property_tree::ptree& node);
    };

    struct TrackedObject {
        cv::Ptr<cv::legacy::Tracker> tracker;
        cv::Rect2d box;
        int staticCount = 0;
        int trackedCount = 0;
        int id = 0;
        bool colourInput = false;   // the tracker reads a 3-channel copy of the frame
        cv::Rect2d initialBox;
        CV3 lastPosition;
        CV3 velocity;
    };

    BasicTargetTracking(StatusSink statusSink, bool synchronous);
    ~BasicTargetTracking() override;

    void reset() override;
    void setParameters(const ParameterRecord& parameters) override;
    void selectTarget(const CTgtImg& frame, const CV3& point) override;
    void setShowDetectedTargets(bool show) override;
    void setTrackingMode(int mode) override;
    void processMat(const ViewImageFrame& frame, FrameId id) override;
    void processImage(const CTgtImg& frame, FrameId id) override;
    virtual void detectInMat(const ViewImageFrame& frame, TargetTrackingStatus& status);
    virtual void detectInImage(const CTgtImg& frame, TargetTrackingStatus& status);
    virtual bool isInsideRegion(double x, double y) const;

    // The binary threshold of a sensitivity: (100 - sensitivity) x 1.28, truncated.
    static int thresholdOf(unsigned sensitivity);
    // A small rectangle grown to at least 3 rows, then at least 5 columns, 2 pixels a side at a time.
    static cv::Rect grownRectangle(cv::Rect r);
    // An edge contour's bounding rectangle: kept (grown) when its area is 6 to 500 pixels.
    static bool edgeRectangle(const cv::Rect& bounding, cv::Rect& kept);
    // The candidate rectangles of one method on an 8-bit image (processed in place).
    static std::vector<cv::Rect> candidateRectangles(cv::Mat& image, int method, int threshold);

    std::size_t trackedObjectCount();

    // The OpenCV tracker of a tracking mode (5 runs as Boosting); null for an unknown mode.
    static cv::Ptr<cv::legacy::Tracker> createTracker(int mode, double kcfThreshold);
    // Makes the OpenCV tracker each followed object runs: createTracker
    // unless another maker is given (before the first frame is posted).
    using TrackerMaker = std::function<cv::Ptr<cv::legacy::Tracker>(int mode, double kcfThreshold)>;
    void setTrackerMaker(TrackerMaker maker);

    // Boosting converts its input from BGR to grey itself and refuses a grey frame.
    static bool needsColourInput(int mode) { return mode == 0 || mode == 5; }
    // Whether the trackers of a mode may update side by side: KCF, Median
    // Flow and CSRT depend on their own state and the frame only. The others
    // draw on the thread's random numbers (MIL's samples differ between one
    // thread and several) and update on the processing thread in turn.
    static bool updatesSideBySide(int mode) { return mode == 2 || mode == 4 || mode == 6; }

    // Helper threads that run a frame's independent work (the followed
    // objects' updates, the automatic tracker's searches) beside the
    // processing thread; 0 does it all there. The results are the same
    // either way. Defaults to all processors but one, at most
    // kDefaultHelpers; started at the first frame that needs them.
    static constexpr unsigned kDefaultHelpers = 7;
    void setHelperThreads(unsigned helpers);

protected:
    // Either kind of frame, seen the same way: its pixels and its geometry.
    struct Frame {
        const CTgtImg* image = nullptr;
        const ViewImageFrame* view = nullptr;
        cv::Mat mat;   // a header over the frame's pixels: read, never written
        double time = 0.0;
        mutable cv::Mat colour;   // made on first use, once per frame
        // The pixels as a tracker of the mode reads them.
        const cv::Mat& pixelsFor(bool colourInput) const;
        bool toTarget(const cv::Rect2d& box, Target& target) const;
        bool toBox(const Target& target, cv::Rect2d& box) const;
    };
    static Frame frameOf(const CTgtImg& frame);
    static Frame frameOf(const ViewImageFrame& frame);
    static cv::Mat imageToMat(const CTgtImg& frame);

    // The detection of the frame's kind (the virtual operations).
    void detect(const Frame& frame, TargetTrackingStatus& status);
    // Candidate detection shared by both kinds: rectangles to targets, gate applied.
    void detectCandidates(const Frame& frame, TargetTrackingStatus& status);
    bool passesGate(const Target& target) const;

    void addTracker(const Frame& frame, const cv::Rect2d& box);
    // Every followed object's tracker updated on the frame, side by side on
    // the helpers where the mode allows: each touches only its own tracker
    // and box. Entry i says whether object i's update succeeded.
    std::vector<char> updateObjects(const Frame& frame);
    // The helpers, started on first use (under the processor lock).
    WorkerPool& pool();
    void updateTargets(const Frame& frame, TargetTrackingStatus& out, TargetTrackingStatus& detections, bool& detected);
    void updateAndReport(const Frame& frame, TargetTrackingStatus& detections, bool& detected);
    bool findDetectionAt(const Frame& frame, const CV3& point, const TargetTrackingStatus& detections, cv::Rect2d& box) const;
    static bool targetBoxAt(const Frame& frame, const CV3& point, const Target& target, cv::Rect2d& box);
    void selectAt(const Frame& frame, const CV3& point, const Target& target);
    static bool overlapsAny(const Target& target, const TargetTrackingStatus& status);
    void removeObject(std::size_t index);

    std::vector<TrackedObject> trackedObjects;
    bool showDetectedTargets = false;
    Parameters parameters;
    int trackingMode = 2;

private:
    TrackerMaker m_trackerMaker;
    unsigned m_helpers;
    std::unique_ptr<WorkerPool> m_pool;
};

} // namespace tracking
