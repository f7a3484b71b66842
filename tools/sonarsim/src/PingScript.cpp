/*
 * Builds the datagrams of a simulated ping from a script that gives its geometry, samples and
 * intended irregularities. The editing methods change the script's send order and can be chained;
 * buildPing then encodes head, lines and tail, records the samples a receiver should get, and
 * lists the datagrams in sending order. An empty send order stands for all lines in sequence, so
 * each edit first writes that sequence out. Two further functions derive new scripts, one by
 * splitting a sector in halves and one by applying a host's configuration.
 */
#include "sonarsim/PingScript.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace sonarsim {

namespace samplepattern {

SampleFunction gradient(SampleDepth depth)
{
    if (depth == SampleDepth::Bits16)
        return [](uint16_t line, uint16_t beam) { return static_cast<uint16_t>(line * 256u + beam); };
    return [](uint16_t line, uint16_t beam) { return static_cast<uint16_t>((3u * line + 5u * beam) & 0xFF); };
}

SampleFunction constant(uint16_t value)
{
    return [value](uint16_t, uint16_t) { return value; };
}

SampleFunction sparse()
{
    return [](uint16_t line, uint16_t beam) -> uint16_t {
        const unsigned cell = (beam / 8u + line / 4u) % 11u;
        if (cell != 0)
            return 0;
        return static_cast<uint16_t>(40 + (line + beam) % 200);
    };
}

SampleFunction noise(uint32_t seed, SampleDepth depth)
{
    const uint16_t mask = depth == SampleDepth::Bits8 ? 0xFF : 0xFFFF;
    return [seed, mask](uint16_t line, uint16_t beam) {
        // The value is a hash of seed, line and beam with no generator state, so a cell has the
        // same value in whatever order the cells are asked for.
        uint32_t x = seed ^ (static_cast<uint32_t>(line) << 16 | beam);
        x ^= x >> 16;
        x *= 0x7FEB352Du;
        x ^= x >> 15;
        x *= 0x846CA68Bu;
        x ^= x >> 16;
        return static_cast<uint16_t>(x & mask);
    };
}

bool checksCellIsBright(uint16_t line, uint16_t beam, uint16_t beamsPerCell, uint16_t linesPerCell)
{
    const unsigned column = beam / std::max<unsigned>(beamsPerCell, 1u);
    const unsigned row = line / std::max<unsigned>(linesPerCell, 1u);
    return (column + row) % 2 == 0;
}

SampleFunction checks(uint16_t beamsPerCell, uint16_t linesPerCell, uint16_t bright, uint16_t dark)
{
    return [=](uint16_t line, uint16_t beam) {
        return checksCellIsBright(line, beam, beamsPerCell, linesPerCell) ? bright : dark;
    };
}

} // namespace samplepattern

uint16_t PingScript::transmittedLines() const
{
    return static_cast<uint16_t>(static_cast<uint16_t>(endLine - firstLine) / rangeCompressionFactor(rangeCompression));
}

namespace {
void materialise(PingScript& s)
{
    // An order that was already edited is kept, so edits add up. Once written out, the order no
    // longer follows changes to the line range, so set the geometry first.
    if (!s.sendOrder.empty())
        return;
    s.sendOrder.resize(s.transmittedLines());
    std::iota(s.sendOrder.begin(), s.sendOrder.end(), uint16_t { 0 });
}
} // namespace

PingScript& PingScript::dropLines(const std::vector<uint16_t>& lines)
{
    materialise(*this);
    // Removes every copy of the line, including those added by repeatLine. A line that is not in
    // the order is ignored.
    for (uint16_t l : lines)
        sendOrder.erase(std::remove(sendOrder.begin(), sendOrder.end(), l), sendOrder.end());
    return *this;
}

PingScript& PingScript::loseForever(const std::vector<uint16_t>& lines)
{
    dropLines(lines);
    // dropLines only keeps a line out of the first sending. The set also makes PingMemory leave it
    // out of retry answers.
    neverArrive.insert(lines.begin(), lines.end());
    return *this;
}

PingScript& PingScript::repeatLine(uint16_t line, unsigned extraCopies)
{
    materialise(*this);
    auto it = std::find(sendOrder.begin(), sendOrder.end(), line);
    if (it == sendOrder.end())
        throw std::invalid_argument("line " + std::to_string(line) + " is not sent, so it cannot be repeated");
    sendOrder.insert(it + 1, extraCopies, line);
    return *this;
}

PingScript& PingScript::swapLines(uint16_t a, uint16_t b)
{
    materialise(*this);
    auto ia = std::find(sendOrder.begin(), sendOrder.end(), a);
    auto ib = std::find(sendOrder.begin(), sendOrder.end(), b);
    if (ia == sendOrder.end() || ib == sendOrder.end())
        throw std::invalid_argument("only lines that are sent can be swapped");
    // Only the first occurrence of each line is exchanged; repeated copies stay where they are.
    std::iter_swap(ia, ib);
    return *this;
}

PingScript& PingScript::reverseLines()
{
    materialise(*this);
    std::reverse(sendOrder.begin(), sendOrder.end());
    return *this;
}

Bytes BuiltPing::resentLine(uint16_t index) const
{
    // Works on a copy, so the stored line keeps its first-sent form. An index without a built line
    // makes at() throw std::out_of_range.
    Bytes b = lines.at(index);
    b[11] = static_cast<uint8_t>(b[11] | 0x80);
    return b;
}

std::vector<uint16_t> BuiltPing::expectedSamples(uint16_t index) const
{
    return expected.at(index);
}

BuiltPing buildPing(const PingScript& s)
{
    const bool eightBit = s.depth == SampleDepth::Bits8;
    if (s.beamCount == 0)
        throw std::invalid_argument("a ping needs at least one beam");
    // The limit depends on the depth because a 16-bit sample takes two bytes of the line.
    if (s.beamCount > (eightBit ? kMaxBeams8Bit : kMaxBeams16Bit))
        throw std::invalid_argument("too many beams for a ping line: " + std::to_string(s.beamCount));
    if (s.runLength && !eightBit)
        throw std::invalid_argument("only 8-bit lines are run-length coded");
    if (s.pingId >= kPingIdModulus)
        throw std::invalid_argument("ping ids run from 0 to 254");
    const bool zoom = s.stream == PingStream::Zoom;
    const SampleFunction samples = s.samples ? s.samples : samplepattern::gradient(s.depth);

    BuiltPing p;
    p.stream = s.stream;
    p.deviceId = s.deviceId;
    p.pingId = s.pingId;
    p.neverArrive = s.neverArrive;

    CommonHeader header { 0, s.linkVersion, s.deviceId, 0, node::Host, node::Node2 };
    PingHead& h = p.head;
    h.header = header;
    h.header.type = zoom ? type::ZoomHead : type::PingHead;
    h.pingWord = pingword::make(s.pingId, s.transducerBit, s.row, s.otherPingWordBits);
    // The 8-bit flag comes from the depth alone; the same bit in extraLineFlags is masked out and
    // has no effect.
    h.lineFlags = static_cast<uint16_t>((s.extraLineFlags & ~lineflag::EightBit) | (eightBit ? lineflag::EightBit : 0));
    h.firstLine = s.firstLine;
    h.endLine = s.endLine;
    h.beamCount = s.beamCount;
    h.compression = s.runLength ? 1 : 0;
    h.rangeCompression = s.rangeCompression;
    // The speed is split low byte first into 15 bits: 15000 is 0x3A98, so byte 10 holds 0x98 and
    // byte 11 holds 0x3A.
    h.bytes32[10] = static_cast<uint8_t>(s.speedOfSoundTenths & 0xFF);
    h.bytes32[11] = static_cast<uint8_t>((s.speedOfSoundTenths >> 8) & 0x7F);
    // The edit runs after all fields are filled and before the head is encoded, so it has the last
    // word and also reaches the copy inside a zoom head.
    if (s.editHead)
        s.editHead(h);
    if (zoom) {
        ZoomHead z;
        z.head = h;
        z.word24 = s.zoomWord24;
        z.centreRange64 = s.centreRange64;
        z.centreAngle64 = s.centreAngle64;
        z.zoomFactor1638 = s.zoomFactor1638;
        p.headBytes = encode(z);
    } else {
        p.headBytes = encode(h);
    }

    // The lines follow the head as edited, so a test may give a head that disagrees with them.
    const uint16_t count = s.transmittedLines();
    // Coding follows the edited head, while the line count and the sample width come from the
    // script.
    const bool codedRuns = h.compression != 0 && (h.lineFlags & lineflag::EightBit);
    p.lines.reserve(count);
    p.expected.reserve(count);
    std::vector<uint16_t> values(s.beamCount);
    std::vector<uint8_t> bytes(s.beamCount);
    for (uint16_t i = 0; i < count; ++i) {
        for (uint16_t b = 0; b < s.beamCount; ++b) {
            const uint16_t v = samples(i, b);
            // Values are cut to 8 bits here, so packSamples does not throw and the expected
            // samples equal what is sent.
            values[b] = eightBit ? static_cast<uint16_t>(v & 0xFF) : v;
            bytes[b] = static_cast<uint8_t>(values[b]);
        }
        PingLine line;
        line.header = header;
        line.pingId = s.pingId;
        line.index = i;
        line.word14 = lineword::make14(h.lineFlags, i + 1 == count, s.beamCount);
        // Data given for a line replaces the generated samples and is sent as it stands. The
        // expected samples are then whatever decoding that data yields.
        if (auto raw = s.lineData.find(i); raw != s.lineData.end()) {
            line.data = raw->second;
            if (codedRuns) {
                const auto decoded = runLengthDecode(line.data.data(), line.data.size(), s.beamCount);
                p.expected.emplace_back(decoded.begin(), decoded.end());
            } else {
                p.expected.push_back(unpackSamples(line.data.data(), line.data.size(), eightBit));
            }
        } else if (codedRuns) {
            line.data = runLengthEncode(bytes);
            // The expectation is taken from the decoded form rather than from bytes, so it
            // includes whatever the coding changes.
            const auto decoded = runLengthRoundTrip(bytes);
            p.expected.emplace_back(decoded.begin(), decoded.end());
        } else {
            line.data = packSamples(values, eightBit);
            p.expected.push_back(values);
        }
        p.lines.push_back(encode(line, zoom));
    }

    PingTail t;
    t.header = header;
    t.pingId = s.pingId;
    t.word10 = s.tailWord10;
    p.tailBytes = encode(t, zoom);

    if (s.sendHead)
        p.datagrams.push_back(p.headBytes);
    if (s.sendOrder.empty()) {
        for (uint16_t i = 0; i < count; ++i)
            if (!s.neverArrive.count(i))
                p.datagrams.push_back(p.lines[i]);
    } else {
        // Entries may repeat or be out of order, and each one becomes a datagram. neverArrive is
        // tested here as well, because the order can be set without loseForever.
        for (uint16_t i : s.sendOrder) {
            if (s.neverArrive.count(i))
                continue;
            if (i < count) {
                p.datagrams.push_back(p.lines[i]);
            } else {
                // A line past the head's count: the same layout with its index.
                PingLine extra;
                extra.header = header;
                extra.pingId = s.pingId;
                extra.index = i;
                extra.word14 = lineword::make14(h.lineFlags, false, s.beamCount);
                extra.data = Bytes(eightBit ? s.beamCount : 2u * s.beamCount, 0);
                p.datagrams.push_back(encode(extra, zoom));
            }
        }
    }
    if (s.sendTail)
        p.datagrams.push_back(p.tailBytes);
    return p;
}

std::vector<PingScript> splitSectorPings(const PingScript& whole)
{
    if (whole.beamCount < 2)
        throw std::invalid_argument("a split sector needs at least two beams");
    // With an odd count the right half gets the extra beam: 5 beams split into 2 and 3.
    const uint16_t half = whole.beamCount / 2;
    // The default pattern is settled here for the whole sector, so that both halves cut from the
    // same picture.
    const SampleFunction samples = whole.samples ? whole.samples : samplepattern::gradient(whole.depth);
    PingScript left = whole;
    left.beamCount = half;
    left.row = 1;
    left.samples = samples;
    PingScript right = whole;
    right.beamCount = static_cast<uint16_t>(whole.beamCount - half);
    right.row = 3;
    right.pingId = nextPingId(whole.pingId);
    // Beam 0 of the right half is beam number half of the whole, hence the offset. The function is
    // captured by value and outlives this call.
    right.samples = [samples, half](uint16_t line, uint16_t beam) {
        return samples(line, static_cast<uint16_t>(beam + half));
    };
    return { left, right };
}

PingScript applyPingConfig(PingScript s, const PingConfig& c)
{
    s.firstLine = c.startRange;
    s.endLine = c.endRange;
    const uint8_t level = c.compressionLevel();
    // Levels 0 to 4 are codes that rangeCompressionFactor reads as factors 1 to 16; a higher level
    // turns range compression off.
    s.rangeCompression = level <= 4 ? level : 0;
    const uint16_t flags = c.extModeWord & lineflag::Mask;
    s.depth = (flags & lineflag::EightBit) ? SampleDepth::Bits8 : SampleDepth::Bits16;
    s.extraLineFlags = static_cast<uint16_t>(flags & ~lineflag::EightBit);
    // A 16-bit ping ignores the threshold, since buildPing throws on run-length coding at that
    // depth.
    s.runLength = c.runLengthThreshold != 0 && s.depth == SampleDepth::Bits8;
    // The beams are cut to the 16-bit limit so that a configuration that switches depth does not
    // make buildPing throw.
    if (s.depth == SampleDepth::Bits16 && s.beamCount > kMaxBeams16Bit)
        s.beamCount = kMaxBeams16Bit;
    // The script's order edits belong to its own geometry.
    s.sendOrder.clear();
    // neverArrive and lineData are kept, so those line numbers now apply to the new geometry.
    return s;
}

} // namespace sonarsim
