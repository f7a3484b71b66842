#pragma once
// Saturation indication of a detection record: for each detection, the
// level above which the receiver saturates at its range, and the intensity
// of a detection above it set to 0xFFFF.

#include <cstdint>

namespace lmr::survey {

// The six values the sonar gives for one ping, in this order.
struct DetectionParameters {
    double sourceTerm = 222.0;           // dB
    uint16_t mainGainWord = 0;           // bits 14-15: gain range
    double dbPerGainCode = 0.0178;
    int32_t gainCode = 1024;
    double rangeUnit = 0;                // metres per range sample
    uint16_t spreadingGain = 0;
};

class ICalculateNonSaturationPoint {
public:
    virtual ~ICalculateNonSaturationPoint() = default;
    virtual double Calculate(double position) const = 0;
};

class CCalculateNonSaturationPoint : public ICalculateNonSaturationPoint {
public:
    explicit CCalculateNonSaturationPoint(const DetectionParameters& parameters) : m_p(parameters) {}
    // position in eighths of a range sample; the level in dB.
    double Calculate(double position) const override;

private:
    DetectionParameters m_p;
};

class IIntensitySaturationDetector {
public:
    virtual ~IIntensitySaturationDetector() = default;
    virtual int Detect(double position, uint16_t intensity, bool& saturated) const = 0;
};

class CIntensitySaturationDetector : public IIntensitySaturationDetector {
public:
    explicit CIntensitySaturationDetector(const ICalculateNonSaturationPoint* point) : m_point(point) {}
    int Detect(double position, uint16_t intensity, bool& saturated) const override;
    static double intensityLevel(uint16_t intensity);

private:
    const ICalculateNonSaturationPoint* m_point;
};

class IIntensitySaturationIndicationStrategy {
public:
    virtual ~IIntensitySaturationIndicationStrategy() = default;
    virtual bool Apply(uint8_t* record, uint32_t count) const = 0;
};

class CIntensitySaturationIndicationStrategy : public IIntensitySaturationIndicationStrategy {
public:
    explicit CIntensitySaturationIndicationStrategy(const IIntensitySaturationDetector* detector)
        : m_detector(detector)
    {
    }
    // Beams without a detection (position 0) have no range to test and are
    // left as they are.
    bool Apply(uint8_t* record, uint32_t count) const override;

private:
    const IIntensitySaturationDetector* m_detector;
};

} // namespace lmr::survey
