// The plain serial sonar without a line: what it passes up, the link word it
// stamps, and the adapter's line-mode switch through a fake adapter library.
#include "serial/Crc16.h"
#include "serial/SerialSonar.h"
#include "tests/LogRecorder.h"

#include <gtest/gtest.h>

#include <deque>

namespace rdx {
namespace {

using Bytes = std::vector<uint8_t>;

// Stands in for the adapter library: each call is logged as one line of text in call order, and
// the outcome of Open and Close is scripted. A queued result is used up by one call, and an empty
// queue means success, so {false} fails the first call and lets the second pass.
class FakeAdapters final : public IUsbAdapterLibrary {
public:
    uint32_t Open(const std::string& description, uint32_t baud, void** device) override
    {
        // Logged before the outcome is decided, so a failed open shows up in the expected list
        // too.
        calls.push_back("Open " + description + " " + std::to_string(baud));
        const bool ok = openResults.empty() || openResults.front();
        if (!openResults.empty())
            openResults.pop_front();
        *device = ok ? this : nullptr;
        return ok ? Success : 0;
    }
    uint32_t IoCtrl(void*, uint32_t code, uint32_t size, void* value) override
    {
        // The value is read as four bytes whatever size says, so the caller must pass a readable
        // uint32_t. "IoCtrl 4 4 1" is code 4, size 4, value 1.
        calls.push_back("IoCtrl " + std::to_string(code) + " " + std::to_string(size) + " " +
                        std::to_string(*static_cast<uint32_t*>(value)));
        return Success;
    }
    uint32_t Close(void*) override
    {
        calls.push_back("Close");
        const bool ok = closeResults.empty() || closeResults.front();
        if (!closeResults.empty())
            closeResults.pop_front();
        return ok ? Success : 0;
    }
    std::deque<bool> openResults, closeResults;
    std::vector<std::string> calls;
};

// Keeps a copy of each message, because the pointer is only borrowed during the call. The callback
// captures this object, so the tests declare it before the sonar and it is destroyed after it.
struct Collected {
    std::vector<Bytes> messages;
    SerialSonar::MessageCallback callback()
    {
        return [this](uint32_t, const uint8_t* m, uint32_t n) { messages.emplace_back(m, m + n); };
    }
};

// The length must be at least 1, since byte 0 is overwritten with the type.
Bytes withType(uint8_t type, size_t length)
{
    Bytes m(length, 0x11);
    m[0] = type;
    return m;
}

TEST(PlainSerialSonar, PassesOnlyStatusMessagesWithTheirCrc)
{
    Collected collected;
    SerialSonar sonar(collected.callback(), std::make_shared<FakeAdapters>());
    const Bytes status = withType('@', 110), line = withType('B', 40);
    auto crcOf = [](const Bytes& m) { return crc16(m.data(), static_cast<uint16_t>(m.size())); };
    sonar.decode(status.data(), 110, crcOf(status), true);
    // One flipped bit in the checksum is enough to have the status dropped; the next two calls
    // fail on the type 'B' and on the zero length, each with a checksum computed over the whole
    // message.
    sonar.decode(status.data(), 110, crcOf(status) ^ 1, true);
    sonar.decode(line.data(), 40, crcOf(line), true);
    sonar.decode(status.data(), 0, crcOf(status), true);
    sonar.decode(status.data(), 110, crcOf(status), false);   // the terminator is not checked
    // The first and last calls are the two that get through.
    ASSERT_EQ(collected.messages.size(), 2u);
    EXPECT_EQ(collected.messages[0], status);
}

TEST(PlainSerialSonar, StampsPortLineModeAndAdapter)
{
    struct Case {
        std::string description;
        bool fullDuplex;
        uint16_t linkBits;
        uint16_t expected;
    };
    // The expected words add up from parts: 0x4000 for a Lumora adapter description, 0x0800 for
    // full duplex and 0x0C00 for half duplex. When linkBits has bit 1 set (2 or 3) the duplex part
    // is left out, so the adapter with 3 gives 0x4000 alone, while the adapter in half duplex with
    // 0 gives 0x4000 + 0x0C00 = 0x4C00. "R140 JIG" gets no adapter bit.
    const Case cases[] = {
        {"USB Serial Port", true, 0, 0x0800},
        {"USB Serial Port", false, 1, 0x0C00},
        {"USB Serial Port", false, 2, 0x0000},   // the sonar's own line mode stays
        {"R140 Lumora", true, 3, 0x4000},
        {"Zephal Lumora 2", false, 0, 0x4C00},
        {"R140 JIG", false, 0, 0x0C00},
    };
    for (const auto& c : cases) {
        SerialSonar sonar(nullptr, std::make_shared<FakeAdapters>());
        ASSERT_TRUE(sonar.openByEntry({c.description, 0}, 0, c.fullDuplex));   // port 0 opens nothing
        EXPECT_EQ(sonar.stampStatus(c.fullDuplex, c.linkBits), c.expected) << c.description << " " << c.linkBits;
        EXPECT_EQ(sonar.deviceName(), c.description);
    }
}

// The port entry is opened as half duplex but the status is asked for as full duplex, and the
// stamped word follows the latter.
TEST(PlainSerialSonar, SynthesisedStatusNamesTheSonar)
{
    Collected collected;
    SerialSonar sonar(collected.callback(), std::make_shared<FakeAdapters>());
    ASSERT_TRUE(sonar.openByEntry({"R140 Lumora", 0}, 0, false));
    sonar.synthesizeStatus(39, true);
    ASSERT_EQ(collected.messages.size(), 1u);
    const Bytes& m = collected.messages[0];
    ASSERT_EQ(m.size(), 110u);
    // The whole message is compared, so a byte set anywhere else fails the test too. Bytes 94 and
    // 95 hold the link word low byte first: 0x4800 is 0x4000 + 0x0800.
    Bytes expected(110, 0);
    expected[0] = '@';
    expected[2] = expected[3] = expected[10] = expected[11] = 0xFF;
    expected[7] = 2;
    expected[25] = 39;
    expected[94] = 0x00;
    expected[95] = 0x48;   // full duplex and adapter, port 0
    EXPECT_EQ(m, expected);
}

// The retry repeats the whole sequence, not just the step that failed: a failed close leads to a
// new open, mode switch and close. A failed open is followed by a pause before the second try, and
// a second failure ends the attempt with false.
TEST(PlainSerialSonar, AdapterLineModeOpensSetsAndClosesWithOneRetry)
{
    struct Case {
        const char* name;
        std::string description;
        bool fullDuplex;
        std::deque<bool> opens, closes;
        bool result;
        std::vector<std::string> calls;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"half duplex", "R140 Lumora", false, {}, {}, true, {"Open R140 Lumora 460800", "IoCtrl 4 4 1", "Close"}, {}},
        {"full duplex", "R140 Lumora", true, {}, {}, true, {"Open R140 Lumora 460800", "IoCtrl 4 4 0", "Close"}, {}},
        {"close fails once",
         "R140 Lumora",
         true,
         {},
         {false},
         true,
         {"Open R140 Lumora 460800", "IoCtrl 4 4 0", "Close", "Open R140 Lumora 460800", "IoCtrl 4 4 0", "Close"},
         {"Failed to close Ftdi Device "}},
        {"open fails twice",
         "R140 Lumora",
         true,
         {false, false},
         {},
         false,
         {"Open R140 Lumora 460800", "Pause 300", "Open R140 Lumora 460800"},
         {}},
        {"not an adapter", "USB Serial Port", true, {}, {}, false, {}, {}},
    };
    for (const auto& c : cases) {
        auto adapters = std::make_shared<FakeAdapters>();
        adapters->openResults = c.opens;
        adapters->closeResults = c.closes;
        SerialSonar sonar(nullptr, adapters);
        // Pauses go into the same list as the adapter calls, which checks their place in the order
        // and keeps the test from really waiting.
        sonar.setPause([&](std::chrono::milliseconds d) { adapters->calls.push_back("Pause " + std::to_string(d.count())); });
        ASSERT_TRUE(sonar.openByEntry({c.description, 0}, 0, c.fullDuplex));
        const haltest::LogRecorder log;
        EXPECT_EQ(sonar.setAdapterMode(c.fullDuplex, 460800), c.result) << c.name;
        EXPECT_EQ(adapters->calls, c.calls) << c.name;
        EXPECT_EQ(log.messages(logger::Severity::warning), c.warnings) << c.name;
    }
}

} // namespace
} // namespace rdx
