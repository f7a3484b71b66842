#pragma once
// Decodes heading, attitude and motion sensor outputs: NMEA heading
// sentences, proprietary comma sentences, key-letter outputs, TSS1 and the
// MTData2 binary message.

#include <cstdint>
#include <functional>
#include <string>

namespace zephalnav {

struct TCompassDataRec {
    double Heading = 0;
    double Roll = 0;
    double Pitch = 0;
    double Heave = 0;
    uint8_t Flags = 0;   // bit 0 heading, 1 roll, 2 pitch, 3 temperature, 4 magnetic field, 5 heave
    double MagX = 0, MagY = 0, MagZ = 0;
    double Temperature = 0;
    int32_t ErrorCode = 0;
};

class CompassProcessor {
public:
    using DepthHandler = std::function<void(double depth)>;

    void processText(const std::string& text, bool reset, double timeStamp);
    const TCompassDataRec& record() const { return m_rec; }
    // Receives the depth of the "POSII" sentence.
    void setDepthHandler(DepthHandler handler) { m_depth = std::move(handler); }

    // Exclusive-or of the characters after '$' except the last five, as two upper-case hex digits.
    static std::string checksum(const std::string& text);

private:
    void keyLetterDollar(const std::string& text);
    void keyLetterH(const std::string& text, bool withE, bool tenthsRule);
    void keyLetterP(const std::string& text);
    void tss1(const std::string& text);
    void commaSentence(const std::string& text, bool reset);
    void binary(const std::string& text);

    TCompassDataRec m_rec;
    DepthHandler m_depth;
};

// HDG heading with deviation or variation correction, wrapped into [0, 360).
// False when field 1 reads as the marker.
bool hdgHeading(const std::string& f1, const std::string& f2, const std::string& f3, const std::string& f4,
                const std::string& f5, double& heading);

} // namespace zephalnav
