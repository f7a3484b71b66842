/*
 * Checks how a PingScript, which describes one ping and the faults in its sending, becomes a
 * BuiltPing. buildPing keeps the undisturbed lines in p.lines and puts the datagrams to send, in
 * sending order, in p.datagrams, so drops, repeats and swaps show only in the second list.
 * expectedSamples tells what a receiver should hold after decoding a line, and tests compare it
 * with the decoded bytes. Scripts are plain values: a test edits its own copy and builds again
 * after a change.
 */
#include "sonarsim/PingScript.h"

#include <gtest/gtest.h>

using namespace sonarsim;

namespace {

// The common starting point has ten range lines sent one to one and eight beams, few enough to
// write the sending order out in full. Tests that need another geometry change the returned copy.
PingScript tenLines()
{
    PingScript s;
    s.deviceId = 0x0100;
    s.pingId = 12;
    s.beamCount = 8;
    s.firstLine = 0;
    s.endLine = 10;
    return s;
}

// The line indices of the line datagrams, in order; -1 for the head, -2 for the tail.
std::vector<int> shape(const BuiltPing& p)
{
    std::vector<int> out;
    for (const auto& d : p.datagrams) {
        // The ping and zoom types share the same marks, so a shape tells the order of the
        // datagrams but not their stream.
        if (d[0] == type::PingHead || d[0] == type::ZoomHead)
            out.push_back(-1);
        else if (d[0] == type::PingTail || d[0] == type::ZoomTail)
            out.push_back(-2);
        else
            out.push_back(decodePingLine(d)->index);
    }
    return out;
}

} // namespace

TEST(PingScriptBuild, WholePingIsHeadLinesTail)
{
    const BuiltPing p = buildPing(tenLines());
    EXPECT_EQ(shape(p), (std::vector<int> { -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -2 }));
    const auto head = decodePingHead(p.datagrams.front());
    ASSERT_TRUE(head);
    EXPECT_EQ(head->header.deviceId, 0x0100);
    EXPECT_EQ(head->pingId(), 12);
    EXPECT_EQ(head->beamCount, 8);
    EXPECT_EQ(head->rangeLineCount(), 10);
    EXPECT_TRUE(head->eightBit());
    for (uint16_t i = 0; i < 10; ++i) {
        const auto line = decodePingLine(p.lines[i]);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->pingId, 12);
        EXPECT_FALSE(line->resent);
        EXPECT_EQ(line->last(), i == 9);
        EXPECT_EQ(line->word14 & lineflag::Mask, lineflag::EightBit);
        EXPECT_EQ(line->sampleCountField(), 8u);
        const std::vector<uint16_t> samples = unpackSamples(line->data.data(), line->data.size(), true);
        EXPECT_EQ(samples, p.expectedSamples(i));
        EXPECT_EQ(samples[3], (3u * i + 15u) & 0xFF);   // the default gradient
    }
    EXPECT_EQ(decodePingTail(p.datagrams.back())->pingId, 12);
}

struct OrderCase {
    const char* name;
    std::function<void(PingScript&)> edit;
    std::vector<int> shape;
};

TEST(PingScriptBuild, LossesRepeatsAndReordering)
{
    const std::vector<OrderCase> cases {
        { "drop 4 and 5", [](PingScript& s) { s.dropLines({ 4, 5 }); }, { -1, 0, 1, 2, 3, 6, 7, 8, 9, -2 } },
        { "drop 2, 3, 7", [](PingScript& s) { s.dropLines({ 2, 3, 7 }); }, { -1, 0, 1, 4, 5, 6, 8, 9, -2 } },
        { "repeat 3 twice", [](PingScript& s) { s.repeatLine(3, 2); }, { -1, 0, 1, 2, 3, 3, 3, 4, 5, 6, 7, 8, 9, -2 } },
        { "swap 1 and 8", [](PingScript& s) { s.swapLines(1, 8); }, { -1, 0, 8, 2, 3, 4, 5, 6, 7, 1, 9, -2 } },
        { "reverse", [](PingScript& s) { s.reverseLines(); }, { -1, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, -2 } },
        { "lose 0 forever", [](PingScript& s) { s.loseForever({ 0 }); }, { -1, 1, 2, 3, 4, 5, 6, 7, 8, 9, -2 } },
        { "explicit order, line past the count",
          [](PingScript& s) { s.sendOrder = { 2, 2, 12 }; }, { -1, 2, 2, 12, -2 } },
        { "no head, no tail",
          [](PingScript& s) { s.sendHead = false; s.sendTail = false; s.dropLines({ 1, 2, 3, 4, 5, 6, 7, 8 }); },
          { 0, 9 } },
    };
    for (const auto& c : cases) {
        // A fresh script for each case keeps one edit from adding to the last.
        PingScript s = tenLines();
        c.edit(s);
        const BuiltPing p = buildPing(s);
        EXPECT_EQ(shape(p), c.shape) << c.name;
        // Every line datagram is the built line itself.
        for (const auto& d : p.datagrams) {
            const auto line = decodePingLine(d);
            if (line && line->index < p.lineCount()) {
                EXPECT_EQ(d, p.lines[line->index]) << c.name;
            }
        }
    }
    PingScript s = tenLines();
    // Repeating and swapping look the line up in the sending order, so they must come before a
    // drop of the same line; afterwards they throw.
    s.dropLines({ 3 });
    EXPECT_THROW(s.repeatLine(3), std::invalid_argument);
    EXPECT_THROW(s.swapLines(3, 4), std::invalid_argument);
}

TEST(PingScriptBuild, ResentLineSetsBitFifteenOnly)
{
    const BuiltPing p = buildPing(tenLines());
    const Bytes again = p.resentLine(7);
    Bytes expected = p.lines[7];
    // Byte 11 is the high byte of the index word, so 0x80 there is bit 15. The rest of the
    // datagram, sample data included, must stay as first sent.
    expected[11] |= 0x80;
    EXPECT_EQ(again, expected);
    EXPECT_TRUE(decodePingLine(again)->resent);
    EXPECT_THROW(p.resentLine(10), std::out_of_range);
}

TEST(PingScriptBuild, SixteenBitLinesCarryBigEndianSamples)
{
    PingScript s = tenLines();
    s.depth = SampleDepth::Bits16;
    s.beamCount = 4;
    const BuiltPing p = buildPing(s);
    // The depth is stated twice, in the head and in word 14 of the lines, and both must agree.
    EXPECT_FALSE(decodePingHead(p.headBytes)->eightBit());
    const auto line = decodePingLine(p.lines[2]);
    // Four beams of two bytes each make 8 data bytes.
    ASSERT_EQ(line->data.size(), 8u);
    // Gradient: line × 256 + beam.
    EXPECT_EQ(line->data, (Bytes { 0x02, 0x00, 0x02, 0x01, 0x02, 0x02, 0x02, 0x03 }));
    EXPECT_EQ(p.expectedSamples(2), (std::vector<uint16_t> { 0x200, 0x201, 0x202, 0x203 }));
    EXPECT_EQ(line->word14 & lineflag::EightBit, 0);
}

TEST(PingScriptBuild, RunLengthLinesDecodeToTheExpectedSamples)
{
    PingScript s = tenLines();
    s.beamCount = 600;
    s.runLength = true;
    s.samples = samplepattern::sparse();
    const BuiltPing p = buildPing(s);
    EXPECT_EQ(decodePingHead(p.headBytes)->compression, 1);
    std::size_t coded = 0;
    for (uint16_t i = 0; i < p.lineCount(); ++i) {
        const auto line = decodePingLine(p.lines[i]);
        coded += line->data.size();
        const auto decoded = runLengthDecode(line->data.data(), line->data.size(), 600);
        ASSERT_EQ(decoded.size(), 600u);
        EXPECT_EQ(std::vector<uint16_t>(decoded.begin(), decoded.end()), p.expectedSamples(i));
        // The count field gives the beams after decoding, 600, and not the coded length, which
        // varies from line to line.
        EXPECT_EQ(line->sampleCountField(), 600u);
    }
    EXPECT_LT(coded, 600u * 10u / 2u);   // the sparse pattern codes to well under half
}

TEST(PingScriptBuild, HandMadeLineDataReplacesTheSamples)
{
    PingScript s = tenLines();
    s.runLength = true;
    s.beamCount = 10;
    // The bytes given here are sent untouched, and the expected samples come from decoding them:
    // 5, then three zeros, one zero and 7. That is six samples for ten beams, so a short line is
    // expected as short and is not padded.
    s.lineData[4] = { 0x05, 0x00, 0x03, 0x01, 0x07 };
    const BuiltPing p = buildPing(s);
    EXPECT_EQ(decodePingLine(p.lines[4])->data, (Bytes { 0x05, 0x00, 0x03, 0x01, 0x07 }));
    EXPECT_EQ(p.expectedSamples(4), (std::vector<uint16_t> { 5, 0, 0, 0, 0, 7 }));
}

TEST(PingScriptBuild, RangeCompressionDividesTheTransmittedLines)
{
    PingScript s = tenLines();
    s.endLine = 100;
    s.rangeCompression = 0x02;
    EXPECT_EQ(s.transmittedLines(), 25);
    EXPECT_EQ(buildPing(s).lineCount(), 25);
    s.rangeCompression = 0x20;
    EXPECT_EQ(buildPing(s).lineCount(), 100);
    s.firstLine = 40;
    s.rangeCompression = 0x23;
    EXPECT_EQ(buildPing(s).lineCount(), 20);
}

TEST(PingScriptBuild, LargestGeometryAndRefusals)
{
    PingScript s = tenLines();
    s.endLine = 3;
    s.beamCount = kMaxBeams8Bit;
    // The beam limits of both depths fill the same line buffer, 16-bit data having two bytes for
    // each beam.
    EXPECT_EQ(buildPing(s).lines[0].size(), kMaxPingLineSize);
    s.depth = SampleDepth::Bits16;
    s.beamCount = kMaxBeams16Bit;
    EXPECT_EQ(buildPing(s).lines[0].size(), kMaxPingLineSize);
    s.beamCount = kMaxBeams16Bit + 1;
    EXPECT_THROW(buildPing(s), std::invalid_argument);
    s.depth = SampleDepth::Bits8;
    s.beamCount = kMaxBeams8Bit + 1;
    EXPECT_THROW(buildPing(s), std::invalid_argument);
    s.beamCount = 0;
    EXPECT_THROW(buildPing(s), std::invalid_argument);
    // The script is brought back to a valid state before each remaining refusal, so that only one
    // rule is broken at a time: here run-length coding of 16-bit data, then ping id 255, which
    // lies past the last id, 254.
    s.beamCount = 8;
    s.depth = SampleDepth::Bits16;
    s.runLength = true;
    EXPECT_THROW(buildPing(s), std::invalid_argument);
    s.runLength = false;
    s.pingId = 255;
    EXPECT_THROW(buildPing(s), std::invalid_argument);

    // Many lines: 16-bit line counts wrap like the host's end − first.
    PingScript many = tenLines();
    many.beamCount = 4;
    many.firstLine = 65000;
    many.endLine = 200;
    // 200 − 65000 is −64800, which in 16 bits is 736 lines.
    EXPECT_EQ(buildPing(many).lineCount(), static_cast<uint16_t>(200 - 65000));
}

TEST(PingScriptBuild, ZoomStreamUsesItsOwnTypes)
{
    PingScript s = tenLines();
    s.stream = PingStream::Zoom;
    s.centreRange64 = 320;
    const BuiltPing p = buildPing(s);
    EXPECT_EQ(p.datagrams.front()[0], type::ZoomHead);
    EXPECT_EQ(p.datagrams[1][0], type::ZoomLine);
    EXPECT_EQ(p.datagrams.back()[0], type::ZoomTail);
    // The head of a zoom ping is a ZoomHead, with the ping head's fields nested in z->head.
    const auto z = decodeZoomHead(p.headBytes);
    ASSERT_TRUE(z);
    EXPECT_EQ(z->centreRange64, 320);
    EXPECT_EQ(z->head.beamCount, 8);
}

TEST(PingScriptBuild, SplitSectorHalvesJoinToTheWholeFan)
{
    PingScript whole = tenLines();
    whole.pingId = 254;
    whole.beamCount = 16;
    whole.dropLines({ 3 });
    const auto halves = splitSectorPings(whole);
    ASSERT_EQ(halves.size(), 2u);
    const BuiltPing left = buildPing(halves[0]);
    const BuiltPing right = buildPing(halves[1]);
    const BuiltPing all = buildPing(whole);
    EXPECT_EQ(decodePingHead(left.headBytes)->row(), 1);
    EXPECT_EQ(decodePingHead(right.headBytes)->row(), 3);
    EXPECT_EQ(left.pingId, 254);
    EXPECT_EQ(right.pingId, 0);   // ids wrap from 254 to 0
    EXPECT_EQ(decodePingTail(right.tailBytes)->pingId, 0);
    EXPECT_EQ(shape(left), (std::vector<int> { -1, 0, 1, 2, 4, 5, 6, 7, 8, 9, -2 }));
    EXPECT_EQ(shape(right), shape(left));
    for (uint16_t i = 0; i < 10; ++i) {
        // Each half has 8 of the 16 beams, and the right half's pattern must start at beam 8 of
        // the whole fan. Had it started at 0 again, the joined line would repeat its first half.
        auto joined = left.expectedSamples(i);
        const auto r = right.expectedSamples(i);
        joined.insert(joined.end(), r.begin(), r.end());
        EXPECT_EQ(joined, all.expectedSamples(i));
    }
}

TEST(PingScriptBuild, PingsByAReceivedConfiguration)
{
    PingConfig c;
    c.startRange = 10;
    c.endRange = 410;
    // Only the low byte's level is taken over: level 2 is factor 4, so 410 − 10 = 400 range lines
    // become 100.
    c.rangeCompressionWord = 0x0102;   // level 2, chirp bit
    c.extModeWord = 0;                 // 16-bit data
    c.runLengthThreshold = 3;
    PingScript base = tenLines();
    base.beamCount = 2000;
    base.dropLines({ 1 });
    const PingScript s = applyPingConfig(base, c);
    EXPECT_EQ(s.firstLine, 10);
    EXPECT_EQ(s.endLine, 410);
    EXPECT_EQ(s.rangeCompression, 2);
    EXPECT_EQ(s.transmittedLines(), 100);
    EXPECT_EQ(s.depth, SampleDepth::Bits16);
    EXPECT_FALSE(s.runLength);   // 16-bit lines are not run-length coded
    // 2000 beams fit an 8-bit line but not a 16-bit one, so the count is cut to the limit;
    // otherwise buildPing would refuse the script.
    EXPECT_EQ(s.beamCount, kMaxBeams16Bit);
    EXPECT_TRUE(s.sendOrder.empty());

    // Bit 2 of this word selects 8-bit data. With the threshold still at 3, run-length coding now
    // takes effect, and the base script's 2000 beams are intact because applyPingConfig returns a
    // new script.
    c.extModeWord = 4;
    const PingScript eight = applyPingConfig(base, c);
    EXPECT_EQ(eight.depth, SampleDepth::Bits8);
    EXPECT_TRUE(eight.runLength);
    EXPECT_EQ(eight.beamCount, 2000);
    const BuiltPing p = buildPing(eight);
    EXPECT_EQ(p.lineCount(), 100);
    EXPECT_EQ(decodePingHead(p.headBytes)->compression, 1);
}

TEST(PingScriptBuild, CheckerboardCellsAlternateAcrossBeamsAndLines)
{
    PingScript s;
    s.beamCount = 40;
    s.endLine = 30;
    s.samples = samplepattern::checks(10, 10);
    const BuiltPing ping = buildPing(s);
    for (uint16_t line = 0; line < 30; ++line)
        for (uint16_t beam = 0; beam < 40; ++beam) {
            const bool bright = (beam / 10 + line / 10) % 2 == 0;
            EXPECT_EQ(ping.expectedSamples(line)[beam], bright ? 240 : 16) << line << " " << beam;
            EXPECT_EQ(samplepattern::checksCellIsBright(line, beam, 10, 10), bright);
        }
    // Custom levels and cells of one.
    const auto fine = samplepattern::checks(1, 1, 200, 50);
    EXPECT_EQ(fine(0, 0), 200);
    EXPECT_EQ(fine(0, 1), 50);
    EXPECT_EQ(fine(1, 1), 200);
}
