// Old V4 payload layouts are rebuilt on byte ranges.
#include "ArchiveHelpers.h"
#include "ByteBuilder.h"

#include <gtest/gtest.h>

using namespace VQF;

namespace {

// Neighbouring bytes differ by 7 modulo 256 and the pattern repeats only after 256 bytes, so a
// range copied from a slightly wrong offset shows up in a comparison.
std::vector<uint8_t> counting(size_t n)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = uint8_t(i * 7 + 1);
    return v;
}

// Lays out a stored V4 record by hand: 21 header bytes with the type at offset 14, then version,
// payload length, kind and payload. The length is taken from the payload, so the two agree.
std::vector<uint8_t> v4Bytes(uint8_t type, uint16_t version, uint8_t kind, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> h = {0x2A, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, type, 0, 0, 0, 0, 0, 0};
    return vqftest::Bytes().raw(h).u16(version).u16(uint16_t(payload.size())).u8(kind).raw(payload);
}

} // namespace

TEST(V4Upgrade, KindOnePayloadsAreMovedToTheCurrentLayout)
{
    for (size_t size : {size_t(320), size_t(328)}) {
        auto old = counting(size);
        // The 328-byte form has eight extra bytes at offset 24, which are dropped; later source
        // offsets shift by 8. Old bytes 32 to 83 thus land at 24 to 75, as bytes 24 to 75 of the
        // 320-byte form do.
        size_t s = size == 328 ? 8 : 0;
        std::vector<uint8_t> expected(336, 0);
        std::copy(old.begin(), old.begin() + 24, expected.begin());
        std::copy(old.begin() + 24 + s, old.begin() + 76 + s, expected.begin() + 24);
        std::copy(old.begin() + 76 + s, old.begin() + 268 + s, expected.begin() + 76);
        std::copy(old.begin() + 272 + s, old.begin() + 300 + s, expected.begin() + 272);
        std::copy(old.begin() + 304 + s, old.begin() + 313 + s, expected.begin() + 304);
        // This byte lies beyond the copied ranges, so the upgrade has to set it itself. The gaps
        // at 268 to 271 and 300 to 303 stay zero.
        expected[329] = 0x45;

        vqftest::DecodedRecord d;
        vqftest::decodeBytes(v4Bytes(1, 2, 1, old), d);
        ASSERT_NE(d.record, nullptr);
        EXPECT_EQ(d.decoder.v4.data.payload, expected) << size;
        EXPECT_EQ(d.decoder.v4.data.payloadLength, 336) << size;
    }
}

// Byte 81 becomes a signed little-endian 32-bit value at offset 84: 0xFE is -2 and turns into FE
// FF FF FF, while 5 turns into 5 0 0 0. Bytes 81 to 83 become zero.
TEST(V4Upgrade, KindTwoWidensByte81AndKeepsTheTail)
{
    auto old88 = counting(88);
    old88[81] = 0xFE;
    vqftest::DecodedRecord d;
    vqftest::decodeBytes(v4Bytes(99, 1, 2, old88), d);
    const auto& p = d.decoder.v4.data.payload;
    ASSERT_EQ(p.size(), 112u);
    EXPECT_EQ(std::vector<uint8_t>(p.begin(), p.begin() + 81), std::vector<uint8_t>(old88.begin(), old88.begin() + 81));
    EXPECT_EQ(std::vector<uint8_t>(p.begin() + 81, p.begin() + 88), (std::vector<uint8_t>{0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(std::vector<uint8_t>(p.begin() + 88, p.end()), std::vector<uint8_t>(24, 0));

    auto old96 = counting(96);
    old96[81] = 0x05;
    vqftest::DecodedRecord e;
    vqftest::decodeBytes(v4Bytes(1, 2, 2, old96), e);
    const auto& q = e.decoder.v4.data.payload;
    ASSERT_EQ(q.size(), 112u);
    EXPECT_EQ(std::vector<uint8_t>(q.begin() + 84, q.begin() + 88), (std::vector<uint8_t>{5, 0, 0, 0}));
    // The last eight bytes of the 96-byte form move from offset 88 to 104, the end of the 112-byte
    // layout.
    EXPECT_EQ(std::vector<uint8_t>(q.begin() + 104, q.end()), std::vector<uint8_t>(old96.begin() + 88, old96.end()));
}

// Each case misses one condition for an upgrade, be it type, version, kind or size, and must come
// back with payload and length unchanged.
TEST(V4Upgrade, PayloadsLeftAsStored)
{
    struct Case { const char* what; uint8_t type; uint16_t version; uint8_t kind; size_t size; };
    const Case cases[] = {
        {"type 98 is never upgraded", 98, 2, 1, 320},
        {"unknown size of kind 1", 1, 2, 1, 300},
        {"current size of kind 1", 1, 1, 1, 336},
        {"unknown size of kind 2", 99, 2, 2, 90},
        {"payload version 3", 1, 3, 1, 320},
        {"kind 3", 1, 2, 3, 320},
    };
    for (const auto& c : cases) {
        auto payload = counting(c.size);
        vqftest::DecodedRecord d;
        vqftest::decodeBytes(v4Bytes(c.type, c.version, c.kind, payload), d);
        ASSERT_NE(d.record, nullptr) << c.what;
        EXPECT_EQ(d.decoder.v4.data.payload, payload) << c.what;
        EXPECT_EQ(d.decoder.v4.data.payloadLength, c.size) << c.what;
    }
    // The indexed reader's strict mode refuses the unknown size instead.
    vqftest::DecodedRecord strict;
    vqftest::decodeBytes(v4Bytes(99, 1, 1, counting(300)), strict, RecordDecoder::Upgrade::strict);
    EXPECT_EQ(strict.record, nullptr);
}
