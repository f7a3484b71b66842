#pragma once
// Saturation indication of detection data: the level (dB) above which the
// receiver saturates at a range, the test of one detection against it, and
// the flagging of a record's saturated detections (intensity 0xFFFF).

#include <cstddef>
#include <cstdint>

namespace lmr {

// The six values the sonar gives for one ping's saturation levels.
struct DetectionParameters {
    double sourceTerm = 222.0;           // dB
    uint16_t mainGainWord = 0;           // bits 14-15: gain range
    double dbPerGainCode = 0.0178;
    int32_t gainCode = 1024;
    double rangeUnit = 0;                // metres per range sample
    uint16_t spreadingGain = 0;          // dB per decade of range
};

class ICalculateNonSaturationPoint {
public:
    // position: range position in eighths of a range sample.
    virtual double Calculate(double position) const = 0;
    virtual ~ICalculateNonSaturationPoint() = default;
};

class CCalculateNonSaturationPoint : public ICalculateNonSaturationPoint {
public:
    // sourceTerm dB; gainWord bits 14-15 select the gain range; rangeUnit in
    // metres per range sample; spreading gain in dB per decade of range.
    CCalculateNonSaturationPoint(double sourceTerm, uint16_t gainWord, double dbPerGainCode, int32_t gainCode,
                                 double rangeUnit, uint16_t spreadingGain);
    explicit CCalculateNonSaturationPoint(const DetectionParameters& p)
        : CCalculateNonSaturationPoint(p.sourceTerm, p.mainGainWord, p.dbPerGainCode, p.gainCode, p.rangeUnit,
                                       p.spreadingGain)
    {
    }

    // No range (position 0: no detection; or no range unit yet) has no
    // saturation level: +infinity.
    double Calculate(double position) const override;

private:
    double m_sourceTerm;
    uint16_t m_gainWord;
    double m_dbPerGainCode;
    int32_t m_gainCode;
    double m_rangeUnit;
    uint16_t m_spreadingGain;
};

class IIntensitySaturationDetector {
public:
    // 1 when the detection could be tested (always here).
    virtual int Detect(double position, uint16_t intensity, bool& saturated) const = 0;
    virtual ~IIntensitySaturationDetector() = default;
};

class CIntensitySaturationDetector : public IIntensitySaturationDetector {
public:
    explicit CIntensitySaturationDetector(const ICalculateNonSaturationPoint* point) : m_point(point) {}
    int Detect(double position, uint16_t intensity, bool& saturated) const override;
    // The level of an intensity in dB: -90 for 0, -84 for 1.
    static double intensityLevel(uint16_t intensity);

private:
    const ICalculateNonSaturationPoint* m_point;
};

class IIntensitySaturationIndicationStrategy {
public:
    virtual bool Apply(uint8_t* record, size_t recordBytes, int count) = 0;
    virtual ~IIntensitySaturationIndicationStrategy() = default;
};

class CIntensitySaturationIndicationStrategy : public IIntensitySaturationIndicationStrategy {
public:
    static constexpr uint16_t SaturatedIntensity = 0xFFFF;

    explicit CIntensitySaturationIndicationStrategy(const IIntensitySaturationDetector* detector)
        : m_detector(detector)
    {
    }
    // False when the detector could not test an entry (the rest is left).
    bool Apply(uint8_t* record, size_t recordBytes, int count) override;

private:
    const IIntensitySaturationDetector* m_detector;
};

} // namespace lmr
