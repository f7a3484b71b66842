/*
 * Follows selected targets from frame to frame and supplies the detection, gating and tracker
 * handling that derived trackers build on. processImage and processMat turn their input into a
 * Frame, and updateAndReport advances the tracked objects, detects if needed and emits one status.
 * Objects enter through addTracker, for instance from selectTarget, and leave through removeObject
 * once an update or a check fails. The object list, parameters and worker pool are shared state
 * guarded by the recursive processorLock; several helpers use them without locking, so their
 * callers have to hold it.
 */
#include "tracking/trackers/BasicTargetTracking.h"

#include "tracking/framework/FramePixels.h"

#include <boost/property_tree/ptree.hpp>

#include <opencv2/imgproc.hpp>

#include <atomic>
#include <cmath>

namespace tracking {

namespace {

// Shared by every tracker of the process: ids are never reused.
std::atomic<int> g_nextObjectId {0};

// Exact comparison on purpose of the standstill count: even a sub-pixel shift counts as movement.
bool sameBox(const cv::Rect2d& a, const cv::Rect2d& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

} // namespace

void BasicTargetTracking::Parameters::save(boost::property_tree::ptree& node) const
{
    // The values sit in a child of their own, so a derived class can store its keys beside it in
    // the same node.
    boost::property_tree::ptree& child = node.add_child("basic_target_tracking_parameters", {});
    child.put("basic_target_tracking_sensitivity", sensitivity);
    child.put("basic_target_tracking_apply_gate", applyGate);
    child.put("basic_target_tracking_display_gate", displayGate);
    child.put("basic_target_tracking_detection_method", detectionMethod);
}

void BasicTargetTracking::Parameters::load(const boost::property_tree::ptree& node)
{
    const auto child = node.get_child_optional("basic_target_tracking_parameters");
    if (!child)
        return;
    // Each missing or unconvertible key keeps the value the member already has.
    sensitivity = child->get("basic_target_tracking_sensitivity", sensitivity);
    applyGate = child->get("basic_target_tracking_apply_gate", applyGate);
    displayGate = child->get("basic_target_tracking_display_gate", displayGate);
    detectionMethod = child->get("basic_target_tracking_detection_method", detectionMethod);
}

BasicTargetTracking::BasicTargetTracking(StatusSink statusSink, bool synchronous)
    : TargetTracking(std::move(statusSink), synchronous), m_helpers(WorkerPool::defaultHelpers(kDefaultHelpers))
{
}

BasicTargetTracking::~BasicTargetTracking()
{
    stopProcessing();
    reset();
    std::lock_guard<std::recursive_mutex> lock(processorLock());
    // The pool goes under the lock, after processing has stopped and the objects that its tasks
    // work on are gone.
    m_pool.reset();
}

void BasicTargetTracking::setHelperThreads(unsigned helpers)
{
    std::lock_guard<std::recursive_mutex> lock(processorLock());
    if (helpers == m_helpers)
        return;
    m_helpers = helpers;
    // Dropping the pool is enough: the next call of pool() builds one with the new count. Setting
    // the count already in use keeps the running pool.
    m_pool.reset();
}

// Builds the pool on first use, so a tracker that never needs helpers never creates it. It takes
// no lock itself, and the reference dies with the next change of the helper count.
WorkerPool& BasicTargetTracking::pool()
{
    if (!m_pool)
        m_pool = std::make_unique<WorkerPool>(m_helpers);
    return *m_pool;
}

// Advances every object's tracker by one frame, writing the new box into the object and a success
// flag at the same index. An image without pixels leaves all flags at 0, on which updateTargets
// and step drop all their objects.
std::vector<char> BasicTargetTracking::updateObjects(const Frame& frame)
{
    // char and not bool: vector<bool> packs its flags into shared words, and parallel updates
    // writing neighbouring flags would race.
    std::vector<char> updated(trackedObjects.size(), 0);
    if (frame.mat.empty())
        return updated;
    // The colour copy is made once, before the updates read it side by side.
    for (const TrackedObject& object : trackedObjects)
        if (object.colourInput) {
            // pixelsFor fills its colour copy on first use, which would be a data race if the
            // parallel updates did it.
            frame.pixelsFor(true);
            break;
        }
    const auto update = [&](std::size_t i) {
        TrackedObject& object = trackedObjects[i];
        try {
            // The exception is caught inside the task, so one failing tracker costs its own object
            // and not the whole frame.
            updated[i] = object.tracker->update(frame.pixelsFor(object.colourInput), object.box);
        } catch (const cv::Exception&) {
            updated[i] = 0;
        }
    };
    // Another maker's trackers are not known to keep to their own state.
    if (trackedObjects.size() > 1 && !m_trackerMaker && updatesSideBySide(trackingMode))
        pool().run(trackedObjects.size(), update);
    else
        for (std::size_t i = 0; i < trackedObjects.size(); ++i)
            update(i);
    return updated;
}

void BasicTargetTracking::reset()
{
    // The lock is recursive, which lets setTrackingMode call this while holding it already.
    std::lock_guard<std::recursive_mutex> lock(processorLock());
    trackedObjects.clear();
}

std::size_t BasicTargetTracking::trackedObjectCount()
{
    std::lock_guard<std::recursive_mutex> lock(processorLock());
    return trackedObjects.size();
}

void BasicTargetTracking::setParameters(const ParameterRecord& record)
{
    // A record of a derived Parameters class passes this cast too, which is how derived trackers
    // forward their own record. Another type changes nothing.
    const auto* p = dynamic_cast<const Parameters*>(&record);
    if (!p)
        return;
    std::lock_guard<std::recursive_mutex> lock(processorLock());
    parameters.sensitivity = p->sensitivity;
    // Read when a tracker is created, so objects already followed keep the threshold they started
    // with.
    parameters.kcfThreshold = p->kcfThreshold;
    parameters.displayGate = p->displayGate;
    parameters.applyGate = p->applyGate;
    parameters.detectionMethod = p->detectionMethod;
    parameters.region = p->region;
}

void BasicTargetTracking::setShowDetectedTargets(bool show)
{
    std::lock_guard<std::recursive_mutex> lock(processorLock());
    showDetectedTargets = show;
}

void BasicTargetTracking::setTrackingMode(int mode)
{
    std::lock_guard<std::recursive_mutex> lock(processorLock());
    if (mode == trackingMode)
        return;
    trackingMode = mode;
    // The existing trackers were created for the old mode, so they are dropped rather than carried
    // into the new one. Setting the current mode again keeps them.
    reset();
}

cv::Mat BasicTargetTracking::imageToMat(const CTgtImg& frame) { return framePixels(frame); }

// The Frame holds a pointer to the input, so it must not outlive it. Exactly one of image and view
// is set by the two overloads, and toTarget, toBox and detect choose their branch by that.
BasicTargetTracking::Frame BasicTargetTracking::frameOf(const CTgtImg& frame)
{
    Frame f;
    f.image = &frame;
    f.mat = imageToMat(frame);
    f.time = frame.m_header.m_pingTime;
    return f;
}

BasicTargetTracking::Frame BasicTargetTracking::frameOf(const ViewImageFrame& frame)
{
    Frame f;
    f.view = &frame;
    // Any type but 8-bit single channel leaves mat empty: detectCandidates then finds nothing,
    // updates fail and addTracker refuses. The assignment shares the pixels with the input.
    if (frame.image.type() == CV_8UC1)
        f.mat = frame.image;
    f.time = frame.time;
    return f;
}

const cv::Mat& BasicTargetTracking::Frame::pixelsFor(bool colourInput) const
{
    if (!colourInput || mat.empty())
        return mat;
    // Converted once per Frame and then kept, since several trackers may ask for it.
    if (colour.empty())
        cv::cvtColor(mat, colour, cv::COLOR_GRAY2BGR);
    return colour;
}

bool BasicTargetTracking::Frame::toTarget(const cv::Rect2d& box, Target& target) const
{
    return image ? target.setDimensionsFromBox(*image, box) : target.setDimensionsFromBox(*view, box);
}

bool BasicTargetTracking::Frame::toBox(const Target& target, cv::Rect2d& box) const
{
    return image ? target.boxFromDimensions(*image, box) : target.boxFromDimensions(*view, box);
}

int BasicTargetTracking::thresholdOf(unsigned sensitivity)
{
    // The cast truncates: sensitivity 0 gives 128, 23 gives 98 (from 98.56), and 100 or more gives
    // 0.
    return static_cast<int>((100.0 - double(std::min(sensitivity, 100u))) * 1.28);
}

// Widens thin rectangles about their centre by 2 pixels on either side per pass: a height of 1
// becomes 5, a width of 4 becomes 8. Near the border the result can reach outside the image.
cv::Rect BasicTargetTracking::grownRectangle(cv::Rect r)
{
    while (r.height < 3) {
        r.y -= 2;
        r.height += 4;
    }
    while (r.width < 5) {
        r.x -= 2;
        r.width += 4;
    }
    return r;
}

bool BasicTargetTracking::edgeRectangle(const cv::Rect& bounding, cv::Rect& kept)
{
    const long long area = static_cast<long long>(bounding.width) * bounding.height;
    // The area is taken before growing, and both limits are included: 6 x 1 passes and is then
    // grown to 6 x 5. `kept` is not written on refusal.
    if (area < 6 || area > 500)
        return false;
    kept = grownRectangle(bounding);
    return true;
}

// Finds bounding rectangles of bright or edged spots and overwrites `image` while doing so, so
// callers pass a copy. Method 0 works on edges and ignores `threshold`, method 2 on the blurred
// and thresholded picture, and any other value on the plain thresholded one.
std::vector<cv::Rect> BasicTargetTracking::candidateRectangles(cv::Mat& image, int method, int threshold)
{
    std::vector<cv::Rect> out;
    std::vector<std::vector<cv::Point>> contours;
    if (method == 0) {
        cv::GaussianBlur(image, image, cv::Size(5, 5), 0);
        cv::Canny(image, image, 150, 255, 3, false);
        cv::findContours(image, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
        for (const auto& contour : contours) {
            cv::Rect r;
            if (edgeRectangle(cv::boundingRect(contour), r))
                out.push_back(r);
        }
    } else if (method == 2) {
        cv::GaussianBlur(image, image, cv::Size(5, 5), 0);
        cv::threshold(image, image, threshold, 255, cv::THRESH_BINARY);
        cv::findContours(image, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
        for (const auto& contour : contours) {
            // Tiny contours are skipped here, as this method has no limits on the rectangle
            // itself.
            if (cv::contourArea(contour) <= 10)
                continue;
            std::vector<cv::Point> polygon;
            // The tolerance follows the contour's size: a perimeter of 100 pixels allows a
            // deviation of 2.
            cv::approxPolyDP(contour, polygon, 0.02 * cv::arcLength(contour, true), true);
            out.push_back(grownRectangle(cv::boundingRect(polygon)));
        }
    } else {
        cv::threshold(image, image, threshold, 255, cv::THRESH_BINARY);
        // RETR_LIST also returns the outlines of holes, unlike RETR_EXTERNAL above, and nothing is
        // filtered by size in this method.
        cv::findContours(image, contours, cv::RETR_LIST, cv::CHAIN_APPROX_NONE);
        for (const auto& contour : contours) {
            std::vector<cv::Point> polygon;
            cv::approxPolyDP(contour, polygon, 3, true);
            out.push_back(cv::boundingRect(polygon));
        }
    }
    return out;
}

bool BasicTargetTracking::passesGate(const Target& target) const
{
    if (!parameters.applyGate)
        return true;
    double x = 0.0;
    double y = 0.0;
    toRegionCoordinates(target.position, x, y);
    // With the gate on and fewer than three region points this is false for every target, so
    // nothing passes.
    return isInsideRegion(x, y);
}

void BasicTargetTracking::detectCandidates(const Frame& frame, TargetTrackingStatus& status)
{
    if (frame.mat.empty())
        return;
    // frame.mat shares its pixels with the input, and the trackers read them too, so the search
    // works on a clone.
    cv::Mat work = frame.mat.clone();
    for (const cv::Rect& r : candidateRectangles(work, parameters.detectionMethod, thresholdOf(parameters.sensitivity))) {
        Target t;
        if (!frame.toTarget(cv::Rect2d(r), t) || !passesGate(t))
            continue;
        status.targets.push_back(t);
    }
}

void BasicTargetTracking::detectInImage(const CTgtImg& frame, TargetTrackingStatus& status)
{
    detectCandidates(frameOf(frame), status);
}

void BasicTargetTracking::detectInMat(const ViewImageFrame& frame, TargetTrackingStatus& status)
{
    detectCandidates(frameOf(frame), status);
}

void BasicTargetTracking::detect(const Frame& frame, TargetTrackingStatus& status)
{
    // Both calls are virtual, so a derived class's detector is used here even when the base's
    // updateTargets asks for detections.
    if (frame.image)
        detectInImage(*frame.image, status);
    else
        detectInMat(*frame.view, status);
}

// Counts the polygon edges crossed by a ray from the point towards larger x; an odd count means
// inside. For the square (0,0), (4,0), (4,4), (0,4), the point (2,2) crosses the edge at x = 4
// alone and is inside, while (-1,2) crosses two and is outside.
bool BasicTargetTracking::isInsideRegion(double x, double y) const
{
    const CV3List& polygon = parameters.region;
    if (polygon.size() < 3)
        return false;
    int crossings = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const CV3& a = polygon[i];
        const CV3& b = polygon[(i + 1) % polygon.size()];
        // The half-open test counts a corner the ray passes through once, not twice, and skips
        // horizontal edges, for which the division below would be by zero.
        if ((a.y <= y && y < b.y) || (b.y <= y && y < a.y)) {
            const double crossing = a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
            if (crossing > x)
                ++crossings;
        }
    }
    return crossings % 2 == 1;
}

cv::Ptr<cv::legacy::Tracker> BasicTargetTracking::createTracker(int mode, double kcfThreshold)
{
    switch (mode) {
    case 0:
    case 5: return cv::legacy::TrackerBoosting::create();
    case 1: return cv::legacy::TrackerMIL::create();
    case 2: {
        // Grey levels, uncompressed. The library's KCF keeps a model for
        // both descriptor groups and its second update throws on the empty
        // one ("empty matrix"), so the grey descriptor fills both groups;
        // without compression the pair is the same grey feature twice.
        cv::legacy::TrackerKCF::Params p;
        p.detect_thresh = static_cast<float>(kcfThreshold);
        p.compress_feature = false;
        p.compressed_size = 1;
        p.desc_pca = cv::TrackerKCF::GRAY;
        p.desc_npca = cv::TrackerKCF::GRAY;
        return cv::legacy::TrackerKCF::create(p);
    }
    case 3: return cv::legacy::TrackerTLD::create();
    case 4: return cv::legacy::TrackerMedianFlow::create();
    case 6: return cv::legacy::TrackerCSRT::create();
    // An unknown mode gives an empty pointer, which addTracker takes as a refusal.
    default: return {};
    }
}

void BasicTargetTracking::setTrackerMaker(TrackerMaker maker)
{
    std::lock_guard<std::recursive_mutex> lock(processorLock());
    // Affects trackers created from now on. While a maker is set, updateObjects also runs the
    // updates one after another.
    m_trackerMaker = std::move(maker);
}

// Starts a tracker on `box` and appends it to the list. A nearly empty box, a frame without
// pixels, a full list or a tracker that will not start leaves the list unchanged, and the caller
// is not told.
void BasicTargetTracking::addTracker(const Frame& frame, const cv::Rect2d& box)
{
    if (box.width * box.height < 0.001 || frame.mat.empty() || trackedObjects.size() >= kMaxTrackedObjects)
        return;
    const cv::Ptr<cv::legacy::Tracker> tracker = m_trackerMaker ? m_trackerMaker(trackingMode, parameters.kcfThreshold)
                                                                 : createTracker(trackingMode, parameters.kcfThreshold);
    try {
        if (!tracker || !tracker->init(frame.pixelsFor(needsColourInput(trackingMode)), box))
            return;
    } catch (const cv::Exception&) {
        return;   // a box the tracker cannot start on (outside the image)
    }
    TrackedObject object;
    object.tracker = tracker;
    object.box = box;
    // Stays at the starting place while `box` moves, so a derived tracker can measure how far the
    // target has come.
    object.initialBox = box;
    object.colourInput = needsColourInput(trackingMode);
    // Taken after a successful start, so a refused box uses up no id.
    object.id = ++g_nextObjectId;
    trackedObjects.push_back(std::move(object));
}

// Later objects move down by one, and references to this object or those after it become invalid.
// Loops that remove therefore run from the back and touch the object no further.
void BasicTargetTracking::removeObject(std::size_t index)
{
    trackedObjects[index].tracker.release();
    trackedObjects.erase(trackedObjects.begin() + static_cast<std::ptrdiff_t>(index));
}

void BasicTargetTracking::updateTargets(const Frame& frame, TargetTrackingStatus& out, TargetTrackingStatus& detections,
                                        bool& detected)
{
    std::vector<cv::Rect2d> before;
    for (const TrackedObject& object : trackedObjects)
        before.push_back(object.box);
    // Objects leave from the back, so the indices below i keep their entries.
    const std::vector<char> updated = updateObjects(frame);
    for (std::size_t i = trackedObjects.size(); i-- > 0;) {
        TrackedObject& object = trackedObjects[i];
        const bool ok = updated[i] != 0;
        Target t;
        if (!ok || !frame.toTarget(object.box, t)) {
            removeObject(i);
            continue;
        }
        object.staticCount = sameBox(before[i], object.box) ? object.staticCount + 1 : 0;
        // In mode 2, from the fifth unchanged box in a row, a detection must cover the target's
        // position or the object goes. In other modes a motionless box is kept.
        if (object.staticCount > 4 && trackingMode == 2) {
            // `detected` is shared with updateAndReport, so the detector runs at most once per
            // frame however many objects need the check.
            if (!detected) {
                detect(frame, detections);
                detected = true;
            }
            cv::Rect2d box;
            if (!findDetectionAt(frame, t.position, detections, box)) {
                removeObject(i);
                continue;
            }
        }
        t.confirmed = true;
        out.targets.push_back(t);
    }
}

void BasicTargetTracking::updateAndReport(const Frame& frame, TargetTrackingStatus& detections, bool& detected)
{
    std::lock_guard<std::recursive_mutex> lock(processorLock());
    TargetTrackingStatus out;
    updateTargets(frame, out, detections, detected);
    if (showDetectedTargets) {
        if (!detected) {
            detect(frame, detections);
            detected = true;
        }
        // Detections follow the tracked targets unfiltered, so a followed target may appear in
        // both forms.
        out.targets.insert(out.targets.end(), detections.targets.begin(), detections.targets.end());
    }
    out.messages = detections.messages;
    out.time = frame.time;
    // The id was put into `detections` by the caller, and messages from detection travel the same
    // way.
    out.frameId = detections.frameId;
    emitStatus(out);
}

void BasicTargetTracking::processImage(const CTgtImg& frame, FrameId id)
{
    TargetTrackingStatus detections;
    detections.frameId = id;
    bool detected = false;
    updateAndReport(frameOf(frame), detections, detected);
}

void BasicTargetTracking::processMat(const ViewImageFrame& frame, FrameId id)
{
    TargetTrackingStatus detections;
    detections.frameId = id;
    bool detected = false;
    updateAndReport(frameOf(frame), detections, detected);
}

// Tests x and y, not z, and writes the pixel box if the point lies strictly inside the target. A
// target at x = 1.0 with width 0.4 takes points between 0.8 and 1.2, borders excluded, so one of
// zero size never matches.
bool BasicTargetTracking::targetBoxAt(const Frame& frame, const CV3& point, const Target& d, cv::Rect2d& box)
{
    const double x = d.position.x;
    const double y = d.position.y;
    if (!(x - d.width / 2 < point.x && point.x < x + d.width / 2 && y - d.height / 2 < point.y
          && point.y < y + d.height / 2))
        return false;
    return frame.toBox(d, box);
}

bool BasicTargetTracking::findDetectionAt(const Frame& frame, const CV3& point, const TargetTrackingStatus& detections,
                                          cv::Rect2d& box) const
{
    // The first match in detection order wins; a detection that covers the point but has no pixel
    // box is passed over.
    for (const Target& d : detections.targets)
        if (targetBoxAt(frame, point, d, box))
            return true;
    return false;
}

// Starts a tracker on a target the caller already has, without running the detector. It takes no
// lock itself.
void BasicTargetTracking::selectAt(const Frame& frame, const CV3& point, const Target& target)
{
    cv::Rect2d box;
    if (targetBoxAt(frame, point, target, box))
        addTracker(frame, box);
}

void BasicTargetTracking::selectTarget(const CTgtImg& frame, const CV3& point)
{
    std::lock_guard<std::recursive_mutex> lock(processorLock());
    const Frame f = frameOf(frame);
    TargetTrackingStatus detections;
    // The virtual detector runs afresh on this frame; a point that no detection covers starts
    // nothing.
    detectInImage(frame, detections);
    cv::Rect2d box;
    if (findDetectionAt(f, point, detections, box))
        addTracker(f, box);
}

bool BasicTargetTracking::overlapsAny(const Target& t, const TargetTrackingStatus& status)
{
    for (const Target& e : status.targets) {
        double ox = std::min(t.position.x + t.width / 2, e.position.x + e.width / 2)
            - std::max(t.position.x - t.width / 2, e.position.x - e.width / 2);
        double oy = std::min(t.position.y + t.height / 2, e.position.y + e.height / 2)
            - std::max(t.position.y - t.height / 2, e.position.y - e.height / 2);
        // Without this reset, targets apart in both directions would give two negative spans with
        // a positive product and count as overlapping. Touching edges give a span of 0 and do not
        // overlap.
        if (!(ox > 0) || !(oy > 0))
            ox = oy = 0;
        if (ox * oy > 0)
            return true;
    }
    return false;
}

} // namespace tracking
