/*
 * Wraps a target tracking engine behind the model's tracker interface. The factory functions
 * accept click-and-track, pipe detection and Korrant types; the wrapper picks one of three engines
 * by type, and its setters translate model values and queue them for the engine's worker thread.
 * Images enter through post(), and results return through a callback that converts them and hands
 * them to the sink. A process-wide default factory is kept here too, behind a mutex.
 */
#include "devices/lumora/tracking/LumoraTrackers.h"

#include "tracking/trackers/KorrantTargetTracking.h"
#include "tracking/trackers/ObjectTracking.h"

#include "ECDLogDataTypes/TgtImg.h"

#include <mutex>

namespace gui::lumora {

namespace {

using Engine = tracking::BasicTargetTracking;

tracking::CV3List polygonOf(const std::vector<app::Vec3>& points)
{
    tracking::CV3List out;
    out.reserve(points.size());
    for (const app::Vec3& p : points)
        out.push_back(tracking::CV3 {p.x, p.y, p.z});
    return out;
}

// Shared by the three parameter types, which are filled through the same member names. A gate
// missing from the settings is off, and a sensitivity of 250 is cut to 100.
template <typename Record>
void fillBase(Record& r, const TrackerParameters& p)
{
    r.sensitivity = std::min(p.sensitivity, 100u);
    r.detectionMethod = p.detectionMethod;
    r.setRegion(polygonOf(p.region));
    r.applyGate = p.further.value(QStringLiteral("applyGate"), false).toBool();
    r.displayGate = p.further.value(QStringLiteral("displayGate"), false).toBool();
}

// The Korrant values the settings carry beside the common block, by their stored names.
void fillKorrant(tracking::KorrantTargetTracking::Parameters& k, const TrackerParameters& p)
{
    const QVariantMap& f = p.further;
    // Each fallback is the record's own current value, so a missing key keeps the engine's
    // default. A stored value that cannot be read as a number gives 0, since the fallback covers
    // absent keys alone.
    auto integer = [&f](const char* key, int fallback) { return f.value(QLatin1String(key), fallback).toInt(); };
    k.minTargetWidth = integer("korrant_min_target_width", k.minTargetWidth);
    k.maxTargetWidth = integer("korrant_max_target_width", k.maxTargetWidth);
    k.minTargetHeight = integer("korrant_min_target_height", k.minTargetHeight);
    k.maxTargetHeight = integer("korrant_max_target_height", k.maxTargetHeight);
    k.minRange = integer("korrant_min_range_in_mm", k.minRange);
    k.maxRange = integer("korrant_max_range_in_mm", k.maxRange);
    k.alertDistance = integer("korrant_alert_distance_in_mm", k.alertDistance);
    // Held at 0 or above before the cast: -1 would otherwise become 4294967295 frames.
    k.minFramesForValidTarget = static_cast<unsigned>(
        std::max(0, integer("korrant_min_frames_4_valid_target", static_cast<int>(k.minFramesForValidTarget))));
    k.tidalFlowX = integer("korrant_tidal_flow_VelocityX", k.tidalFlowX);
    k.tidalFlowY = integer("korrant_tida_flow_VelocityY", k.tidalFlowY);
    k.writeToCsv = f.value(QStringLiteral("korrant_write_2_csv"), k.writeToCsv).toBool();
    k.csvFolder = f.value(QStringLiteral("korrant_folder"), QString::fromStdString(k.csvFolder)).toString().toStdString();
}

TargetTracking::Target toModelTarget(const tracking::TargetTracking::Target& t)
{
    TargetTracking::Target out;
    out.orientation = t.bearing;
    // The engine's height becomes a and its width b.
    out.a = t.height;
    out.b = t.width;
    out.position = app::Vec3 {t.position.x, t.position.y, t.position.z};
    out.detected = t.confirmed ? 1 : 0;
    out.flags = static_cast<std::uint32_t>(t.flags);
    return out;
}

// Owns one engine, whose callback captures this, so the object must stay in place while the engine
// runs.
class LumoraTracker : public TargetTracking {
public:
    LumoraTracker(int type, StatusSink sink, Engine::TrackerMaker maker) : m_type(type), m_sink(std::move(sink))
    {
        auto forward = [this](const tracking::TargetTracking::TargetTrackingStatus& s) { forwardStatus(s); };
        // setParameters() repeats this choice, because the parameter type it queues has to match
        // the engine built here. Keep the two in step.
        if (type == KorrantTracking)
            m_engine = std::make_unique<tracking::KorrantTargetTracking>(forward, false);
        else if (isPipeDetection(type))
            m_engine = std::make_unique<tracking::ObjectTracking>(forward, false);
        else
            m_engine = std::make_unique<tracking::BasicTargetTracking>(forward, false);
        // Without a maker the engine keeps its own.
        if (maker)
            m_engine->setTrackerMaker(std::move(maker));
    }
    // Stops the engine while the members still exist, because its callback reaches into this
    // object.
    ~LumoraTracker() override { stop(); }

    // The engine's state is guarded by its processor lock, which its worker
    // holds for a whole frame: every call below is queued for the worker.
    void reset() override { queue([](Engine& e) { e.reset(); }); }
    void setParameters(const TrackerParameters& p) override
    {
        if (m_type == KorrantTracking) {
            auto k = std::make_unique<tracking::KorrantTargetTracking::Parameters>();
            fillBase(*k, p);
            fillKorrant(*k, p);
            m_engine->queueParameters(std::move(k));
        } else if (isPipeDetection(m_type)) {
            auto o = std::make_unique<tracking::ObjectTracking::Parameters>();
            fillBase(*o, p);
            o->guideSize = tracking::CV3 {p.guideWidth, p.guideHeight, 0.0};
            m_engine->queueParameters(std::move(o));
        } else {
            auto b = std::make_unique<Engine::Parameters>();
            fillBase(*b, p);
            m_engine->queueParameters(std::move(b));
        }
    }
    void selectTarget(const CTgtImg& image, const QPointF& point) override
    {
        // The caller's image may be gone when the worker gets to it, so it is copied now. The
        // shared pointer keeps copies of the queued call from copying the image again.
        auto copy = std::make_shared<const CTgtImg>(image);
        const tracking::CV3 at {point.x(), point.y(), 0.0};
        queue([copy, at](Engine& e) { e.selectTarget(*copy, at); });
    }
    void setTemplateImage(const TemplateImage& image) override
    {
        // Stays empty if a dimension is not positive or the buffer holds fewer than width times
        // height pixels, and the engine is then handed the empty image. The product is formed in
        // size_t so that large dimensions do not overflow int.
        cv::Mat picture;
        if (image.width > 0 && image.height > 0
            && image.pixels.size() >= static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
            picture = cv::Mat(image.height, image.width, CV_8UC1, const_cast<std::uint8_t*>(image.pixels.data())).clone();
        // The cv::Mat constructor merely wraps the caller's pixels; clone() gives the picture
        // storage of its own, which the queued call needs after this method has returned.
        queue([picture](Engine& e) { e.setTemplateImage(picture); });
    }
    void setShowDetectedTargets(bool show) override { queue([show](Engine& e) { e.setShowDetectedTargets(show); }); }
    void setTrackingMode(unsigned mode) override
    {
        // Bounded before the cast, as a value above the int range would turn negative: 4294967295
        // becomes 1000, not -1.
        const int bounded = static_cast<int>(std::min(mode, 1000u));
        queue([bounded](Engine& e) { e.setTrackingMode(bounded); });
    }
    void setMatchTemplateMethod(unsigned method) override
    {
        const int bounded = static_cast<int>(std::min(method, 1000u));
        queue([bounded](Engine& e) { e.setMatchTemplateMethod(bounded); });
    }
    void setSelectTemplate(bool select) override { queue([select](Engine& e) { e.setSelectTemplate(select ? 1 : 0); }); }
    void setRegionTransform(const std::array<float, 16>& matrix) override
    {
        queue([matrix](Engine& e) { e.setRegionTransform(matrix); });
    }
    bool post(const CTgtImg& image, std::uint32_t frameId) override { return m_engine->post(image, frameId); }
    void stop() override { m_engine->stopProcessing(); }

private:
    // The engine's worker thread.
    void queue(std::function<void(Engine&)> call)
    {
        // The call runs later, so callers capture their arguments by value; a captured reference
        // would dangle by then.
        Engine* engine = m_engine.get();
        m_engine->queueCall([engine, call = std::move(call)] { call(*engine); });
    }

    // The sink is called before this returns, so a slow sink holds the engine up. Without a sink
    // the result is dropped.
    void forwardStatus(const tracking::TargetTracking::TargetTrackingStatus& s)
    {
        TargetTrackingStatus out;
        out.frameId = static_cast<std::uint32_t>(s.frameId);
        out.time = s.time;
        out.targets.reserve(s.targets.size());
        for (const auto& t : s.targets)
            out.targets.push_back(toModelTarget(t));
        if (m_sink)
            m_sink(out);
    }

    // Fixed for the object's life, since it decided which engine was built.
    const int m_type;
    StatusSink m_sink;
    // Declared after m_sink and therefore destroyed before it.
    std::unique_ptr<tracking::BasicTargetTracking> m_engine;
};

// Guards g_default, so that it can be set and read from different threads.
std::mutex g_defaultMutex;
TargetTrackingFactory g_default;

} // namespace

std::unique_ptr<TargetTracking> makeLumoraTracker(int type, TargetTracking::StatusSink sink)
{
    // The empty maker leaves the engine's own in use.
    return makeLumoraTrackerWith(type, std::move(sink), {});
}

std::unique_ptr<TargetTracking> makeLumoraTrackerWith(int type, TargetTracking::StatusSink sink, Engine::TrackerMaker maker)
{
    // Any other type gets a null pointer, which callers must check for. The constructor relies on
    // this test: its last branch takes whatever is left to be click-and-track.
    if (type != ClickAndTrack && !isPipeDetection(type) && type != KorrantTracking)
        return nullptr;
    return std::make_unique<LumoraTracker>(type, std::move(sink), std::move(maker));
}

void setDefaultTargetTrackingFactory(TargetTrackingFactory factory)
{
    std::lock_guard<std::mutex> lock(g_defaultMutex);
    g_default = std::move(factory);
}

TargetTrackingFactory defaultTargetTrackingFactory()
{
    std::lock_guard<std::mutex> lock(g_defaultMutex);
    // Returns a copy, so the caller runs the factory without holding the lock, and a later
    // replacement does not affect the one it has.
    return g_default;
}

} // namespace gui::lumora
