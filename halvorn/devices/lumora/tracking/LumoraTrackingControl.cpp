/*
 * Runs target tracking for the sonar model by keeping every setting itself and replaying it into a
 * tracker that is built anew each time tracking is enabled, so settings may arrive with or without
 * a tracker. Frames go from onHandleImage to the tracker's worker, whose sink calls
 * onTargetTrackingStatus; that frees the slot, posts the waiting frame and passes the result to
 * the hooks. Frame ids tie the two ends together: a result whose id is no longer in flight is
 * dropped. m_handoff guards the ids, the waiting frame and m_current, and is released before any
 * call into a tracker or hook.
 */
#include "devices/lumora/tracking/LumoraTrackingControl.h"

#include "devices/lumora/tracking/LumoraTrackers.h"

#include "devices/lumora/navigation/SonarPosition.h"
#include "devices/lumora/outputs/PkrvtrSentence.h"

#include "framework/base/DeviceAlerts.h"

#include <algorithm>
#include <array>

namespace gui::lumora {

KorrantTargetCount korrantTargetCount(const TargetTracking::TargetTrackingStatus& status)
{
    // Entry i is the flag bit of category i, and bit 0 must be set as well. Flags 0x43 (bits 0, 1
    // and 6) count in entries 0 and 4, while 0x40 alone counts nowhere. Bit 3, too close, has no
    // entry.
    static constexpr std::uint32_t kCategoryBits[6] = {6, 5, 4, 2, 1, 7};
    KorrantTargetCount counts {};
    for (const TargetTracking::Target& target : status.targets)
        for (std::size_t i = 0; i < counts.size(); ++i) {
            const std::uint32_t bits = 0x1u | (1u << kCategoryBits[i]);
            if ((target.flags & bits) == bits)
                ++counts[i];
        }
    return counts;
}

LumoraTrackingControl::LumoraTrackingControl(Hooks hooks) : m_hooks(std::move(hooks)) {}

// The worker must be joined before any member goes. Members are destroyed in reverse order, so
// without this call the mutexes would be gone while the worker could still lock them through the
// sink.
LumoraTrackingControl::~LumoraTrackingControl() { discardTracker(); }

void LumoraTrackingControl::setTextSource(const TextSource& source)
{
    // The worker copies m_text in buildTrackingText, so the GUI thread may replace it only under
    // this lock.
    std::lock_guard<std::mutex> lock(m_textMutex);
    m_text = source;
}

// Both pipe-lay types share one block, so their settings carry over when switching between them.
// Null means that no tracker is made for the type.
TrackerParameters* LumoraTrackingControl::blockFor(int type)
{
    switch (type) {
    case ClickAndTrack: return &m_click;
    case PipeLayMoonpool:
    case PipeLayStinger: return &m_pipe;
    case KorrantTracking: return &m_korrant;
    default: return nullptr;
    }
}

namespace {

// constData gives the elements column by column, so a translation lands in elements 12 to 14.
std::array<float, 16> columnMajor(const QMatrix4x4& m)
{
    std::array<float, 16> out {};
    const float* data = m.constData();
    std::copy(data, data + 16, out.begin());
    return out;
}

} // namespace

void LumoraTrackingControl::setMountingTransform(const QMatrix4x4& transform)
{
    m_mounting = transform;
    if (m_tracker && isPipeDetection(m_trackerType))
        m_tracker->setRegionTransform(columnMajor(m_mounting));
}

void LumoraTrackingControl::discardTracker()
{
    if (!m_tracker)
        return;
    {
        // Frames posted to this tracker will never be answered: forget
        // them, or the next tracker would never be fed.
        std::lock_guard<std::mutex> lock(m_handoff);
        m_current = nullptr;
        m_inFlight.clear();
        m_waiting.clear();
    }
    // Stopped only after the lock is released: stop joins the worker, which may itself be waiting
    // for m_handoff in onTargetTrackingStatus, and holding the lock here would deadlock.
    m_tracker->stop();
    m_tracker.reset();
    m_trackerType = -1;
}

void LumoraTrackingControl::onSetTargetTrackingState(bool enabled)
{
    if (m_hooks.applyAreaDefinitionTool)
        m_hooks.applyAreaDefinitionTool();
    if (enabled) {
        // Enabling while a tracker already runs also replaces it, so the new one starts with no
        // frames in flight.
        discardTracker();
        TrackerParameters* block = blockFor(m_type);
        if (block) {
            if (m_type == ClickAndTrack && m_hooks.setDetectedTargetsColour)
                m_hooks.setDetectedTargetsColour(m_clickColour);
            if (isPipeDetection(m_type)) {
                // The block takes the gate as last drawn, since points may have been set while no
                // tracker ran.
                m_pipe.region = m_gate.points;
                if (m_hooks.setDetectedTargetsColour)
                    m_hooks.setDetectedTargetsColour(m_pipeColour);
            }
            // The sink holds a bare pointer to this object, so the tracker must not outlive it.
            auto sink = [this](TargetTracking::TargetTrackingStatus& s) { onTargetTrackingStatus(s); };
            // A factory that returns an empty pointer is treated like no factory: the default one
            // is tried next.
            if (m_hooks.factory)
                m_tracker = m_hooks.factory(m_type, sink);
            // A model given no factory of its own runs the program's trackers.
            if (!m_tracker)
                if (const TargetTrackingFactory fallback = defaultTargetTrackingFactory())
                    m_tracker = fallback(m_type, sink);
        }
        if (m_tracker) {
            m_trackerType = m_type;
            {
                std::lock_guard<std::mutex> lock(m_handoff);
                m_current = m_tracker.get();
            }
            m_tracker->setParameters(*block);
            m_tracker->setShowDetectedTargets(m_showDetected);
            m_tracker->setTrackingMode(m_mode);
            m_tracker->setMatchTemplateMethod(m_matchMethod);
            m_tracker->setSelectTemplate(false);
            m_tracker->setTemplateImage(m_template);
            if (isPipeDetection(m_type))
                m_tracker->setRegionTransform(columnMajor(m_mounting));
            if (m_hooks.setPipeDetectionTrackingActive)
                m_hooks.setPipeDetectionTrackingActive(isPipeDetection(m_type));
        }
    } else {
        discardTracker();
    }
    // Records what was asked for, not whether a tracker exists: for a type without a block this
    // becomes true while m_tracker stays empty.
    m_enabled = enabled;
    if (m_hooks.setTargetTrackingState)
        m_hooks.setTargetTrackingState(enabled);
    if (m_hooks.pipeDetectionChanged)
        m_hooks.pipeDetectionChanged(m_type == PipeLayStinger);
    if (m_hooks.pipeGraphicChanged)
        m_hooks.pipeGraphicChanged(m_pipeGraphic);
    if (!enabled && m_hooks.alerts)
        m_hooks.alerts->onRemoveAlert(kTooCloseAlert);
}

void LumoraTrackingControl::onSetTargetTrackingType(int type)
{
    if (type == m_type)
        return;
    // Set before the restart, because enabling reads m_type to choose the block and the tracker.
    m_type = type;
    if (m_enabled) {
        onSetTargetTrackingState(false);
        onSetTargetTrackingState(true);
        return;
    }
    if (m_hooks.applyAreaDefinitionTool)
        m_hooks.applyAreaDefinitionTool();
    if (m_hooks.pipeDetectionChanged)
        m_hooks.pipeDetectionChanged(type == PipeLayStinger);
}

void LumoraTrackingControl::onSetClickAndTrackParameters(const TrackerParameters& parameters)
{
    m_click = parameters;
    if (m_tracker && m_trackerType == ClickAndTrack)
        m_tracker->setParameters(m_click);
}

void LumoraTrackingControl::onSetKorrantParameters(const TrackerParameters& parameters)
{
    m_korrant = parameters;
    if (m_tracker && m_trackerType == KorrantTracking)
        m_tracker->setParameters(m_korrant);
}

void LumoraTrackingControl::onSetPipeDetectionParameters(const TrackerParameters& parameters)
{
    m_pipe = parameters;
    // The drawn gate always wins over the region in the caller's block. Callers in this class pass
    // m_pipe itself, which makes the assignment above a harmless self-copy and this line the
    // actual refresh.
    m_pipe.region = m_gate.points;
    if (m_tracker && isPipeDetection(m_trackerType)) {
        m_tracker->setRegionTransform(columnMajor(m_mounting));
        m_tracker->setParameters(m_pipe);
    }
}

void LumoraTrackingControl::onSetTargetTrackingMode(unsigned index)
{
    m_mode = index;
    if (m_tracker)
        m_tracker->setTrackingMode(index);
}

void LumoraTrackingControl::onSetShowDetectedTargets(bool show)
{
    m_showDetected = show;
    if (m_tracker)
        m_tracker->setShowDetectedTargets(show);
}

void LumoraTrackingControl::onSetMatchTemplateMethod(unsigned index)
{
    m_matchMethod = index;
    if (m_tracker)
        m_tracker->setMatchTemplateMethod(index);
}

void LumoraTrackingControl::onSetSelectTemplate(bool selectTemplate, const CTgtImg* currentImage,
                                                const std::function<bool(const app::Vec3&, int&, int&)>& toPixel)
{
    const bool wasSelecting = m_selectTemplate;
    m_selectTemplate = selectTemplate;
    if (selectTemplate) {
        // Tracking pauses while the area is drawn and resumes with the new template.
        if (!wasSelecting)
            m_resumeAfterTemplate = m_enabled;
        onSetTargetTrackingState(false);
        return;
    }
    // Cut before tracking restarts, because the new tracker is given m_template as it starts. If
    // the cut fails, the previous template stays in use.
    if (currentImage && toPixel)
        selectTemplateFromArea(*currentImage, toPixel);
    onSetTargetTrackingState(wasSelecting ? m_resumeAfterTemplate : m_enabled);
}

void LumoraTrackingControl::onSetSelectTarget(const CTgtImg& currentImage, const QPointF& trackerPoint)
{
    if (m_tracker)
        m_tracker->selectTarget(currentImage, trackerPoint);
}

void LumoraTrackingControl::onChangeActiveTrackingState()
{
    if (m_tracker)
        m_tracker->reset();
}

void LumoraTrackingControl::onSetDetectedTargetsColour(const QColor& colour)
{
    // Only stored here; the display hook gets the colour when click-and-track or pipe tracking is
    // next enabled. Every type that is not pipe-lay shares the click colour.
    if (isPipeDetection(m_type))
        m_pipeColour = colour;
    else
        m_clickColour = colour;
}

void LumoraTrackingControl::onSetTargetsColour(const QColor& colour)
{
    m_clickColour = colour;
    if (m_hooks.setDetectedTargetsColour)
        m_hooks.setDetectedTargetsColour(colour);
}

void LumoraTrackingControl::onSetKorrantAlertDistance(bool tooClose)
{
    if (!m_hooks.alerts)
        return;
    if (m_type == KorrantTracking && m_enabled && tooClose)
        m_hooks.alerts->onAddAlert(kTooCloseAlert);
    else
        m_hooks.alerts->onRemoveAlert(kTooCloseAlert);
}

void LumoraTrackingControl::onSetAreaDefinitionPoints(const std::vector<app::Vec3>& points)
{
    // While a template is being selected the points outline it, and the gate and the running
    // parameters stay untouched.
    if (m_selectTemplate) {
        m_trackingArea.points = points;
        return;
    }
    m_gate.points = points;
    if (m_hooks.setPipeDetectionGate)
        m_hooks.setPipeDetectionGate(m_gate);
    // Passing the block back to its own setter copies the new gate into it and hands it to a
    // running pipe tracker.
    onSetPipeDetectionParameters(m_pipe);
}

void LumoraTrackingControl::adjustTrackingSensitivity(int delta)
{
    if (!isPipeDetection(m_type))
        return;
    if (m_pipe.detectionMethod == AutomaticMethod) {
        if (m_hooks.postNotification)
            m_hooks.postNotification(QStringLiteral("Detection Method set to 'Auto', no Sensitivity adjustment."));
        return;
    }
    if (m_pipe.detectionMethod != TemplateMatchMethod && m_pipe.detectionMethod != ContrastMethod)
        return;
    // Summed as a signed wide value so that a negative delta cannot wrap the unsigned sensitivity.
    // A step that leaves 0-100 is refused, not clamped: from 95, +5 gives 100, but +10 leaves it
    // at 95.
    const long long value = static_cast<long long>(m_pipe.sensitivity) + delta;
    if (value < 0 || value > 100)
        return;
    m_pipe.sensitivity = static_cast<unsigned>(value);
    if (m_hooks.postNotification)
        m_hooks.postNotification(QStringLiteral("Detection Sensitivity = %1%").arg(m_pipe.sensitivity));
    if (m_hooks.trackingSensitivityChanged)
        m_hooks.trackingSensitivityChanged(m_pipe.sensitivity);
    onSetPipeDetectionParameters(m_pipe);
}

void LumoraTrackingControl::onHandleImage(const CTgtImg& image)
{
    TargetTracking* tracker = nullptr;
    std::uint32_t id = 0;
    {
        std::lock_guard<std::mutex> lock(m_handoff);
        if (!m_current)
            return;
        // With a bound of one, frame A is posted, B waits, and C arriving before A's result takes
        // B's place.
        if (m_inFlight.size() >= kInFlightBound) {
            // One frame waits; a newer one replaces it.
            if (!m_waiting.empty())
                m_waiting.pop_front();
            m_waiting.push_back(image);
            return;
        }
        // The counter runs on across trackers, so a late result of a discarded tracker does not
        // match a frame of its successor.
        id = ++m_nextId;
        // Entered before the post, since the result can arrive before post returns and would be
        // dropped if its id were unknown.
        m_inFlight.insert(id);
        tracker = m_current;
    }
    // Posted outside the lock: a synchronous tracker answers from inside post.
    if (!tracker->post(image, id)) {
        std::lock_guard<std::mutex> lock(m_handoff);
        // No result will come for a refused frame; left in the set, its id would hold the only
        // slot and later frames would just wait.
        m_inFlight.erase(id);
    }
}

void LumoraTrackingControl::onTargetTrackingStatus(TargetTracking::TargetTrackingStatus& status)
{
    std::optional<CTgtImg> next;
    TargetTracking* tracker = nullptr;
    std::uint32_t nextId = 0;
    {
        std::lock_guard<std::mutex> lock(m_handoff);
        if (m_inFlight.erase(status.frameId) == 0)
            return;   // a frame of a tracker since replaced, or never posted
        if (!m_waiting.empty() && m_current) {
            next = std::move(m_waiting.front());
            m_waiting.pop_front();
            nextId = ++m_nextId;
            m_inFlight.insert(nextId);
            tracker = m_current;
        }
    }
    // The pointer stays valid without the lock: discardTracker joins this worker before it
    // destroys the tracker.
    if (next && !tracker->post(*next, nextId)) {
        std::lock_guard<std::mutex> lock(m_handoff);
        m_inFlight.erase(nextId);
    }

    if (m_hooks.setTargetTrackingStatus)
        m_hooks.setTargetTrackingStatus(status);
    if (m_hooks.sendKorrantCount)
        m_hooks.sendKorrantCount(korrantTargetCount(status));
    const QString text = buildTrackingText(status);
    // A null string means that no text is wanted, which is different from an empty one.
    if (!text.isNull() && m_hooks.trackingText)
        m_hooks.trackingText(text);
}

QString LumoraTrackingControl::buildTrackingText(const TargetTracking::TargetTrackingStatus& status)
{
    TextSource source;
    {
        std::lock_guard<std::mutex> lock(m_textMutex);
        // Copied so that the text is built from one consistent set of values without holding the
        // lock.
        source = m_text;
    }
    if (!source.serialOutput)
        return QString();
    std::optional<TrackedTargetText> target;
    // Only the first target goes into the text. With no targets, trackingText is still called,
    // with an empty optional.
    if (!status.targets.empty()) {
        const TargetTracking::Target& first = status.targets.front();
        QPointF p(first.position.x, first.position.y);
        // Frame 0 reports the tracker's own coordinates; any other frame maps them through the
        // mounting first.
        if (source.frame != 0)
            p = trackingToImagePoint(source.mounting, p.x(), p.y());
        target = TrackedTargetText {p.x(), p.y(), first.a, first.b};
    }
    return trackingText(source.deviceId, source.transmitting, target);
}

bool LumoraTrackingControl::selectTemplateFromArea(const CTgtImg& image,
                                                   const std::function<bool(const app::Vec3&, int&, int&)>& toPixel)
{
    if (m_trackingArea.points.size() != 2)
        return false;
    int line[2];
    int beam[2];
    for (int i = 0; i < 2; ++i)
        if (!toPixel(m_trackingArea.points[i], line[i], beam[i]))
            return false;
    const int x = std::min(beam[0], beam[1]);
    const int y = std::min(line[0], line[1]);
    const int width = std::abs(beam[0] - beam[1]);
    const int height = std::abs(line[0] - line[1]);
    const long long beams = image.m_beamCount;
    // Bytes up to the end of the last row used: rows 100-109 of a 128-beam image need 110 * 128 =
    // 14080.
    const std::size_t needed = static_cast<std::size_t>(y + height) * static_cast<std::size_t>(beams);
    if (image.m_bytesPerPixel != 1 || x < 0 || y < 0 || x + width > beams || needed > image.m_pixels.size())
        return false;
    TemplateImage picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.reserve(static_cast<std::size_t>(width) * height);
    for (int row = y; row < y + height; ++row) {
        // Rows lie one after another, `beams` bytes apart, so row 100 from column 60 at 128 beams
        // starts at byte 12860.
        const auto start = image.m_pixels.begin() + static_cast<std::ptrdiff_t>(row) * beams + x;
        picture.pixels.insert(picture.pixels.end(), start, start + width);
    }
    // Replaced only once every check has passed, so a rejected area leaves the earlier template
    // whole.
    m_template = std::move(picture);
    if (m_hooks.setTemplateImage)
        m_hooks.setTemplateImage(m_template);
    return true;
}

} // namespace gui::lumora
