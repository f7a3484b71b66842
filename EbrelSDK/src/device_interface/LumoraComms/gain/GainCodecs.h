#pragma once
// Codecs between a gain stage's own units and the integer codes of the
// sonar's gain tables, one per stage of the current heads.

#include <cstdint>

namespace lmr {

// Bit widths and constants of one stage's table entries.
struct GainCodecFields {
    int valueBits;      // a: bits of a table entry's value
    int countBits;      // b: bits of a table entry's count
    double k1;
    double k2;
    int fractionBits;   // f
    int codeBits;       // n

    // Largest value an entry can hold: 2^(a - f) - 1.
    uint32_t valueLimit() const { return (uint32_t{1} << (valueBits - fractionBits)) - 1; }
    // Largest accumulated code: 2^n - 1.
    uint32_t codeLimit() const { return (uint32_t{1} << codeBits) - 1; }
    // Largest code Encode gives: 2^(n - f) - 1.
    double encodeCap() const { return static_cast<double>((uint32_t{1} << (codeBits - fractionBits)) - 1); }
};

class IGainCodec {
public:
    virtual ~IGainCodec() = default;
    // Stage value -> code (not truncated; the caller truncates).
    virtual double Encode(double value) const = 0;
    // Code -> stage value.
    virtual double Decode(double code) const = 0;

    const GainCodecFields& fields() const { return m_fields; }

protected:
    explicit IGainCodec(const GainCodecFields& fields) : m_fields(fields) {}

private:
    GainCodecFields m_fields;
};

// Digital gain, dB; 1024 is unity.
class FirmwareGainCodec final : public IGainCodec {
public:
    FirmwareGainCodec() : IGainCodec({26, 6, 0.0, 0.0, 1, 24}) {}
    double Encode(double value) const override;
    double Decode(double code) const override;
};

// Time-varied analog gain, linear factor 1 .. 1 + k1 * k2.
class TgcGainCodec final : public IGainCodec {
public:
    TgcGainCodec() : IGainCodec({12, 6, 33.33, 2.048, 0, 12}) {}
    double Encode(double value) const override;
    double Decode(double code) const override;
};

// Variable-gain amplifier, dB.
class VmagGainCodec final : public IGainCodec {
public:
    VmagGainCodec() : IGainCodec({12, 6, 1.5, 2.048, 0, 12}) {}
    double Encode(double value) const override;
    double Decode(double code) const override;
};

} // namespace lmr
