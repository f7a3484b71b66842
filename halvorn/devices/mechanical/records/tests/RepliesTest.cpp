// The head's replies as the back end publishes them: every decoder reads
// only bytes that are present, and copies what it hands on.
#include "devices/mechanical/records/Replies.h"

#include <gtest/gtest.h>

#include <vector>

using namespace mechsonar;

namespace {

// The offsets are written unchecked, so the size must reach past both the type and the node byte.
// Everything else is zero, which leaves each test to set just the fields it reads back.
std::vector<std::uint8_t> replyOfType(std::uint8_t type, std::size_t size, std::uint8_t node = 2)
{
    std::vector<std::uint8_t> reply(size, 0);
    reply[kReplyTypeOffset] = type;
    reply[kReplyNodeOffset] = node;
    return reply;
}

// A ping at `bearing` with `bins` samples counting up from `first`.
std::vector<std::uint8_t> ping(std::uint16_t bearing, std::uint16_t bins, std::uint8_t first = 1)
{
    // The size is the head plus one byte per bin, so the count announced at byte 37 and the
    // samples present agree until a test breaks one of them.
    std::vector<std::uint8_t> reply = replyOfType(ReplyScanData, kScanReplyHeadSize + bins);
    putAt<std::uint16_t>(reply.data(), 35, bearing);
    putAt<std::uint16_t>(reply.data(), 37, bins);
    // The cast wraps at 256: with first at 1, sample 254 is 255 and sample 255 is 0.
    for (std::uint16_t i = 0; i < bins; ++i)
        reply[kScanReplyHeadSize + i] = static_cast<std::uint8_t>(first + i);
    return reply;
}

// Turns a finished ping into one with zoom data by appending a zoom header and its samples. The
// count written into the header and the number of bytes appended are separate arguments, so a test
// can make them disagree. Call it after the normal samples are complete, because the header goes
// at the end of the reply.
void addZoom(std::vector<std::uint8_t>& reply, std::uint16_t zoomBins, std::size_t zoomBytesPresent)
{
    putAt<std::uint16_t>(reply.data(), 8, 1);
    reply[11] |= 0x80;
    std::vector<std::uint8_t> header(kZoomHeaderSize, 0);
    header[0] = kZoomMarker;
    putAt<std::uint16_t>(header.data(), 8, zoomBins);
    putAt<double>(header.data(), 10, 4.5);
    putAt<std::uint16_t>(header.data(), 36, 70);
    reply.insert(reply.end(), header.begin(), header.end());
    // The values count up from 200, apart from those of the normal line; beyond 56 samples they
    // wrap to 0, so only short runs are compared by value.
    for (std::size_t i = 0; i < zoomBytesPresent; ++i)
        reply.push_back(static_cast<std::uint8_t>(200 + i));
}

} // namespace

TEST(ScanReply, APingCarriesItsFieldsAndACopyOfItsSamples)
{
    std::vector<std::uint8_t> bytes = ping(3200, 6, 10);
    // Each field gets a different value, so a decoder that read a neighbouring offset would fail
    // the matching check below.
    putAt<std::uint16_t>(bytes.data(), 13, 0x0082);
    putAt<std::uint16_t>(bytes.data(), 15, 1000);
    bytes[21] = 105;
    putAt<std::uint16_t>(bytes.data(), 30, 6000);
    putAt<std::uint16_t>(bytes.data(), 32, 400);
    bytes[34] = 16;
    const auto msg = decodeScanReply(bytes.data(), bytes.size());
    ASSERT_TRUE(msg);
    std::fill(bytes.begin(), bytes.end(), 0);   // the published bytes go away
    EXPECT_EQ(msg->headControls(), 0x0082);
    EXPECT_EQ(msg->rangeDm(), 1000);
    EXPECT_EQ(msg->gain(), 105);
    EXPECT_EQ(msg->leftLimit(), 6000);
    EXPECT_EQ(msg->rightLimit(), 400);
    EXPECT_EQ(msg->stepSize(), 16);
    EXPECT_EQ(msg->bearing(), 3200);
    EXPECT_EQ(msg->samples, (std::vector<std::uint8_t>{10, 11, 12, 13, 14, 15}));
    // Nothing above touches byte 11, so its zoom bit is still clear.
    EXPECT_FALSE(msg->carriesZoom());
}

TEST(ScanReply, RepliesThatDoNotHoldWhatTheyAnnounceAreRefused)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool decoded;
    };
    // The head still announces 10 samples after the last is dropped, leaving 9.
    std::vector<std::uint8_t> shortSamples = ping(0, 10);
    shortSamples.pop_back();
    std::vector<std::uint8_t> tooManyBins = ping(0, 0);
    // The announced count is one over the limit, and the reply is then grown to hold that many
    // samples. The length therefore agrees with the head, and the limit alone can be the reason
    // for the refusal.
    putAt<std::uint16_t>(tooManyBins.data(), 37, kMaxScanBins + 1);
    tooManyBins.resize(kScanReplyHeadSize + kMaxScanBins + 1, 0);
    const Case cases[] = {
        {"head only, no bins", ping(0, 0), true},
        {"a byte short of the head", std::vector<std::uint8_t>(kScanReplyHeadSize - 1, 0), false},
        {"a sample missing", shortSamples, false},
        {"more bins than any head sends", tooManyBins, false},
        {"all samples", ping(0, 10), true},
    };
    // The row's text is printed on failure, as the loop would otherwise not tell which case broke.
    for (const Case& c : cases)
        EXPECT_EQ(decodeScanReply(c.bytes.data(), c.bytes.size()).has_value(), c.decoded) << c.what;
    // A null pointer is refused even when the size given with it claims 100 bytes.
    EXPECT_FALSE(decodeScanReply(nullptr, 100));
}

TEST(ScanReply, ZoomDataIsReadOnlyWhenFlaggedAndPresent)
{
    std::vector<std::uint8_t> flagged = ping(100, 4);
    // The reply now holds the head, 4 normal samples, the zoom header and 3 zoom samples, in that
    // order.
    addZoom(flagged, 3, 3);
    auto msg = decodeScanReply(flagged.data(), flagged.size());
    ASSERT_TRUE(msg && msg->carriesZoom() && msg->zoomPresent);
    EXPECT_EQ(msg->zoomHeader.marker(), kZoomMarker);
    EXPECT_EQ(msg->zoomHeader.x(), 4.5);
    EXPECT_EQ(msg->zoomHeader.endBin(), 70);
    EXPECT_EQ(msg->zoomSamples, (std::vector<std::uint8_t>{200, 201, 202}));

    // Bit 7 of byte 11 clear: no zoom header, whatever the word at byte 8 says.
    std::vector<std::uint8_t> unflagged = flagged;
    unflagged[11] &= 0x7F;
    msg = decodeScanReply(unflagged.data(), unflagged.size());
    ASSERT_TRUE(msg);
    EXPECT_FALSE(msg->carriesZoom());
    EXPECT_FALSE(msg->zoomPresent);

    // Zoom samples announced but missing, or beyond 2000: the ping keeps its normal line only.
    std::vector<std::uint8_t> missing = ping(100, 4);
    // The header announces 5 samples and 2 follow. The header is still reported as present, the
    // zoom samples are dropped as a whole and not cut to 2, and the 4 normal samples survive.
    addZoom(missing, 5, 2);
    msg = decodeScanReply(missing.data(), missing.size());
    ASSERT_TRUE(msg);
    EXPECT_TRUE(msg->zoomPresent);
    EXPECT_TRUE(msg->zoomSamples.empty());
    EXPECT_EQ(msg->samples.size(), 4u);

    std::vector<std::uint8_t> huge = ping(100, 4);
    // All the announced bytes are present here, so it is the limit and not the length that empties
    // the zoom samples.
    addZoom(huge, kMaxZoomBins + 1, kMaxZoomBins + 1);
    msg = decodeScanReply(huge.data(), huge.size());
    ASSERT_TRUE(msg);
    EXPECT_TRUE(msg->zoomSamples.empty());
}

// Both designs answer with the same reply type, so the size and the length word at byte 12 are
// what differ: 186 for the older block, 238 for the digital one.
TEST(UserReplies, TheBlockLengthTellsTheOlderDesignFromTheDigitalHead)
{
    std::vector<std::uint8_t> older = replyOfType(ReplyUserBlock, SonarBBUserMsg::kSize, 3);
    putAt<std::uint16_t>(older.data(), 12, 186);
    // Block offsets count from byte 8 of the reply, so block byte 88 is reply byte 96. The bytes
    // after it stay zero, and the frequency reads back as plain 0x45.
    older[8 + 88] = 0x45;   // txFreq channel 0 low byte
    std::vector<std::uint8_t> digital = replyOfType(ReplyUserBlock, DigSonarBBUserMsg::kSize, 3);
    putAt<std::uint16_t>(digital.data(), 12, 238);
    digital[8 + 153] = 2;
    digital[8 + 226] = 0;

    EXPECT_TRUE(isOlderDesignUserBlock(older.data(), older.size()));
    EXPECT_FALSE(isOlderDesignUserBlock(digital.data(), digital.size()));
    const auto o = decodeSonUserReply(older.data(), older.size());
    ASSERT_TRUE(o);
    EXPECT_EQ(o->config.txFreq(0), 0x45);
    const auto d = decodeDigSonUserReply(digital.data(), digital.size());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->config.mainPortMode(), 2);
    EXPECT_EQ(d->config.lanMode(), 0);

    // One byte less than the whole block is enough for either decoder to refuse.
    EXPECT_FALSE(decodeSonUserReply(older.data(), older.size() - 1));
    EXPECT_FALSE(decodeDigSonUserReply(digital.data(), digital.size() - 1));
}

TEST(AuxTextReply, TheTextLengthIsCheckedAgainstTheReply)
{
    struct Case {
        std::uint16_t announced;
        std::size_t present;
        bool decoded;
    };
    // In order: an exact fit, surplus bytes after the text, one byte short, the largest count a
    // 16-bit word can hold, and an empty text, which is refused too.
    const Case cases[] = {{5, 5, true}, {5, 9, true}, {6, 5, false}, {0xFFFF, 5, false}, {0, 5, false}};
    for (const Case& c : cases) {
        // The text starts at byte 10, straight after the length word at bytes 8 and 9.
        std::vector<std::uint8_t> reply = replyOfType(ReplyAuxText, 10);
        putAt<std::uint16_t>(reply.data(), 8, c.announced);
        for (std::size_t i = 0; i < c.present; ++i)
            reply.push_back(static_cast<std::uint8_t>('a' + i));
        const auto text = decodeAuxText(reply.data(), reply.size());
        ASSERT_EQ(text.has_value(), c.decoded) << c.announced << " of " << c.present;
        if (text) {
            // Only the announced part is handed on: 5 announced with 9 present gives "abcde".
            EXPECT_EQ(*text, std::string("abcdefghi").substr(0, c.announced));
        }
    }
}

TEST(FixedReplies, AreTakenOnlyWhole)
{
    std::vector<std::uint8_t> version = replyOfType(ReplyVersion, VersionMsg::kSize);
    version[8] = 0x21;
    // Four different bytes, so a misplaced read would change the value.
    putAt<std::uint32_t>(version.data(), 12, 0x01020304);
    putAt<std::uint16_t>(version.data(), 16, 77);
    version[18] = 5;
    const auto v = decodeFixed<VersionMsg>(version.data(), version.size());
    ASSERT_TRUE(v);
    EXPECT_EQ(v->frequencyCodes(), 0x21);
    EXPECT_EQ(v->softwareWord(), 0x01020304u);
    EXPECT_EQ(v->build(), 77);
    EXPECT_EQ(v->headNode(), 5);
    EXPECT_FALSE(decodeFixed<VersionMsg>(version.data(), version.size() - 1));

    std::vector<std::uint8_t> rat = replyOfType(ReplyRemoteControl, RatDataMsg::kSize);
    putAt<std::uint16_t>(rat.data(), 12, 0x81);
    // A negative value shows that the knob words are read as signed.
    putAt<std::int16_t>(rat.data(), 16, -3);
    // Knob words are two bytes each from byte 16, so knob 4 sits at 16 + 4 * 2 = 24.
    putAt<std::int16_t>(rat.data(), 24, 7);
    const auto r = decodeFixed<RatDataMsg>(rat.data(), rat.size());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->buttons(), 0x81);
    EXPECT_EQ(r->knob(0), -3);
    EXPECT_EQ(r->knob(4), 7);
    // A whole reply of one kind is not accepted as another kind.
    EXPECT_FALSE(decodeFixed<FpgaCalibrationMsg>(rat.data(), rat.size()));
}
