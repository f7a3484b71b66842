/*
 * Declares a plain record of numbers that a model code fills and a few setters adjust; the getters
 * return stored values, at most rounded or converted. A head is configured first and adjusted
 * afterwards, since a successful configure overwrites beams, decimation, aperture and clock rates.
 * The class does no locking, so shared use needs a lock around it.
 */
#pragma once
// Clock chain, array and coefficient-memory description of one transducer
// head, selected by the sonar model code.

#include <cstdint>

namespace lmr {

class LmrHeadParameters {
public:
    LmrHeadParameters();

    // 1 when the type is known (record filled), 0 otherwise (record unchanged).
    int configure(int headType);
    // Changes just the models that its switch names; for other heads the call has no effect.
    void setLowFrequency(bool lowFrequency);
    double apertureForRow(int row, bool flag);
    void setDecimation(int decimation);
    // Stores the mode and recalculates nothing; the rates follow at the next configure or
    // setLowFrequency that looks at it.
    void setClockMode(uint8_t mode) { m_clockMode = mode; }

    int headType() const { return m_headType; }
    int beams() const { return m_beams; }
    int channels() const { return m_channels; }
    int decimation() const { return m_decimation; }
    double masterClock() const { return m_masterClock; }
    double clockOutput() const { return m_clockOutput; }
    double clockFactor() const { return m_clockFactor; }
    double adcRate() const { return m_adcRate; }
    double carrier() const { return m_carrier; }
    int carrierHz() const;
    double sampleRate() const { return m_sampleRate; }
    double wavelength() const { return m_wavelength; }
    double rangeResolution() const { return m_rangeResolution; }
    float elementPitch() const { return static_cast<float>(m_elementPitch); }
    double aperture() const { return m_aperture; }
    int apertureDegrees() const;
    int64_t coefficientMemoryBytes() const { return m_coefficientMemoryBytes; }
    int64_t flashBytes() const { return m_flashBytes; }
    int64_t flashStride() const { return m_flashStride; }
    int64_t flashBase() const { return m_flashBase; }
    // All zones plus one extra value of 4 bytes per channel.
    int64_t imageLength() const { return m_imageLength; }
    int64_t bytesPerSet() const { return m_bytesPerSet; }
    int zoneCount() const { return m_zoneCount; }
    int flashSets() const { return m_flashSets; }
    double firstSpeedOfSound() const { return m_firstSos; }
    double lastSpeedOfSound() const { return m_lastSos; }
    int firstSpeedOfSoundTenths() const;
    int lastSpeedOfSoundTenths() const;
    uint8_t clockMode() const { return m_clockMode; }

private:
    // Decides memory banks, flash base and stride: both legacy groups use two banks and a stride,
    // Newer one bank and no stride. Serial bypasses these calculations in configure.
    enum class Group { LegacyA, LegacyB, Newer, Serial };

    void setClockChain(double clockFactor, double divider);
    void recomputeDerived();

    int m_headType = 0;
    int m_beams = 256;
    int m_channels = 96;
    int m_decimation = 32;
    double m_masterClock = 1.25e8;
    double m_clockOutput = 0;
    double m_adcRate = 0;
    double m_carrier = 0;
    double m_sampleRate = 0;
    double m_wavelength = 0;
    double m_rangeResolution = 0;
    double m_elementPitch = 0;
    double m_aperture = 0;
    double m_clockFactor = 0;
    int m_memoryAddressBits = 20, m_memoryWordBits = 32, m_memoryBanks = 2;
    int64_t m_coefficientMemoryBytes = 0;
    int m_flashAddressBits = 25, m_flashWordBits = 16, m_flashBanks = 2;
    int64_t m_flashBytes = 0;
    // Zero when the head keeps no sets in flash; m_flashSets is then zero too.
    int64_t m_flashStride = 0;
    int64_t m_flashBase = 0;
    int64_t m_imageLength = 0;
    int64_t m_bytesPerSet = 0;
    int m_zoneCount = 0;
    int m_flashSets = 0;
    double m_firstSos = 0;
    double m_lastSos = 0;
    // Survives configure, which reads the mode but does not reset it.
    uint8_t m_clockMode = 1;
    Group m_group = Group::LegacyA;
};

} // namespace lmr
