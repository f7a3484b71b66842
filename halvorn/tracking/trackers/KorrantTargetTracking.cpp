/*
 * Follows small sonar echoes that it picks out by itself, with no selection by the operator. For
 * each frame, processImage runs detectInImage to get candidate rectangles, updates the followed
 * objects, drops the lost ones, flags the rest and starts trackers on candidates that no reported
 * target overlaps. Track age, velocity and last position live in the base's trackedObjects, while
 * a target's flags are built afresh each time. The running average and the last ping time carry
 * over between frames, so frames must be handled one at a time. setParameters opens or closes the
 * CSV log that writeRow appends to.
 */
#include "tracking/trackers/KorrantTargetTracking.h"

#include "ECDLogDataTypes/Time80.h"

#include <boost/property_tree/ptree.hpp>

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <filesystem>
#include <iomanip>
#include <locale>
#include <sstream>

namespace tracking {

namespace {

// Into an 8-bit image spanning 0-255; a flat image has no span and becomes 0.
void normaliseInto(const cv::Mat& source, cv::Mat& out)
{
    // A linear stretch: with low 50 and high 150 the scale is 2.55, so 50 becomes 0 and 150
    // becomes 255.
    double low = 0.0;
    double high = 0.0;
    cv::minMaxLoc(source, &low, &high);
    if (!(high > low)) {
        out = cv::Mat::zeros(source.size(), CV_8UC1);
        return;
    }
    const double scale = 255.0 / (high - low);
    source.convertTo(out, CV_8UC1, scale, -(low * scale));
}

double length(const CV3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

} // namespace

void KorrantTargetTracking::Parameters::save(boost::property_tree::ptree& tree) const
{
    // add_child appends a node even where one of that name exists, so saving twice into one tree
    // leaves two. The keys must match those in load letter for letter, korrant_tida_flow_VelocityY
    // included.
    boost::property_tree::ptree& node = tree.add_child("korrant_tracking_parameters", {});
    BasicTargetTracking::Parameters::save(node);
    node.put("korrant_tracking_apply_range_filter", applyRangeFilter);
    node.put("korrant_min_range_in_mm", minRange);
    node.put("korrant_max_range_in_mm", maxRange);
    node.put("korrant_min_target_width", minTargetWidth);
    node.put("korrant_max_target_width", maxTargetWidth);
    node.put("korrant_min_target_height", minTargetHeight);
    node.put("korrant_max_target_height", maxTargetHeight);
    node.put("korrant_alert_distance_in_mm", alertDistance);
    node.put("korrant_min_frames_4_valid_target", minFramesForValidTarget);
    node.put("korrant_tidal_flow_VelocityX", tidalFlowX);
    node.put("korrant_tida_flow_VelocityY", tidalFlowY);
    // This class's own field, which hides the base's field of the same name; the base's save above
    // has its own.
    node.put("korrant_sensitivity", sensitivity);
    node.put("korrant_write_2_csv", writeToCsv);
    node.put("korrant_folder", csvFolder);
}

void KorrantTargetTracking::Parameters::load(const boost::property_tree::ptree& tree)
{
    // Without the node nothing changes. Inside it, a key that is absent or cannot be converted
    // keeps the field's present value, because that value is passed as the default.
    const auto node = tree.get_child_optional("korrant_tracking_parameters");
    if (!node)
        return;
    BasicTargetTracking::Parameters::load(*node);
    applyRangeFilter = node->get("korrant_tracking_apply_range_filter", applyRangeFilter);
    minRange = node->get("korrant_min_range_in_mm", minRange);
    maxRange = node->get("korrant_max_range_in_mm", maxRange);
    minTargetWidth = node->get("korrant_min_target_width", minTargetWidth);
    maxTargetWidth = node->get("korrant_max_target_width", maxTargetWidth);
    minTargetHeight = node->get("korrant_min_target_height", minTargetHeight);
    maxTargetHeight = node->get("korrant_max_target_height", maxTargetHeight);
    alertDistance = node->get("korrant_alert_distance_in_mm", alertDistance);
    minFramesForValidTarget = node->get("korrant_min_frames_4_valid_target", minFramesForValidTarget);
    tidalFlowX = node->get("korrant_tidal_flow_VelocityX", tidalFlowX);
    tidalFlowY = node->get("korrant_tida_flow_VelocityY", tidalFlowY);
    sensitivity = node->get("korrant_sensitivity", sensitivity);
    writeToCsv = node->get("korrant_write_2_csv", writeToCsv);
    csvFolder = node->get("korrant_folder", csvFolder);
}

KorrantTargetTracking::KorrantTargetTracking(StatusSink statusSink, bool synchronous)
    : BasicTargetTracking(std::move(statusSink), synchronous)
{
    // A half block of 20 gives a 41 x 41 ellipse anchored at its centre, (20, 20).
    const int size = 2 * m_thresholdHalfBlock + 1;
    m_structuringElement = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(size, size),
                                                     cv::Point(m_thresholdHalfBlock, m_thresholdHalfBlock));
    m_morphologyByRuns = m_morphology.setKernel(m_structuringElement, cv::Point(-1, -1));
}

KorrantTargetTracking::~KorrantTargetTracking()
{
    // Processing stops before the lock is taken and before any member goes away: a frame in
    // progress uses these members and needs the same processor lock to finish.
    stopProcessing();
    std::lock_guard<std::recursive_mutex> lock(processorLock());
    std::lock_guard<std::mutex> logLock(m_logMutex);
    if (m_logFile.is_open())
        m_logFile.close();
}

std::string KorrantTargetTracking::logFileName()
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    // m_logFileName keeps its text after the file is closed, so the open state decides whether
    // there is a name to give.
    return m_logFile.is_open() ? m_logFileName : std::string();
}

void KorrantTargetTracking::setParameters(const ParameterRecord& record)
{
    // A record of another type is ignored whole: neither this class nor the base sees it.
    const auto* p = dynamic_cast<const Parameters*>(&record);
    if (!p)
        return;
    {
        // Frames read m_parameters under this lock, so none sees a half-copied record. The block
        // ends before openLog, which keeps this lock from being held here during disk work.
        std::lock_guard<std::recursive_mutex> lock(processorLock());
        m_parameters = *p;
    }
    openLog();
    BasicTargetTracking::setParameters(*p);
}

void KorrantTargetTracking::openLog()
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    if (!m_parameters.writeToCsv) {
        if (m_logFile.is_open())
            m_logFile.close();
        return;
    }
    // Another parameter changed: the file goes on.
    if (m_logFile.is_open() && m_logFolder == m_parameters.csvFolder)
        return;
    // Reached when the folder has changed: the old log is finished before the new one starts.
    if (m_logFile.is_open())
        m_logFile.close();
    // A name taken already (two starts within one second) gets a number:
    // an earlier log is never emptied.
    const std::string stem = m_parameters.csvFolder + "/Korrant_Log" + CTime80(CTime80::currentSeconds()).toLocalString("%Y%m%dT%H%M%S");
    // The first name has no number, the next are _1, _2 and so on up to _9999. If all are taken,
    // no log is opened. The error_code overload keeps an unreadable folder from throwing; the open
    // below then fails and leaves logging off until setParameters is called again.
    std::string name = stem + ".csv";
    std::error_code ignored;
    for (int n = 1; std::filesystem::exists(name, ignored) && n < 10000; ++n)
        name = stem + "_" + std::to_string(n) + ".csv";
    if (std::filesystem::exists(name, ignored))
        return;
    m_logFile.open(name, std::ios::out | std::ios::trunc);
    if (!m_logFile.is_open())
        return;
    m_logFileName = name;
    m_logFolder = m_parameters.csvFolder;
    // The nine titles stand in the order in which writeRow writes its values; change both
    // together.
    const char* titles[] = {"TARGET ID", "NBR TRACKED FRAMES", "DATE and TIME", "WIDTH", "HEIGHT",
                            "RANGE", "BEARING", "VELOCITY X", "VELOCITY Y"};
    for (std::size_t i = 0; i < std::size(titles); ++i)
        m_logFile << (i ? std::string(1, m_separator) : std::string()) << titles[i];
    m_logFile << '\n';
    m_logFile.flush();
}

void KorrantTargetTracking::writeRow(const Target& t, const TrackedObject& object, double pingTime)
{
    // Both bits are required, so the Possible and Potential targets that processImage also passes
    // in leave no row.
    if ((t.flags & (InRange | Probable)) != (InRange | Probable))
        return;
    std::lock_guard<std::mutex> lock(m_logMutex);
    if (!m_logFile.is_open() || !m_parameters.writeToCsv)
        return;
    // The classic locale keeps the decimal sign a point and adds no digit grouping. A locale with
    // decimal commas would split numbers at the separator.
    std::ostringstream row;
    row.imbue(std::locale::classic());
    row << static_cast<unsigned>(object.id) << m_separator << static_cast<unsigned>(object.trackedCount) << m_separator
        << CTime80(pingTime).toString(m_logTimeFormat) << std::fixed << std::setprecision(2);
    for (double v : {t.width, t.height, t.range, t.bearing, object.velocity.x, object.velocity.y})
        row << m_separator << v;
    m_logFile << row.str() << '\n';
    // Flushed row by row, so the rows written so far are in the file even if the program ends
    // abruptly.
    m_logFile.flush();
}

float KorrantTargetTracking::compensation(int line, int lines)
{
    const float offset = 0.08f;
    const float rate = static_cast<float>(std::log(0.08) / lines);
    const float product = static_cast<float>(line) * rate;
    return static_cast<float>(1.0 - std::exp(static_cast<double>(product))) + offset;
}

void KorrantTargetTracking::classify(Target& t, const Parameters& p)
{
    // Range and sizes are compared in whole millimetres, truncated. Both range limits are
    // exclusive, and a target outside them gets no flag at all. With the default limits, 1.2 m by
    // 0.8 m at 40 m gives InRange and Possible; 3 m by 1 m at 4 m gives InRange, Large and
    // TooClose.
    const long long r = static_cast<long long>(t.range * 1000.0);
    if (!(p.minRange < r && r < p.maxRange))
        return;
    t.flags |= InRange;
    const long long w = static_cast<long long>(t.width * 1000.0);
    const long long h = static_cast<long long>(t.height * 1000.0);
    // One excessive dimension is enough for Large, but Small needs both below their minimum: a
    // long thin target is not Small.
    if (w > p.maxTargetWidth || h > p.maxTargetHeight)
        t.flags |= Large;
    if (w < p.minTargetWidth && h < p.minTargetHeight)
        t.flags |= Small;
    if (r < p.alertDistance)
        t.flags |= TooClose;
    if (!(t.flags & (Large | Small)))
        t.flags |= Possible;
}

void KorrantTargetTracking::detectInImage(const CTgtImg& frame, TargetTrackingStatus& status)
{
    const cv::Mat pixels = imageToMat(frame);
    if (pixels.empty())
        return;
    // A change of frame size restarts the average from zero, as accumulateWeighted needs both
    // images the same size.
    if (m_runningAverage.empty() || m_runningAverage.size() != pixels.size())
        m_runningAverage = cv::Mat::zeros(pixels.size(), CV_32FC1);
    cv::Mat f;
    pixels.convertTo(f, CV_32FC1);
    // The weight is 0.5, so old frames fade by half each time. From zero, a steady pixel of 200
    // averages 100, 150, then 175.
    cv::accumulateWeighted(f, m_runningAverage, m_averagingWeight / 100.0);
    // The blur goes into f, not back into the average, which would otherwise be smoothed again on
    // every frame.
    cv::GaussianBlur(m_runningAverage, f, cv::Size(7, 7), 0, 0);
    const int lines = f.rows;
    // Each row is scaled by its own line's gain only, so the rows can be shared among threads
    // without a lock.
    cv::parallel_for_(cv::Range(0, lines), [&f, lines](const cv::Range& range) {
        for (int i = range.start; i < range.end; ++i) {
            const float factor = compensation(i, lines);
            float* row = f.ptr<float>(i);
            for (int c = 0; c < f.cols; ++c)
                row[c] = row[c] * factor;
        }
    });
    cv::Mat image;
    normaliseInto(f, image);
    // Computed in float because the response is negative in the middle of a bright echo. After the
    // stretch to 0-255 such middles are the dark spots that the inverted threshold below looks
    // for.
    cv::Laplacian(image, f, CV_32F, 7, 1, 0);
    normaliseInto(f, image);
    // Erosion followed by dilation removes bright detail narrower than the element and leaves the
    // dark spots.
    if (m_morphologyByRuns) {
        // The same result as OpenCV's erode and dilate below, in a few passes instead of one per kernel pixel.
        m_morphology.erode(image, image);
        m_morphology.dilate(image, image);
    } else {
        cv::erode(image, image, m_structuringElement, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT,
                  cv::morphologyDefaultBorderValue());
        cv::dilate(image, image, m_structuringElement, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT,
                   cv::morphologyDefaultBorderValue());
    }
    // A pixel becomes 255 when it is at least 20 below the weighted mean of its 41 x 41
    // surroundings; a flat area therefore yields nothing. The block size has to be odd.
    cv::adaptiveThreshold(image, image, 255, cv::ADAPTIVE_THRESH_GAUSSIAN_C, cv::THRESH_BINARY_INV,
                          2 * m_thresholdHalfBlock + 1, 20);
    cv::Canny(image, image, 150, 255, 3, false);
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(image, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    for (const auto& contour : contours) {
        const cv::Rect r = cv::boundingRect(contour);
        // A 3 x 3 box (9 pixels) is dropped and a 2 x 5 one (10) kept; a side of 31 is too long
        // whatever the area.
        if (r.width * r.height < 10 || r.width > 30 || r.height > 30)
            continue;
        Target t;
        if (t.setDimensionsFromBox(frame, cv::Rect2d(r)))
            status.targets.push_back(t);
    }
}

void KorrantTargetTracking::processImage(const CTgtImg& frame, FrameId id)
{
    const double now = frame.m_header.m_pingTime;
    const std::optional<double> last = m_lastPingTime;
    // The first frame has no predecessor; its 0 leaves velocities untouched below.
    const double dt = last ? now - *last : 0.0;
    TargetTrackingStatus detections;
    // Detection runs on every frame, even with enough objects followed: the average needs each
    // frame, and the static check and the search for new targets use the result. It runs before
    // the lock, so setters need not wait for the image chain.
    detectInImage(frame, detections);

    std::lock_guard<std::recursive_mutex> lock(processorLock());
    // From mm/s to m/s, the unit of the velocities computed below.
    const CV3 tidal {m_parameters.tidalFlowX / 1000.0, m_parameters.tidalFlowY / 1000.0, 0.0};
    const Frame f = frameOf(frame);
    TargetTrackingStatus status;
    // Counting down keeps the indexes still to come valid when an object is removed. The reference
    // to the object must not be used after removeObject.
    for (std::size_t i = trackedObjects.size(); i-- > 0;) {
        TrackedObject& object = trackedObjects[i];
        Target t;
        const cv::Rect2d before = object.box;
        bool updated = false;
        try {
            // An empty image or an exception from OpenCV counts as a lost track.
            updated = !f.mat.empty() && object.tracker->update(f.mat, object.box);
        } catch (const cv::Exception&) {
            updated = false;
        }
        if (!updated) {
            status.messages.push_back("Tracking lost after update");
            removeObject(i);
            continue;
        }
        if (!t.setDimensionsFromBox(frame, object.box)) {
            status.messages.push_back("Tracking lost after setDimensionsFromBox");
            removeObject(i);
            continue;
        }
        classify(t, m_parameters);
        const bool same = before.x == object.box.x && before.y == object.box.y && before.width == object.box.width
            && before.height == object.box.height;
        object.staticCount = same ? object.staticCount + 1 : 0;
        // A box unchanged for five updates running may be a tracker stuck on background, so a
        // detection must confirm it. The count is not cleared by that, so the check repeats each
        // frame until the box moves.
        if (object.staticCount >= 5) {
            bool confirmed = false;
            for (const Target& d : detections.targets) {
                cv::Rect2d box;
                if (targetBoxAt(f, t.position, d, box)) {
                    confirmed = true;
                    break;
                }
            }
            if (!confirmed) {
                status.messages.push_back("Tracking lost static");
                removeObject(i);
                continue;
            }
        }
        ++object.trackedCount;
        if ((t.flags & InRange) && object.trackedCount >= static_cast<int>(m_parameters.minFramesForValidTarget)) {
            // Frames with no time between them (or out of order) leave the velocity as it was.
            if (dt > 0) {
                object.velocity = CV3 {(t.position.x - object.lastPosition.x) / dt,
                                       (t.position.y - object.lastPosition.y) / dt, 0.0};
            }
            object.lastPosition = t.position;
            // With a tidal flow of 300 mm/s and a target moving at 0.35 m/s the same way, the
            // drift is 0.05 m/s and the target is Tidal. With no flow set, the same test marks a
            // nearly still target.
            const CV3 drift {object.velocity.x - tidal.x, object.velocity.y - tidal.y, 0.0};
            if (length(drift) < 0.1) {
                t.flags |= Tidal;
                t.flags &= ~Possible;
            }
            // The mask 0x87 is InRange, Large, Small and Tidal: only InRange may be set. TooClose
            // is left out, so a near target can still become Potential.
            if ((t.flags & 0x87) == InRange) {
                t.flags |= Potential;
                t.flags &= ~Possible;
            }
            // Flags start anew each frame, so from the 51st tracked frame on, Probable is earned
            // again every time and is lost in any frame where the target is Tidal or the wrong
            // size.
            if (object.trackedCount > 50 && (t.flags & Potential)) {
                t.flags |= Probable;
                t.flags &= ~Potential;
            }
        } else if (!(t.flags & InRange)) {
            status.messages.push_back("Tracking lost after exiting defined range");
            removeObject(i);
            continue;
        } else {
            // Stored while the track is still too young, so that the first velocity spans one
            // frame and not the whole time since the start.
            object.lastPosition = t.position;
        }
        if (t.flags & InRange)
            status.targets.push_back(t);
        if (t.flags & (Possible | Potential | Probable))
            writeRow(t, object, now);
    }

    // Counted after the removals, so lost objects make room. With 2 followed and 5 detected, at
    // most 3 are added.
    const std::size_t n = trackedObjects.size();
    const std::size_t v = detections.targets.size();
    if (n < v) {
        std::size_t added = 0;
        for (Target d : detections.targets) {
            if (added >= v - n)
                break;
            classify(d, m_parameters);
            // status also holds the detections added in this loop, so two overlapping candidates
            // do not both get a tracker.
            if (overlapsAny(d, status))
                continue;
            cv::Rect2d box;
            if (targetBoxAt(f, d.position, d, box))
                addTracker(f, box);
            status.targets.push_back(d);
            ++added;
        }
    }
    status.time = now;
    status.frameId = id;
    emitStatus(status);
    m_lastPingTime = now;
}

} // namespace tracking
