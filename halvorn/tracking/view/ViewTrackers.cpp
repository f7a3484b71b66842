#include "tracking/view/ViewTrackers.h"

#include "tracking/trackers/AutoTargetTracking.h"

#include <QStandardPaths>

#include <opencv2/core.hpp>

namespace tracking {

namespace {

// The view's picture, top row first as the tracker reads it (the view keeps
// OpenGL's order, bottom row first); a deep copy for the worker.
TargetTracking::ViewImageFrame toViewImage(const TrackingFrame& frame)
{
    TargetTracking::ViewImageFrame out;
    const QImage grey = frame.grey.format() == QImage::Format_Grayscale8
        ? frame.grey
        : frame.grey.convertToFormat(QImage::Format_Grayscale8);
    if (!grey.isNull()) {
        const cv::Mat view(grey.height(), grey.width(), CV_8UC1, const_cast<uchar*>(grey.constBits()),
                           static_cast<std::size_t>(grey.bytesPerLine()));
        cv::flip(view, out.image, 0);
    }
    out.originColumn = frame.xOffset;
    out.originRow = frame.yOffset;
    out.time = frame.time;
    out.pixelsPerMetre = frame.scale;
    return out;
}

TrackedTarget toViewTarget(const TargetTracking::Target& t)
{
    TrackedTarget out;
    out.x = t.position.x;
    out.y = t.position.y;
    out.width = t.width;
    out.height = t.height;
    out.tracked = t.tracked || t.confirmed;
    out.emphasised = t.confirmed;
    return out;
}

class AutoViewTracker : public TargetTracker {
public:
    explicit AutoViewTracker(StatusSink sink)
        : m_sink(std::move(sink)),
          m_engine([this](const TargetTracking::TargetTrackingStatus& s) { forward(s); }, false)
    {
    }
    ~AutoViewTracker() override { m_engine.stopProcessing(); }

    bool isSynchronous() const override { return false; }
    void processMat(const TrackingFrame& frame) override { post(frame); }
    bool post(TrackingFrame frame) override { return m_engine.post(toViewImage(frame)); }

    void setParameters(const QVariantMap& map) override
    {
        AutoTargetTracking::Parameters p;
        auto real = [&map](const char* key, double fallback) { return map.value(QLatin1String(key), fallback).toDouble(); };
        p.sensitivity = std::min(map.value(QLatin1String(viewkeys::kSensitivity), p.sensitivity).toUInt(), 100u);
        p.minLength = real(viewkeys::kMinLength, p.minLength);
        p.minHeight = real(viewkeys::kMinHeight, p.minHeight);
        p.maxLength = real(viewkeys::kMaxLength, p.maxLength);
        p.maxHeight = real(viewkeys::kMaxHeight, p.maxHeight);
        p.templateFile = map.value(QLatin1String(viewkeys::kTemplateFile), defaultAutoTrackingTemplateFile())
                             .toString()
                             .toStdString();
        m_engine.setParameters(p);
    }
    void setShowDetectedTargets(bool show) override { m_engine.setShowDetectedTargets(show); }
    // The automatic tracker stores nothing and names no software.
    void setDatabaseOutput(bool, const QVariantMap&) override {}
    void setSoftwareIdentification(const QString&) override {}

private:
    // On the engine's worker.
    void forward(const TargetTracking::TargetTrackingStatus& s)
    {
        TargetTrackingStatus out;
        out.targets.reserve(s.targets.size());
        for (const auto& t : s.targets)
            out.targets.push_back(toViewTarget(t));
        for (const auto& m : s.messages)
            out.messages.push_back(QString::fromStdString(m));
        if (m_sink)
            m_sink(out);
    }

    StatusSink m_sink;
    AutoTargetTracking m_engine;
};

} // namespace

QString defaultAutoTrackingTemplateFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
        + QStringLiteral("/tracking/auto_tracking_template.png");
}

std::unique_ptr<TargetTracker> makeViewTracker(int type, TargetTracker::StatusSink sink)
{
    if (type != eAutomaticTracking)
        return nullptr;
    return std::make_unique<AutoViewTracker>(std::move(sink));
}

} // namespace tracking
