/*
 * Follows one object, such as a pipe, found by template matching or by the base's detection. While
 * nothing is followed, processImage detects, picks one candidate and starts a tracker on it; the
 * base's updateAndReport then updates and reports. With exactly one object followed, it is dropped
 * on leaving an applied gate and selected anew when its width has strayed too far from the start.
 * The template, match method and guide size are set under the processor lock, which processImage
 * holds for the whole frame.
 */
#include "tracking/trackers/ObjectTracking.h"

#include "common/UsableProcessors.h"

#include <boost/property_tree/ptree.hpp>

#include <opencv2/imgproc.hpp>

#include <atomic>
#include <locale>
#include <system_error>
#include <thread>
#include <sstream>

namespace tracking {

namespace {

// Indexed by the number given to setMatchTemplateMethod, so the order must not change.
constexpr int kMatchMethods[6] = {cv::TM_CCOEFF, cv::TM_CCOEFF_NORMED, cv::TM_CCORR,
                                  cv::TM_CCORR_NORMED, cv::TM_SQDIFF, cv::TM_SQDIFF_NORMED};

std::string textOf(const CV3& v)
{
    // The classic locale makes the text readable by readVector on any machine. The stream's
    // default precision keeps six significant digits.
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << v.x << ' ' << v.y << ' ' << v.z;
    return out.str();
}

bool readVector(const std::string& text, CV3& v)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    CV3 read;
    // All or nothing: "1 2" and "1 2 3 x" are both refused and leave v as it was, while trailing
    // spaces are accepted.
    if (!(in >> read.x >> read.y >> read.z))
        return false;
    in >> std::ws;
    // Only eof is tested: if the third number ended the text, skipping spaces sets the fail bit
    // although the input was good.
    if (!in.eof())
        return false;
    v = read;
    return true;
}

} // namespace

void ObjectTracking::Parameters::save(boost::property_tree::ptree& node) const
{
    boost::property_tree::ptree& child = node.add_child("object_tracking_parameters", {});
    BasicTargetTracking::Parameters::save(child);
    child.put("object_tracking_guide_size", textOf(guideSize));
}

void ObjectTracking::Parameters::load(const boost::property_tree::ptree& node)
{
    const auto child = node.get_child_optional("object_tracking_parameters");
    if (!child)
        return;
    BasicTargetTracking::Parameters::load(*child);
    // The result is not needed: missing or malformed text leaves the guide size unchanged.
    if (const auto text = child->get_optional<std::string>("object_tracking_guide_size"))
        readVector(*text, guideSize);
}

ObjectTracking::ObjectTracking(StatusSink statusSink, bool synchronous)
    : BasicTargetTracking(std::move(statusSink), synchronous)
{
}

ObjectTracking::~ObjectTracking()
{
    // Stopped before locking, since a frame in progress holds this lock and reads the template.
    stopProcessing();
    std::lock_guard<std::recursive_mutex> lock(processorLock());
    m_templateImage.release();
}

void ObjectTracking::setParameters(const ParameterRecord& record)
{
    const auto* p = dynamic_cast<const Parameters*>(&record);
    if (!p)
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(processorLock());
        m_objectParameters = *p;
    }
    BasicTargetTracking::setParameters(*p);
}

void ObjectTracking::setTemplateImage(const cv::Mat& image)
{
    std::lock_guard<std::recursive_mutex> lock(processorLock());
    // cv::Mat assignment shares the pixels, so the caller must not write to the image afterwards.
    // An empty image turns template matching off.
    m_templateImage = image;
}

void ObjectTracking::setMatchTemplateMethod(int method)
{
    std::lock_guard<std::recursive_mutex> lock(processorLock());
    // Stored unchecked; boxAtScale deals with numbers out of range.
    m_matchMethod = method;
}

void ObjectTracking::setSelectTemplate(int select)
{
    std::lock_guard<std::recursive_mutex> lock(processorLock());
    m_selectTemplate = select;
}

bool ObjectTracking::boxAtScale(const cv::Mat& image, double scale, cv::Rect2d& box, double& minimum,
                                double& maximum) const
{
    cv::Mat scaled;
    cv::resize(m_templateImage, scaled, cv::Size(), scale, scale, cv::INTER_LINEAR);
    // The template must be smaller than the image in both directions, otherwise this scale has no
    // match.
    if (scaled.empty() || !(scaled.rows < image.rows && scaled.cols < image.cols))
        return false;
    // A method outside the six offered falls back to the first.
    const int method = kMatchMethods[(m_matchMethod >= 0 && m_matchMethod < 6) ? m_matchMethod : 0];
    cv::Mat result;
    cv::matchTemplate(image, scaled, result, method);
    // Stretches this scale's scores to 0-1. The order of the scores is kept, so the positions
    // found below are unaffected.
    cv::normalize(result, result, 0, 1, cv::NORM_MINMAX);
    cv::Point low;
    cv::Point high;
    cv::minMaxLoc(result, &minimum, &maximum, &low, &high);
    // For the two squared-difference methods the lowest score is the best match, for the others
    // the highest.
    cv::Point corner = (method == cv::TM_SQDIFF || method == cv::TM_SQDIFF_NORMED) ? low : high;
    if (m_selectTemplate == 1)
        corner.y += scaled.rows / 2;
    box = cv::Rect2d(corner.x, corner.y, scaled.cols, scaled.rows);
    return true;
}

bool ObjectTracking::matchAtScale(const CTgtImg& frame, Target& candidate, const cv::Mat& image, double scale,
                                  double& minimum, double& maximum)
{
    cv::Rect2d box;
    return boxAtScale(image, scale, box, minimum, maximum) && candidate.setDimensionsFromBox(frame, box);
}

void ObjectTracking::detectByTemplate(const CTgtImg& frame, TargetTrackingStatus& status)
{
    const cv::Mat image = imageToMat(frame);
    if (image.empty() || m_templateImage.empty())
        return;
    std::vector<double> scales;
    // Gives 1.5, 1.4 and so on down to 0.5. The size limit stops it at eleven, so rounding in the
    // repeated subtraction cannot let 0.4 in.
    for (double scale = 1.5; scale >= 0.4 && scales.size() < 11; scale -= 0.1)
        scales.push_back(scale);

    // The eleven matches are independent: they run at once, on threads of
    // this call's own that it joins (each is long beside a thread's start),
    // and their results are then taken in the order of the scales.
    struct ScaleMatch {
        bool matched = false;
        cv::Rect2d box;
        double minimum = 0.0;
        double maximum = 0.0;
    };
    std::vector<ScaleMatch> matches(scales.size());
    std::atomic<std::size_t> next {0};
    const auto match = [&]() {
        // The atomic counter hands each index to one thread, which writes only matches[k], so the
        // results need no lock.
        for (std::size_t k = next++; k < scales.size(); k = next++) {
            ScaleMatch& m = matches[k];
            try {
                m.matched = boxAtScale(image, scales[k], m.box, m.minimum, m.maximum);
            } catch (const cv::Exception&) {
                m.matched = false;   // a refused scale gives no candidate
            }
        }
    };
    // This thread matches too, hence the minus ones: on 4 usable processors, 3 helpers are
    // started.
    const unsigned helpers =
        std::min(unsigned(scales.size()) - 1, rdx::usableProcessors() - 1);
    std::vector<std::thread> threads;
    try {
        for (unsigned i = 0; i < helpers; ++i)
            threads.emplace_back(match);
    } catch (const std::system_error&) {
        // fewer helpers: this thread matches whatever they leave
    }
    match();
    // The helpers use this call's local variables by reference and must have ended before it goes
    // on. The join also makes their results visible here.
    for (std::thread& t : threads)
        t.join();

    double best = 0.0;
    bool found = false;
    Target chosen;
    const double guide = m_objectParameters.guideSize.x;
    for (const ScaleMatch& m : matches) {
        Target candidate;
        if (!m.matched || !candidate.setDimensionsFromBox(frame, m.box))
            continue;
        // A guide width of 2.0 accepts widths between 1.7 and 2.3; a guide width of 0 accepts
        // none. The strict comparison keeps the earlier, larger scale when maxima are equal.
        if (candidate.width > 0.85 * guide && candidate.width < 1.15 * guide && m.maximum > best) {
            chosen = candidate;
            best = m.maximum;
            found = true;
        }
    }
    if (found && passesGate(chosen))
        status.targets.push_back(chosen);
}

void ObjectTracking::detectInImage(const CTgtImg& frame, TargetTrackingStatus& status)
{
    // Method 1 without a template goes to the base, which treats it as thresholded contours.
    if (!m_templateImage.empty() && parameters.detectionMethod == 1)
        detectByTemplate(frame, status);
    else
        BasicTargetTracking::detectInImage(frame, status);
}

void ObjectTracking::processImage(const CTgtImg& frame, FrameId id)
{
    std::lock_guard<std::recursive_mutex> lock(processorLock());
    const Frame f = frameOf(frame);
    TargetTrackingStatus detections;
    detections.frameId = id;
    bool detected = false;
    const CV3& guide = m_objectParameters.guideSize;
    if (trackedObjects.empty()) {
        detectInImage(frame, detections);
        detected = true;
        const Target* chosen = nullptr;
        const bool byTemplate = !m_templateImage.empty() && parameters.detectionMethod == 1;
        for (const Target& d : detections.targets) {
            if (byTemplate) {
                // Tighter than the 15 percent in detectByTemplate, and the height counts too: a
                // guide of 2.0 by 1.0 takes 1.8 to 2.2 by 0.9 to 1.1.
                if (d.width >= 0.9 * guide.x && d.width <= 1.1 * guide.x && d.height >= 0.9 * guide.y
                    && d.height <= 1.1 * guide.y) {
                    chosen = &d;
                    break;
                }
            } else if (parameters.detectionMethod == 1) {
                chosen = &d;
                // Without a template, method 1 takes the first candidate; the other methods take
                // the nearest. chosen points into detections.targets, which must not change before
                // the tracker is added.
                break;
            } else if (!chosen || d.range < chosen->range) {
                chosen = &d;
            }
        }
        cv::Rect2d box;
        if (chosen && targetBoxAt(f, chosen->position, *chosen, box))
            addTracker(f, box);
    }
    // detected tells the base whether detections is already filled for this frame, and comes back
    // so that the code below does not detect twice.
    updateAndReport(f, detections, detected);

    if (trackedObjects.size() != 1)
        return;
    Target initial;
    Target current;
    // Both boxes are converted with this frame's geometry, so a changed range setting alters both
    // sizes alike.
    if (!initial.setDimensionsFromBox(frame, trackedObjects[0].initialBox)
        || !current.setDimensionsFromBox(frame, trackedObjects[0].box))
        return;
    // Tracking inside the gate: the pipe is dropped when it leaves the gate,
    // as only candidates inside it are taken.
    if (parameters.applyGate && !passesGate(current)) {
        reset();
        return;
    }
    // With an initial width of 1.0, anything from 0.7 to 1.3 is left alone.
    if (current.width > 1.3 * initial.width || current.width < 0.7 * initial.width) {
        if (!detected) {
            detectInImage(frame, detections);
            detected = true;
        }
        for (const Target& candidate : detections.targets) {
            cv::Rect2d box;
            if (targetBoxAt(f, current.position, candidate, box)) {
                // detections is local, so candidate stays valid across the reset. The new
                // selection makes the candidate's size the new reference. If no candidate fits,
                // the old tracker goes on and the test repeats on the next frame.
                reset();
                selectAt(f, candidate.position, candidate);
                break;
            }
        }
    }
}

} // namespace tracking
