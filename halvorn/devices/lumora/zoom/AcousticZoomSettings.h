#pragma once
// The acoustic zoom sector the user chose, in the view's bearing convention,
// with the limits the sonar's range and aperture put on it. Kept by the sonar
// model and saved with its settings under "acoustic_zoom".

#include "devices/lumora/zoom/AcousticZoomConfig.h"

#include <QObject>

#include <boost/property_tree/ptree_fwd.hpp>

namespace lumora {

class AcousticZoomSettings : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kNodeName = "acoustic_zoom";

    explicit AcousticZoomSettings(QObject* parent = nullptr);

    const AcousticZoomConfig& config() const { return m_config; }
    double rangeMinimum() const { return m_rangeMinimum; }
    double rangeMaximum() const { return m_rangeMaximum; }
    double bearingMinimum() const { return m_bearingMinimum; }
    double bearingMaximum() const { return m_bearingMaximum; }

    // Takes everything but force, unclamped, and announces it.
    void setConfig(const AcousticZoomConfig& config);
    bool isSameArea(double startRange, double endRange, double startBearing, double endBearing) const;
    // A missing node or key keeps the current value; nothing is clamped or announced.
    void loadSettings(const boost::property_tree::ptree& tree);
    void saveSettings(boost::property_tree::ptree& tree) const;

public slots:
    void onEnable(bool enabled);
    void onSetStartRange(double range);
    void onSetEndRange(double range);
    void onSetStartBearing(double bearing);
    void onSetEndBearing(double bearing);
    void onSetRangeMaximum(double range);
    void onSetBearingLimits(lumora::ApertureLimits limits);

signals:
    void acousticZoomChanged(lumora::AcousticZoomConfig config);
    void rangeLimitsChanged(double minimum, double maximum);
    void bearingLimitsChanged(double minimum, double maximum);

private:
    // Stores the value and announces the record when it changed.
    void store(double& field, double value);

    AcousticZoomConfig m_config;
    double m_rangeMinimum = 0.0;
    double m_rangeMaximum = 150.0;
    double m_bearingMinimum = -60.0;
    double m_bearingMaximum = 60.0;
};

} // namespace lumora
