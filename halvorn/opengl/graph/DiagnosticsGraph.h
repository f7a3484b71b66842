#pragma once
// The samples and the axis of the AHRS magnetometer graph, apart from the
// drawing: twenty minutes of X, Y, Z and magnitude, the shown time window,
// and where a sample and each label lie in a viewport.

#include <QString>
#include <QTime>

#include <deque>
#include <functional>
#include <vector>

namespace opengl {

struct MagSample {
    QTime time;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float norm = 0.0f;
};

class DiagnosticsGraph {
public:
    static constexpr float kYMax = 1.5f;
    static constexpr float kYMin = -1.5f;
    static constexpr unsigned kXDivisions = 5;
    static constexpr unsigned kYDivisions = 6;
    static constexpr int kKeptMs = 1200000;

    void add(const QTime& now, float x, float y, float z);
    void setTimeRange(unsigned minutes);

    const std::deque<MagSample>& samples() const { return m_samples; }
    float timeWindowMs() const { return m_timeWindowMs; }
    float timeAxisMs() const { return m_timeAxisMs; }
    // The axis start: the oldest drawn sample's time (the newest less the
    // window when the samples span more), 00:00:00 with fewer than two samples.
    QTime axisStart() const;
    // The samples drawn, newest first.
    std::vector<const MagSample*> drawnSamples() const;
    // The five time labels.
    std::vector<QString> timeLabels() const;
    // Positions of a sample in a viewport of width W and height H (y up).
    static double sampleX(double msFromStart, double timeAxisMs, double W);
    static double sampleY(float value, double H);
    // A time text shortened with "…" to fit `width` as measured; when only
    // two characters remain and they still do not fit, those two with
    // `clipped` set (the caller clips them to their cell).
    static QString fitted(QString text, double width, const std::function<double(const QString&)>& measure,
                          bool& clipped);

private:
    std::deque<MagSample> m_samples;
    float m_timeWindowMs = 60000.0f;
    float m_timeAxisMs = 72000.0f;
};

} // namespace opengl
