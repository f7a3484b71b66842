#pragma once
// Scripted pings: what a simulated sonar sends for one ping (geometry,
// samples, which lines are lost, repeated or reordered) and the exact
// datagrams that script gives, built without sending them. SonarSimulator
// sends built pings and answers the host's retry requests from them.

#include "sonarsim/H264Messages.h"
#include "sonarsim/PingConfigMessage.h"
#include "sonarsim/PingMessages.h"

#include <functional>
#include <map>
#include <set>

namespace sonarsim {

enum class PingStream { Ping, Zoom };   // 'A' 'B' 'C' or 0xD5 0xD6 0xD7
enum class SampleDepth { Bits8, Bits16 };

// The sample of beam `beam` in transmitted line `line`; 8-bit pings use the low byte.
using SampleFunction = std::function<uint16_t(uint16_t line, uint16_t beam)>;

namespace samplepattern {
// (3 × line + 5 × beam) for 8-bit (mod 256), line × 256 + beam for 16-bit (mod 65536).
SampleFunction gradient(SampleDepth depth = SampleDepth::Bits8);
SampleFunction constant(uint16_t value);
// Mostly zero with short bright patches, so run-length coding has runs to code.
SampleFunction sparse();
// Repeatable pseudo-random values of the depth, from a seed.
SampleFunction noise(uint32_t seed, SampleDepth depth = SampleDepth::Bits8);
// A checkerboard over the fan: cells of `beamsPerCell` beams by
// `linesPerCell` transmitted lines, `bright` where the cell's column plus row
// is even, `dark` where it is odd (the cell at beam 0, line 0 is bright).
// Drawn, it shows as sectors of bearing crossed by bands of range.
SampleFunction checks(uint16_t beamsPerCell, uint16_t linesPerCell, uint16_t bright = 240, uint16_t dark = 16);
bool checksCellIsBright(uint16_t line, uint16_t beam, uint16_t beamsPerCell, uint16_t linesPerCell);
} // namespace samplepattern

struct PingScript {
    uint16_t deviceId = 0;        // 0: the sending sonar's id
    uint8_t linkVersion = 2;
    uint8_t pingId = 0;           // 0..254
    PingStream stream = PingStream::Ping;

    // Geometry: range lines first..end (end − first in 16 bits); the sonar
    // transmits (end − first) ÷ the factor of `rangeCompression` lines of
    // `beamCount` samples each (at most kMaxBeams8Bit / kMaxBeams16Bit).
    uint16_t beamCount = 256;
    uint16_t firstLine = 0;
    uint16_t endLine = 512;
    uint8_t rangeCompression = 0;   // head byte 45
    SampleDepth depth = SampleDepth::Bits8;
    bool runLength = false;         // head byte 44; 8-bit pings only
    uint8_t row = 0;                // ping word bits 9-10
    bool transducerBit = true;      // ping word bit 8
    uint16_t otherPingWordBits = 0; // toggles (bits 13, 14) and carried bits
    uint16_t extraLineFlags = 0;    // head word 10 bits other than the 8-bit flag
    // Head word 42: the speed of sound the sonar pinged with, in tenths of m/s
    // (bits 0-14; a sonar always reports one).
    uint16_t speedOfSoundTenths = 15000;
    std::function<void(PingHead&)> editHead;   // last say over the head's fields
    uint16_t tailWord10 = 0;

    // Zoom stream only: the window the 0xD5 head carries.
    uint32_t zoomWord24 = 0;
    int16_t centreRange64 = 0;
    int16_t centreAngle64 = 0;
    uint16_t zoomFactor1638 = 2457;   // 1.5

    SampleFunction samples;         // empty: samplepattern::gradient(depth)

    // First pass: the transmitted line indices in the order they are sent;
    // absent lines are lost, repeated ones arrive twice. Empty: every line
    // once, ascending. Indices past the line count are sent as they are.
    std::vector<uint16_t> sendOrder;
    // Lines that are lost and never resent, whatever the host asks.
    std::set<uint16_t> neverArrive;
    // Raw data bytes that replace a line's coded samples (malformed or
    // hand-made run-length data).
    std::map<uint16_t, Bytes> lineData;
    bool sendHead = true;
    bool sendTail = true;

    uint16_t transmittedLines() const;   // (end − first) ÷ range compression factor
    // Order editing; each starts from the full ascending order when sendOrder is empty.
    PingScript& dropLines(const std::vector<uint16_t>& lines);   // lost in the first pass
    PingScript& loseForever(const std::vector<uint16_t>& lines); // lost and never resent
    PingScript& repeatLine(uint16_t line, unsigned extraCopies = 1);   // copies right after it
    PingScript& swapLines(uint16_t a, uint16_t b);
    PingScript& reverseLines();
};

struct BuiltPing {
    PingStream stream = PingStream::Ping;
    uint16_t deviceId = 0;
    uint8_t pingId = 0;
    PingHead head;                  // for the zoom stream: the head inside the 0xD5 message
    Bytes headBytes;                // 48-byte 'A' or 56-byte 0xD5
    std::vector<Bytes> lines;       // by transmitted index, as first sent (bit 15 clear)
    Bytes tailBytes;
    std::vector<Bytes> datagrams;   // the first pass, in sending order
    std::set<uint16_t> neverArrive;

    uint16_t lineCount() const { return static_cast<uint16_t>(lines.size()); }
    // Line `index` as sent again on request (bit 15 of word 10 set).
    Bytes resentLine(uint16_t index) const;
    // The samples a host decodes from line `index` (run-length coding applied).
    std::vector<uint16_t> expectedSamples(uint16_t index) const;

    std::vector<std::vector<uint16_t>> expected;   // per line, what expectedSamples returns
};

// Throws std::invalid_argument for a geometry the messages cannot carry
// (no beams, too many beams for the depth, run-length coding of 16-bit samples).
BuiltPing buildPing(const PingScript& script);

// A whole fan sent as a split sector: the left half (row 1, beams
// 0 .. n/2 − 1) with the script's ping id and the right half (row 3, beams
// n/2 .. n − 1) with the next id, each a ping of its own with its own tail.
// The halves keep the script's line losses and order.
std::vector<PingScript> splitSectorPings(const PingScript& wholeFan);

// The script the sonar pings by after receiving `config`: range lines from
// start/end range, range compression code from the compression level, line
// flags from the low six bits of the ext mode word (bit 2 = 8-bit samples),
// run-length coding while the run-length threshold is nonzero.
PingScript applyPingConfig(PingScript script, const PingConfig& config);

// --- H.264-coded pings ---

struct H264PingScript {
    uint16_t deviceId = 0;          // 0: the sending sonar's id
    uint8_t linkVersion = 2;
    uint32_t frameNumber = 0;       // low byte = ping id
    int width = 128;                // bytes per image row (even)
    int height = 64;                // image rows = transmitted lines (even)
    SampleFunction samples;         // (row, column) → low byte; empty: samplepattern::gradient()
    uint16_t frameFlags = 1;
    uint16_t word16 = 1;            // bits 0-3 range compression factor
    uint16_t word18 = 0;
    uint32_t word20 = 0;
    uint32_t word24 = 0;
    std::size_t maxFragmentData = 1400;
    // Fragment indices in sending order; empty: all, ascending.
    std::vector<uint16_t> sendOrder;
    H264ImageEncoder::Options encoder;
};

struct BuiltH264Ping {
    uint32_t frameNumber = 0;
    std::vector<uint8_t> image;     // height rows of width bytes, as encoded
    Bytes accessUnit;               // the coded frame
    std::vector<Bytes> fragments;   // by fragment index
    std::vector<Bytes> datagrams;   // in sending order
};

// Reuses `encoder` across pings of the same size.
BuiltH264Ping buildH264Ping(const H264PingScript& script, H264ImageEncoder& encoder);
BuiltH264Ping buildH264Ping(const H264PingScript& script);

} // namespace sonarsim
