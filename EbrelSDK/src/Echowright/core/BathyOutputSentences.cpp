/*
 * Formats one bathymetric reading as the bytes for one data output, in two steps. sentenceLineOf()
 * picks the tag and the ordered fields from the format, then bathyOutputLine() writes them as the
 * mode asks. The writers see only a value, its decimals and its valid flag, so a new format needs
 * just a new case in the first step. Hex is made from the bytes of binaryOf(), which keeps the two
 * layouts the same.
 */
#include "core/BathyOutputSentences.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace echowright {

namespace {

// An invalid field still takes its place in the line, so the position of the others does not
// shift. `decimals` matters to the text modes alone; binary carries the full double.
struct SentenceField {
    double value;
    int decimals;
    bool valid;
};

// The tag must have at least three characters, since binaryOf() copies exactly three.
struct Line {
    const char* tag;
    std::vector<SentenceField> fields;
};

std::optional<Line> sentenceLineOf(uint32_t format, const VQF::DuskfinBathyRec& r, double absoluteMbar)
{
    const SentenceField depth {r.depthM, 3, r.depthValid != 0};
    const SentenceField altitude {r.altitudeM, 3, r.altitudeValid != 0};
    const SentenceField temperature {r.temperatureC, 3, true};
    const SentenceField conductivity {r.conductivityMsCm, 3, r.conductivityValid != 0};
    const SentenceField salinity {r.salinityPpt, 3, r.salinityValid != 0};
    const SentenceField density {r.densityGcm3, 5, r.densityValid != 0};
    const SentenceField sos {r.localSosMs, 2, r.sosValid != 0};
    // The mean shares the valid flag of the local sound velocity.
    const SentenceField meanSos {r.meanSosMs, 2, r.sosValid != 0};
    // Milliseconds become seconds with three decimals: 45296789 is written as 45296.789.
    const SentenceField time {r.timeOfDayMs / 1000.0, 3, true};
    const SentenceField pressure {absoluteMbar, 2, true};
    switch (format) {
    case OutputCorvaleProc: return Line {"CVP", {depth, altitude, temperature, conductivity, salinity, density, sos}};
    case OutputCorvaleRaw: return Line {"CVR", {pressure, temperature, conductivity}};
    case OutputDuskfinShort: return Line {"DFS", {depth, altitude}};
    case OutputDuskfinLong:
        return Line {"DFL", {depth, altitude, temperature, conductivity, salinity, density, sos, meanSos, time}};
    case OutputUk90Std: return Line {"UKS", {depth}};
    case OutputUk90Alt: return Line {"UKA", {depth, altitude}};
    case OutputMb1000Hb200: return Line {"MBH", {depth, sos}};
    case OutputAlt1: return Line {"AL1", {altitude}};
    case OutputAlt2: return Line {"AL2", {altitude, depth}};
    default: return std::nullopt;
    }
}

void appendText(std::vector<uint8_t>& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }

// An empty result stands for a value that is not finite, and the caller then writes it like a
// missing one.
std::string number(const SentenceField& f)
{
    if (!std::isfinite(f.value))
        return {};
    char text[64];
    std::snprintf(text, sizeof(text), "%.*f", f.decimals, f.value);
    return text;
}

// The length is 4 + 8 * fields: two fields give 20 bytes, or 40 digits in hex before the line end.
std::vector<uint8_t> binaryOf(const Line& line)
{
    std::vector<uint8_t> out(line.tag, line.tag + 3);
    out.push_back(static_cast<uint8_t>(line.fields.size()));
    for (const SentenceField& f : line.fields) {
        const double value = f.valid ? f.value : std::numeric_limits<double>::quiet_NaN();
        uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        // Shifting the bits out from the low end gives little-endian order whatever the byte order
        // of the host.
        for (int i = 0; i < 8; ++i)
            out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    }
    return out;
}

} // namespace

std::optional<std::vector<uint8_t>> bathyOutputLine(uint32_t format, uint32_t mode, const VQF::DuskfinBathyRec& reading,
                                                    double absolutePressureMbar)
{
    const auto line = sentenceLineOf(format, reading, absolutePressureMbar);
    if (!line)
        return std::nullopt;
    std::vector<uint8_t> out;
    switch (mode) {
    case OutputAscii:
    case OutputCsv: {
        const bool csv = mode == OutputCsv;
        // With depth 12.5 and no altitude, the short format gives "$DFS 12.500 -" in ASCII and
        // "DFS,12.500," in CSV.
        appendText(out, csv ? line->tag : std::string("$") + line->tag);
        for (const SentenceField& f : line->fields) {
            out.push_back(csv ? ',' : ' ');
            const std::string text = f.valid ? number(f) : std::string();
            appendText(out, text.empty() && !csv ? "-" : text);
        }
        break;
    }
    case OutputBinary:
        // Returns here to stay clear of the CR LF that the text modes get at the end.
        return binaryOf(*line);
    case OutputHex: {
        static const char digits[] = "0123456789ABCDEF";
        for (const uint8_t b : binaryOf(*line)) {
            out.push_back(static_cast<uint8_t>(digits[b >> 4]));
            out.push_back(static_cast<uint8_t>(digits[b & 0x0F]));
        }
        break;
    }
    default:
        return std::nullopt;
    }
    appendText(out, "\r\n");
    return out;
}

} // namespace echowright
