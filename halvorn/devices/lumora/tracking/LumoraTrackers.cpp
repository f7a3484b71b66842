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

template <typename Record>
void fillBase(Record& r, const TrackerParameters& p)
{
    r.sensitivity = std::min(p.sensitivity, 100u);
    r.detectionMethod = p.detectionMethod;
    r.setRegion(polygonOf(p.region));
    r.applyGate = p.further.value(QStringLiteral("applyGate"), !p.region.empty()).toBool();
    r.displayGate = p.further.value(QStringLiteral("displayGate"), false).toBool();
}

// The Korrant values the settings carry beside the common block, by their stored names.
void fillKorrant(tracking::KorrantTargetTracking::Parameters& k, const TrackerParameters& p)
{
    const QVariantMap& f = p.further;
    auto integer = [&f](const char* key, int fallback) { return f.value(QLatin1String(key), fallback).toInt(); };
    k.minTargetWidth = integer("korrant_min_target_width", k.minTargetWidth);
    k.maxTargetWidth = integer("korrant_max_target_width", k.maxTargetWidth);
    k.minTargetHeight = integer("korrant_min_target_height", k.minTargetHeight);
    k.maxTargetHeight = integer("korrant_max_target_height", k.maxTargetHeight);
    k.minRange = integer("korrant_min_range_in_mm", k.minRange);
    k.maxRange = integer("korrant_max_range_in_mm", k.maxRange);
    k.alertDistance = integer("korrant_alert_distance_in_mm", k.alertDistance);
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
    out.a = t.height;
    out.b = t.width;
    out.position = app::Vec3 {t.position.x, t.position.y, t.position.z};
    out.detected = t.confirmed ? 1 : 0;
    out.flags = static_cast<std::uint32_t>(t.flags);
    return out;
}

class LumoraTracker : public TargetTracking {
public:
    LumoraTracker(int type, StatusSink sink) : m_type(type), m_sink(std::move(sink))
    {
        auto forward = [this](const tracking::TargetTracking::TargetTrackingStatus& s) { forwardStatus(s); };
        if (type == KorrantTracking)
            m_engine = std::make_unique<tracking::KorrantTargetTracking>(forward, false);
        else if (isPipeDetection(type))
            m_engine = std::make_unique<tracking::ObjectTracking>(forward, false);
        else
            m_engine = std::make_unique<tracking::BasicTargetTracking>(forward, false);
    }
    ~LumoraTracker() override { stop(); }

    void reset() override { m_engine->reset(); }
    void setParameters(const TrackerParameters& p) override
    {
        if (m_type == KorrantTracking) {
            tracking::KorrantTargetTracking::Parameters k;
            fillBase(k, p);
            fillKorrant(k, p);
            m_engine->setParameters(k);
        } else if (isPipeDetection(m_type)) {
            tracking::ObjectTracking::Parameters o;
            fillBase(o, p);
            o.guideSize = tracking::CV3 {p.guideWidth, p.guideHeight, 0.0};
            m_engine->setParameters(o);
        } else {
            Engine::Parameters b;
            fillBase(b, p);
            m_engine->setParameters(b);
        }
    }
    void selectTarget(const CTgtImg& image, const QPointF& point) override
    {
        m_engine->selectTarget(image, tracking::CV3 {point.x(), point.y(), 0.0});
    }
    void setTemplateImage(const TemplateImage& image) override
    {
        cv::Mat picture;
        if (image.width > 0 && image.height > 0
            && image.pixels.size() >= static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
            picture = cv::Mat(image.height, image.width, CV_8UC1, const_cast<std::uint8_t*>(image.pixels.data())).clone();
        m_engine->setTemplateImage(picture);
    }
    void setShowDetectedTargets(bool show) override { m_engine->setShowDetectedTargets(show); }
    void setTrackingMode(unsigned mode) override { m_engine->setTrackingMode(static_cast<int>(std::min(mode, 1000u))); }
    void setMatchTemplateMethod(unsigned method) override
    {
        m_engine->setMatchTemplateMethod(static_cast<int>(std::min(method, 1000u)));
    }
    void setSelectTemplate(bool select) override { m_engine->setSelectTemplate(select ? 1 : 0); }
    bool post(const CTgtImg& image, std::uint32_t frameId) override { return m_engine->post(image, frameId); }
    void stop() override { m_engine->stopProcessing(); }

private:
    // The engine's worker thread.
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

    const int m_type;
    StatusSink m_sink;
    std::unique_ptr<tracking::BasicTargetTracking> m_engine;
};

std::mutex g_defaultMutex;
TargetTrackingFactory g_default;

} // namespace

std::unique_ptr<TargetTracking> makeLumoraTracker(int type, TargetTracking::StatusSink sink)
{
    if (type != ClickAndTrack && !isPipeDetection(type) && type != KorrantTracking)
        return nullptr;
    return std::make_unique<LumoraTracker>(type, std::move(sink));
}

void setDefaultTargetTrackingFactory(TargetTrackingFactory factory)
{
    std::lock_guard<std::mutex> lock(g_defaultMutex);
    g_default = std::move(factory);
}

TargetTrackingFactory defaultTargetTrackingFactory()
{
    std::lock_guard<std::mutex> lock(g_defaultMutex);
    return g_default;
}

} // namespace gui::lumora
