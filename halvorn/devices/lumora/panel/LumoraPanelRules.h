#pragma once
// What the imaging sonar's settings panel computes from an edit before it
// calls the sonar model: aperture edges kept within the model's limits and
// 5 degrees apart, the speed-of-sound grid, the manual pulse length, the
// frame-rate and output-rate texts, the serial rate rule, the port kinds, the
// UTM zone text, the GPS antenna offsets and the fixed-position hemispheres.
// Pure functions of plain values; any thread.

#include <QString>

#include <cstdint>
#include <optional>

namespace gui::lumora_panel {

// --- Aperture (degrees; the model's start edge lies on the positive side) ---

struct BearingLimits {
    double maxBearing = 60.0;   // B1
    double minBearing = -60.0;  // B2
};

struct ApertureLimits {
    double startLimit = -55.0;  // A1: the start edge may not lie below it
    double endLimit = 55.0;     // A2: the end edge may not lie above it
};

struct SpinRange {
    double minimum = 0.0;
    double maximum = 0.0;
};

// The panel shows both edges negated; these are the ranges of its start and end boxes.
struct ApertureSpinRanges {
    SpinRange start;
    SpinRange end;
};

ApertureSpinRanges apertureSpinRanges(double start, double end, const BearingLimits& bearings,
                                      const ApertureLimits& limits);

// The model's start edge for a value typed in the start box (shown negated):
// at least 5 degrees above the end edge and within the limits.
double apertureStartFromBox(double boxValue, double end, const BearingLimits& bearings, const ApertureLimits& limits);
// The model's end edge for a value typed in the end box.
double apertureEndFromBox(double boxValue, double start, const BearingLimits& bearings, const ApertureLimits& limits);
// The whole width a symmetric aperture takes from one edge.
double symmetricApertureWidth(double edge);

// --- Speed of sound ---

// 1400 m/s plus a whole number of steps, half up. A step that is not above 0
// leaves the speed as it is.
double snapSpeedOfSound(double speed, double step);

// --- Transmit pulse ---

// Cycles for "Range (metres) x (index+1)"; 0 with the automatic length.
std::uint32_t manualTxPulseLength(int comboIndex, double rangeMetres, bool automatic);

// --- Frame rate and output texts ---

// The first run of digits of a "N fps" entry; 0 ("MAX (Unrestricted)") without one.
int maxFrameRateFromText(const QString& text);
// Whether a frame-rate entry is drawn gray: its rate is above what arrives.
bool frameRateEntryUnreachable(const QString& entryText, double framesPerSecond);
// "<" and the rate in 6 significant digits; empty when the rate is not above 0.
QString estimatedDataRateText(double megabitsPerSecond, bool compressionOn, int compressionThreshold);
// The PKRVTR rate of a "N Hz" entry. An entry without digits, or a rate of 0,
// gives none: the model divides by the rate.
std::optional<std::uint32_t> pkrvtrRateFromText(const QString& text);
// A baud-rate text read as a decimal integer, 0 when it does not parse.
std::uint32_t baudRateFromText(const QString& text);

// --- Serial link ---

constexpr std::uint32_t kRs232MaxBaud = 921600;
constexpr int kRs232MaxBaudItem = 4;

struct SerialRate {
    bool automatic = false;
    std::uint32_t rate = 0;
    bool moveToRs232Max = false;   // the rate combo goes to its 921600 entry
};
// selectedRate 0 means "Auto": the model's current rate is kept.
SerialRate applySerialRate(std::uint32_t selectedRate, int serialMode, std::uint32_t currentRate);

// 1: the sonar's own USB adapter; 2: any other serial port.
int connectionPortKind(const QString& portName);

// --- Addresses (first octet in the lowest byte) ---

QString dottedAddress(std::uint32_t address);
bool sameSubnet24(std::uint32_t a, std::uint32_t b);

// --- UTM zone text of the fixed position ---

struct UtmZoneText {
    int zone = 0;
    QChar band;
};
// "NN" digits 1-60 followed by one band letter C-X without I and O, any case.
std::optional<UtmZoneText> parseUtmZoneText(const QString& text);
// The zone number and the latitude band letter of a position ("31U").
QString utmZoneText(int zone, double latitude);
// Bands C to M lie south of the equator.
bool isSouthernBand(QChar band);

// --- GPS antenna offsets ---

constexpr double kMaxGpsOffsetMetres = 500.0;

struct GpsOffsetEdit {
    double metres = 0.0;
    bool clamped = false;   // the field then shows the clamped value
};
// A typed offset in the display unit; none unless the whole text is one
// number (signs and points only where a number has them).
std::optional<GpsOffsetEdit> gpsOffsetFromText(const QString& text, int unitSystem);
// An offset in metres as the field shows it in the display unit.
QString gpsOffsetText(double metres, int unitSystem);

// --- Fixed position hemispheres ---

// The stored coordinate for a typed magnitude and the hemisphere shown
// (index 1 = south or west). A typed minus sign means that hemisphere.
double signedCoordinate(double typed, int hemisphereIndex);
// The coordinate after a hemisphere choice: 0 positive, 1 negative, others unchanged.
double coordinateForHemisphere(double stored, int hemisphereIndex);

// --- Korrant tracker limits (millimetres) ---

// A display value (length or speed in the display unit) as stored: truncated millimetres.
std::int32_t millimetresFromDisplay(double value, int unitSystem, int quantityKind);
double displayFromMillimetres(std::int32_t millimetres, int unitSystem, int quantityKind);

} // namespace gui::lumora_panel
