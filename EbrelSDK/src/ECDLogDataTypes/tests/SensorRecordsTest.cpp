/*
 * Pins the byte layout of stored strings and sensor records. Expected bytes are built by hand with
 * Bytes, then compared with what save() writes; the same bytes go back through load(), which must
 * use them up and reproduce the values. A record is a common head (kind, port, source string,
 * device number, time) followed by the fields of its own type. The factory turns a kind number
 * into the matching record, and short or oversized input has to be refused.
 */
#include "ECDLogDataTypes/SensorRecords.h"

#include "ExpectedBytes.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using ecdtest::Bytes;

namespace {

std::vector<uint8_t> storedString(const CMFC_CString& s)
{
    ecd::ByteWriter out;
    s.save(out);
    return out.bytes();
}

// Appends the characters as 16-bit units with a zero high byte. That matches the stored form for
// ASCII only: the string class widens with sign, so 0xE9 is stored as E9 FF, and that case spells
// its bytes out.
Bytes units(Bytes b, const std::string& ascii)
{
    for (char c : ascii)
        b.u16(uint16_t(uint8_t(c)));
    return b;
}

TEST(MfcString, StoredForms)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<uint8_t> expected;
    };
    // After FF FE FF the length takes one byte up to 254. From 255 it is FF and a uint16, and from
    // 65534 it is FF, FFFF and a uint32, because FF and FFFF serve as escapes. For example, 300 is
    // 0x012C and is stored as FF 2C 01, low byte first.
    const std::vector<Case> cases = {
        {"empty", "", Bytes().raw({0xFF, 0xFE, 0xFF, 0x00}).get()},
        {"Main Data", "Main Data", units(Bytes().raw({0xFF, 0xFE, 0xFF, 0x09}), "Main Data").get()},
        {"254 units: one length byte", std::string(254, 'a'),
         units(Bytes().raw({0xFF, 0xFE, 0xFF, 0xFE}), std::string(254, 'a')).get()},
        {"255 units: FF and uint16", std::string(255, 'b'),
         units(Bytes().raw({0xFF, 0xFE, 0xFF, 0xFF}).u16(255), std::string(255, 'b')).get()},
        {"300 units", std::string(300, 'c'),
         units(Bytes().raw({0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01}), std::string(300, 'c')).get()},
        {"65534 units: FF, FFFF and uint32", std::string(65534, 'd'),
         units(Bytes().raw({0xFF, 0xFE, 0xFF, 0xFF}).u16(0xFFFF).u32(65534), std::string(65534, 'd')).get()},
        {"byte E9 widened with sign", "\xE9", Bytes().raw({0xFF, 0xFE, 0xFF, 0x01, 0xE9, 0xFF}).get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CMFC_CString s(c.text);
        EXPECT_EQ(storedString(s), c.expected);
        ecd::ByteReader in(c.expected);
        // Starts with other text so that the comparison also proves load() replaces the old
        // content, above all in the empty case.
        CMFC_CString back("stale");
        back.load(in);
        EXPECT_EQ(in.remaining(), 0u);
        EXPECT_TRUE(back == s);
        EXPECT_TRUE(back == c.text.c_str());
    }
    // Four bytes of prefix and length, then nine units of two bytes: 4 + 18 = 22.
    EXPECT_EQ(storedString(CMFC_CString("Main Data")).size(), 22u);
    EXPECT_EQ(CMFC_CString("\xE9").text(), std::u16string(1, char16_t(0xFFE9)));
}

TEST(MfcString, RefusesForeignAndShortForms)
{
    CMFC_CString s;
    // A length byte followed by plain 8-bit characters, without the FF FE FF prefix that marks
    // 16-bit text.
    const std::vector<uint8_t> narrow = Bytes().raw({0x03, 'a', 'b', 'c'}).get();
    ecd::ByteReader a(narrow);
    try {
        s.load(a);
        ADD_FAILURE() << "narrow form accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Not unicode");
    }
    // The longest length form claims 0x7FFFFFFF units while one unit follows, so the load must
    // fail on the bytes left in the reader, not trust the claim.
    const std::vector<uint8_t> huge = Bytes().raw({0xFF, 0xFE, 0xFF, 0xFF}).u16(0xFFFF).u32(0x7FFFFFFF).u16('x').get();
    ecd::ByteReader b(huge);
    EXPECT_THROW(s.load(b), ecd::TruncatedRecord);
    const std::vector<uint8_t> cut = Bytes().raw({0xFF, 0xFE, 0xFF, 0x03}).u16('x').get();
    ecd::ByteReader c(cut);
    EXPECT_THROW(s.load(c), ecd::TruncatedRecord);
}

// Builds the head that all records share. The source length is written as a single byte, so a
// source must stay below 255 characters here, and it must be ASCII because units() does the
// widening.
Bytes base(uint8_t kind, uint8_t port, const std::string& source, uint16_t device, double time)
{
    Bytes b;
    b.u8(kind).u8(port).raw({0xFF, 0xFE, 0xFF, uint8_t(source.size())});
    b = units(b, source);
    b.u16(device).f64(time);
    return b;
}

TEST(SensorRecords, StoreCommonFieldsThenTheirOwn)
{
    CSensorPos pos;
    pos.m_port = 2;
    pos.m_source = "From Gps Device";
    pos.m_deviceNumber = 3;
    pos.m_time = 1706745599.5;
    pos.m_position = {1, 2, 3};
    pos.m_position2 = {4, 5, 6};
    pos.m_value1 = 0.5f;
    pos.m_value2 = 1.5f;
    pos.m_value3 = 2.5f;
    pos.m_status = 0x0102;
    Bytes posBytes = base(1, 2, "From Gps Device", 3, 1706745599.5);
    posBytes.f64(1).f64(2).f64(3).f64(4).f64(5).f64(6).f32(0.5f).f32(1.5f).f32(2.5f).u16(0x0102);

    CSensorClient client;
    client.m_source = "Depth";
    client.m_entries = {{CMFC_CString("a"), 1.25}, {CMFC_CString("bc"), -2.0}};
    Bytes clientBytes = base(9, 0, "Depth", 0, 0.0);
    clientBytes.u32(2);
    clientBytes = units(clientBytes.raw({0xFF, 0xFE, 0xFF, 1}), "a");
    clientBytes.f64(1.25);
    clientBytes = units(clientBytes.raw({0xFF, 0xFE, 0xFF, 2}), "bc");
    clientBytes.f64(-2.0);

    CSensorClientBinaryData blob;
    blob.m_source = "CompressedOpenCvMat";
    blob.m_data = {9, 8, 7};
    Bytes blobBytes = base(19, 0, "CompressedOpenCvMat", 0, 0.0);
    blobBytes.u32(3).raw({9, 8, 7});

    CSensorTime time;
    time.m_utc.setSeconds(12.5);
    time.m_value1 = 1;
    time.m_value2 = 2;
    Bytes timeBytes = base(7, 0, "", 0, 0.0);
    timeBytes.f64(12.5).u8(1).u8(2);

    // Left at its defaults, so this row also fixes the default values 0, 1.0 and 0; the sound
    // speed record below does the same for 1500.
    CSensorZ depth;
    Bytes depthBytes = base(4, 0, "", 0, 0.0);
    depthBytes.f32(0).f32(1.0f).u16(0);

    CSensorSOS sos;
    Bytes sosBytes = base(6, 0, "", 0, 0.0);
    sosBytes.f32(1500.0f);

    CSensorSettings settings;
    Bytes settingsBytes = base(0, 0, "", 0, 0.0);

    const std::vector<std::pair<const CSensorInfo*, std::vector<uint8_t>>> cases = {
        {&pos, posBytes.get()},     {&client, clientBytes.get()}, {&blob, blobBytes.get()},
        {&time, timeBytes.get()},   {&depth, depthBytes.get()},   {&sos, sosBytes.get()},
        {&settings, settingsBytes.get()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.first->m_kind));
        ecd::ByteWriter out;
        ASSERT_TRUE(c.first->save(out));
        EXPECT_EQ(out.bytes(), c.second);

        auto back = createSensorRecord(c.first->m_kind);
        ASSERT_TRUE(back);
        ecd::ByteReader in(c.second);
        ASSERT_TRUE(back->load(in));
        EXPECT_EQ(in.remaining(), 0u);
        // Saving the loaded record again compares all stored fields through their bytes, so the
        // types need no comparison of their own.
        ecd::ByteWriter again;
        ASSERT_TRUE(back->save(again));
        EXPECT_EQ(again.bytes(), c.second);

        // Every proper prefix fails cleanly.
        for (size_t n = 0; n < c.second.size(); ++n) {
            std::vector<uint8_t> prefix(c.second.begin(), c.second.begin() + long(n));
            ecd::ByteReader cut(prefix.data(), prefix.size());
            // A new record for each length, so that nothing left by an earlier failed load can
            // affect the next one.
            auto r = createSensorRecord(c.first->m_kind);
            EXPECT_FALSE(r->load(cut)) << "prefix of " << n << " bytes";
        }
    }
}

TEST(SensorRecords, FactoryKinds)
{
    struct Case {
        uint32_t kind;
        bool exists;
        uint8_t reportedKind;
    };
    // Two kinds don't report the number they were asked for: 11 gives a record of kind 0, and 18
    // gives one of kind 19. Kind 256 must yield nothing; cut to eight bits it would become 0,
    // which does exist.
    const Case cases[] = {
        {0, true, 0},   {1, true, 1},   {2, true, 2},   {3, true, 3},   {4, true, 4},    {5, true, 5},
        {6, true, 6},   {7, true, 7},   {8, true, 8},   {9, true, 9},   {10, true, 10},  {11, true, 0},
        {12, false, 0}, {17, false, 0}, {18, true, 19}, {19, true, 19}, {20, false, 0}, {256, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto r = createSensorRecord(c.kind);
        ASSERT_EQ(bool(r), c.exists);
        if (r) {
            EXPECT_EQ(r->m_kind, c.reportedKind);
        }
    }
}

TEST(SensorRecords, BinaryDataReadFromKind18ReportsKind19)
{
    // The stored head says 18, yet the record has to keep reporting 19 after the load, so the kind
    // byte read from the data must not replace it.
    const std::vector<uint8_t> bytes = base(18, 0, "OpenCvMat", 0, 0.0).u32(2).raw({1, 2}).get();
    auto r = createSensorRecord(18);
    ecd::ByteReader in(bytes);
    ASSERT_TRUE(r->load(in));
    EXPECT_EQ(r->m_kind, 19);
    EXPECT_EQ(static_cast<CSensorClientBinaryData&>(*r).m_data, (std::vector<uint8_t>{1, 2}));
}

TEST(SensorRecords, HostileCountsFailWithoutAllocating)
{
    // The client list claims 0xFFFFFFFF entries but has 12 bytes left, the size of one entry with
    // an empty name: 4 for the string and 8 for the double. The blob claims 0xFFFFFFF0 bytes and
    // has 4.
    const std::vector<uint8_t> clients = base(9, 0, "", 0, 0.0).u32(0xFFFFFFFF).zeros(12).get();
    const std::vector<uint8_t> blob = base(19, 0, "", 0, 0.0).u32(0xFFFFFFF0).zeros(4).get();
    CSensorClient c;
    // One entry is put in beforehand to show that a refused count leaves the existing list as it
    // was.
    c.m_entries.resize(1);
    ecd::ByteReader a(clients);
    EXPECT_FALSE(c.load(a));
    EXPECT_EQ(c.m_entries.size(), 1u);
    CSensorClientBinaryData d;
    ecd::ByteReader b(blob);
    EXPECT_FALSE(d.load(b));
    EXPECT_TRUE(d.m_data.empty());
}

} // namespace
