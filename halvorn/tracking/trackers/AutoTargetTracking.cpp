/*
 * Runs detection and tracking together on each frame and reports the outcome. processImage and
 * processMat wrap their input in a Frame for step, which detects first, then advances the existing
 * trackers, drops or confirms them, and last starts trackers on detections that no track covers.
 * Detection goes through the base's detect, which calls back into detectInImage or detectInMat and
 * so into detectAuto, where template search or plain candidates is chosen. The template and both
 * parameter copies come from setParameters, which takes the same recursive lock as step.
 */
#include "tracking/trackers/AutoTargetTracking.h"

#include "logger/Log.h"

#include <boost/property_tree/ptree.hpp>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

namespace tracking {

void AutoTargetTracking::Parameters::save(boost::property_tree::ptree& tree) const
{
    // add_child appends and does not replace, so saving twice into one tree leaves two nodes, of
    // which load reads the first. The base's values go into a child of this node, so load hands
    // the same node on.
    boost::property_tree::ptree& node = tree.add_child("auto_target_tracking_parameters", {});
    BasicTargetTracking::Parameters::save(node);
    node.put("auto_target_tracking_min_length", minLength);
    node.put("auto_target_tracking_min_height", minHeight);
    node.put("auto_target_tracking_max_length", maxLength);
    node.put("auto_target_tracking_max_height", maxHeight);
}

void AutoTargetTracking::Parameters::load(const boost::property_tree::ptree& tree)
{
    const auto node = tree.get_child_optional("auto_target_tracking_parameters");
    if (!node)
        return;
    BasicTargetTracking::Parameters::load(*node);
    // The current value is the default, so a key that is absent or does not convert leaves its
    // member as it was.
    minLength = node->get("auto_target_tracking_min_length", minLength);
    minHeight = node->get("auto_target_tracking_min_height", minHeight);
    maxLength = node->get("auto_target_tracking_max_length", maxLength);
    maxHeight = node->get("auto_target_tracking_max_height", maxHeight);
}

AutoTargetTracking::AutoTargetTracking(StatusSink statusSink, bool synchronous)
    : BasicTargetTracking(std::move(statusSink), synchronous)
{
}

AutoTargetTracking::~AutoTargetTracking()
{
    // Processing has to stop here and not just in the base destructor: by the time that runs,
    // m_templateImage and m_search are destroyed and virtual calls no longer reach this class.
    stopProcessing();
    std::lock_guard<std::recursive_mutex> lock(processorLock());
    m_templateImage.release();
}

double AutoTargetTracking::matchThreshold(unsigned sensitivity)
{
    // A sensitivity of 23 gives 0.77; 100 and above give 0, since the clamp keeps the result from
    // going negative.
    return (100.0 - double(std::min(sensitivity, 100u))) / 100.0;
}

void AutoTargetTracking::setParameters(const ParameterRecord& record)
{
    const auto* p = dynamic_cast<const Parameters*>(&record);
    if (!p)
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(processorLock());
        m_parameters = *p;
        // Released before the reload, so switching the template off or failing to read it never
        // leaves the previous picture in use.
        m_templateImage.release();
        if (p->useTemplate && !p->templateFile.empty()) {
            m_templateImage = templateFromFile(p->templateFile);
            if (m_templateImage.empty())
                SYS_LOG(warning) << "The tracking template " << p->templateFile
                                 << " could not be read as an image: nothing will be detected";
        }
    }
    // The base keeps its own copy in `parameters`, and matchTemplates and detectCandidates read
    // the sensitivity from there; without this call a new sensitivity would have no effect.
    BasicTargetTracking::setParameters(*p);
}

cv::Mat AutoTargetTracking::templateFromFile(const std::string& file)
{
    const cv::Mat read = cv::imread(file, cv::IMREAD_UNCHANGED);
    if (read.empty())
        return {};
    cv::Mat grey;
    if (read.channels() == 3)
        cv::cvtColor(read, grey, cv::COLOR_BGR2GRAY);
    else if (read.channels() == 4)
        cv::cvtColor(read, grey, cv::COLOR_BGRA2GRAY);
    else if (read.channels() == 1)
        grey = read;
    else
        return {};
    // The picture's own range maps onto 8 bits: a 16-bit picture cut at 255
    // instead would be all white wherever it is not black.
    cv::Mat out;
    switch (grey.depth()) {
    case CV_8U: out = grey.clone(); break;
    case CV_16U: grey.convertTo(out, CV_8UC1, 255.0 / 65535.0); break;
    // Other depths have no fixed range to scale from, so the darkest and brightest values present
    // become 0 and 255.
    default: cv::normalize(grey, out, 0, 255, cv::NORM_MINMAX, CV_8UC1); break;
    }
    return out;
}

cv::Mat AutoTargetTracking::rotated(const cv::Mat& image, double degrees)
{
    // The unturned case shares its pixels with the input; it is not a copy.
    if (degrees == 0.0)
        return image;
    const cv::Point2f centre((image.cols - 1) / 2.0f, (image.rows - 1) / 2.0f);
    cv::Mat m = cv::getRotationMatrix2D(centre, degrees, 1.0);
    const cv::Rect2f bounds = cv::RotatedRect(cv::Point2f(), image.size(), static_cast<float>(degrees)).boundingRect2f();
    const int width = static_cast<int>(std::lround(bounds.width));
    const int height = static_cast<int>(std::lround(bounds.height));
    // Moves the turned picture from the old centre to the centre of the new canvas. A 40 x 20
    // picture turned by 90 degrees gets a 20 x 40 canvas and a shift of (-10, +10), which takes
    // the centre (19.5, 9.5) to (9.5, 19.5).
    m.at<double>(0, 2) += width / 2.0 - image.cols / 2.0;
    m.at<double>(1, 2) += height / 2.0 - image.rows / 2.0;
    cv::Mat out;
    cv::warpAffine(image, out, m, cv::Size(width, height), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(0));
    return out;
}

std::vector<cv::Mat> AutoTargetTracking::searchedTemplates(const cv::Mat& base)
{
    std::vector<cv::Mat> out;
    int scaleStep = 0;
    // Repeated subtraction of 0.1 can land a hair below 0.9, so the bound has a small tolerance,
    // and the step count caps the sizes at three.
    for (double m = 1.1; m >= 0.9 - 1e-9 && scaleStep < 3; m -= 0.1, ++scaleStep) {
        cv::Mat scaled;
        cv::resize(base, scaled, cv::Size(), m, m, cv::INTER_LINEAR);
        for (int a = 0; a < 359; a += 30)
            out.push_back(rotated(scaled, a));
    }
    return out;
}

void AutoTargetTracking::matchTemplates(const Frame& frame, TargetTrackingStatus& status)
{
    const cv::Mat& image = frame.mat;
    if (image.empty() || m_templateImage.empty())
        return;
    // With a view, the unscaled template is made to span 0.2 m: at 100 pixels per metre a
    // 40-pixel-wide template gets 20 / 40 = 0.5. Frames without a view search at the picture's own
    // size.
    const double s0 = frame.view ? 0.2 * frame.view->pixelsPerMetre / m_templateImage.cols : 1.0;
    std::vector<cv::Mat> templates;
    try {
        cv::Mat base;
        cv::resize(m_templateImage, base, cv::Size(), s0, s0, cv::INTER_LINEAR);
        templates = searchedTemplates(base);
    } catch (const cv::Exception&) {
        return;   // the template shrinks to nothing at this view's scale
    }
    const double threshold = matchThreshold(parameters.sensitivity);
    // The searches run side by side on the helpers; the targets are taken in template order.
    m_search.setImage(image, &pool());
    const std::vector<std::vector<cv::Point>> found =
        m_search.peaksOfAll(templates, threshold, kMaxPeaksPerMatch, pool());
    // found[k] belongs to templates[k], whose size turns the peak, used as the top left corner,
    // into a box. Since overlapping hits are skipped, the earlier template wins: larger sizes
    // before smaller, smaller angles before larger.
    for (std::size_t k = 0; k < templates.size(); ++k) {
        for (const cv::Point& at : found[k]) {
            Target t;
            if (frame.toTarget(cv::Rect2d(at.x, at.y, templates[k].cols, templates[k].rows), t) && !overlapsAny(t, status))
                status.targets.push_back(t);
        }
    }
}

void AutoTargetTracking::detectAuto(const Frame& frame, TargetTrackingStatus& status)
{
    if (!m_templateImage.empty()) {
        matchTemplates(frame, status);
        return;
    }
    // A template that is wanted but not loaded means no detections, not a fall back to candidates.
    // As useTemplate starts out true, this also holds until setParameters has run.
    if (m_parameters.useTemplate)
        return;
    detectCandidates(frame, status);
    // Walks backwards so that erasing an entry does not shift those still to be checked.
    for (std::size_t i = status.targets.size(); i-- > 0;) {
        const Target& t = status.targets[i];
        const double length = std::max(t.width, t.height);
        if (length < m_parameters.minLength || length > m_parameters.maxLength || length < m_parameters.minHeight
            || length > m_parameters.maxHeight)
            status.targets.erase(status.targets.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void AutoTargetTracking::detectInImage(const CTgtImg& frame, TargetTrackingStatus& status)
{
    detectAuto(frameOf(frame), status);
}

void AutoTargetTracking::detectInMat(const ViewImageFrame& frame, TargetTrackingStatus& status)
{
    detectAuto(frameOf(frame), status);
}

void AutoTargetTracking::processImage(const CTgtImg& frame, FrameId id) { step(frameOf(frame), id); }

void AutoTargetTracking::processMat(const ViewImageFrame& frame, FrameId id) { step(frameOf(frame), id); }

void AutoTargetTracking::step(const Frame& frame, FrameId id)
{
    std::lock_guard<std::recursive_mutex> lock(processorLock());
    TargetTrackingStatus detections;
    detect(frame, detections);
    TargetTrackingStatus status;
    std::vector<Target> confirmed;
    std::vector<Target> candidates;
    // updateObjects overwrites object.box in place, so the old boxes are copied first for the
    // standstill test below.
    std::vector<cv::Rect2d> boxes;
    for (const TrackedObject& object : trackedObjects)
        boxes.push_back(object.box);
    // Objects leave from the back, so the indices below i keep their entries.
    const std::vector<char> updated = updateObjects(frame);
    for (std::size_t i = trackedObjects.size(); i-- > 0;) {
        TrackedObject& object = trackedObjects[i];
        Target t;
        const cv::Rect2d& before = boxes[i];
        if (!updated[i]) {
            status.messages.push_back("Tracking lost update");
            removeObject(i);
            continue;
        }
        if (!frame.toTarget(object.box, t)) {
            status.messages.push_back("Tracking lost setDimensionsFromBox");
            removeObject(i);
            continue;
        }
        const bool same = before.x == object.box.x && before.y == object.box.y && before.width == object.box.width
            && before.height == object.box.height;
        // Counts successive updates with an exactly unchanged box. From the fifth on, a detection
        // must cover the target's position in this frame, or the track is dropped; any change of
        // the box starts the count again.
        object.staticCount = same ? object.staticCount + 1 : 0;
        if (object.staticCount >= 5) {
            bool seen = false;
            for (const Target& d : detections.targets) {
                cv::Rect2d box;
                if (targetBoxAt(frame, t.position, d, box)) {
                    seen = true;
                    break;
                }
            }
            if (!seen) {
                status.messages.push_back("Tracking lost static");
                removeObject(i);
                continue;
            }
        }
        t.tracked = true;
        ++object.trackedCount;
        // The movement test runs once, when the count equals confirmFrames. With 5, the fifth
        // update tests the distance and the sixth is the first reported as confirmed.
        if (object.trackedCount == static_cast<int>(m_parameters.confirmFrames)) {
            Target initial;
            // The starting box is converted with the current frame, so both positions use the same
            // geometry. The distance is the straight line from start to now, so a target that
            // wandered and came back counts as unmoved.
            if (!frame.toTarget(object.initialBox, initial)) {
                status.messages.push_back("Tracking lost setDimensionsFromBox");
                removeObject(i);
                continue;
            }
            const double dx = initial.position.x - t.position.x;
            const double dy = initial.position.y - t.position.y;
            const double dz = initial.position.z - t.position.z;
            const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
            if (distance < m_parameters.minMovement) {
                std::ostringstream text;
                // The classic locale keeps the decimal point whatever the global locale is.
                text.imbue(std::locale::classic());
                text << "Target lost distance" << std::fixed << std::setprecision(6) << distance;
                status.messages.push_back(text.str());
                removeObject(i);
                continue;
            }
        }
        if (object.trackedCount > static_cast<int>(m_parameters.confirmFrames)) {
            t.confirmed = true;
            confirmed.push_back(t);
        } else {
            candidates.push_back(t);
        }
    }
    // Young tracks count as known too; otherwise a target awaiting confirmation would get another
    // tracker on the next detection.
    TargetTrackingStatus known;
    known.targets = confirmed;
    known.targets.insert(known.targets.end(), candidates.begin(), candidates.end());
    for (const Target& d : detections.targets) {
        if (overlapsAny(d, known))
            continue;
        cv::Rect2d box;
        // A detection contains its own centre unless its width or height is zero, so this call
        // mainly converts it back to a pixel box. The new tracker gets its first update with the
        // next frame.
        if (targetBoxAt(frame, d.position, d, box))
            addTracker(frame, box);
    }
    if (showDetectedTargets) {
        confirmed.insert(confirmed.end(), detections.targets.begin(), detections.targets.end());
        confirmed.insert(confirmed.end(), candidates.begin(), candidates.end());
    }
    status.targets = std::move(confirmed);
    status.time = frame.time;
    status.frameId = id;
    emitStatus(status);
}

} // namespace tracking
