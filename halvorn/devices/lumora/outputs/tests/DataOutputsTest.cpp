/*
 * Drives one to three LumoraDataOutputs objects through routing changes and timer ticks, and
 * checks which of them holds the serial port and what it sends. The fixture's hooks replace the
 * back end: routings and sentences are recorded per sonar, while the alive and tracking flags and
 * both clocks come from the fixture. Time for the sentence timer passes only through
 * timers.advance(), so each expected sentence count is elapsed milliseconds divided by the
 * interval. The order in which sonars are added is the order of the device list they search.
 */
#include "devices/lumora/outputs/LumoraDataOutputs.h"
#include "devices/lumora/outputs/PkrvtrSentence.h"

#include "framework/base/tests/ManualTimers.h"

#include <gtest/gtest.h>

#include <map>

// The routing records name their outputs `slots`, which Qt's keyword macro
// eats wherever Qt's headers come first (as with precompiled test headers).
#undef slots

using namespace gui::lumora;

namespace {

RemV4OutputEntry serialEntry(const char* port, std::uint32_t baud = 115200, bool enabled = true)
{
    RemV4OutputEntry e;
    e.enabled = enabled ? 1 : 0;
    e.outputMode = kSerialOutputMode;
    e.baudRate = baud;
    e.setName(port);
    return e;
}

RemV4OutputEntry networkEntry()
{
    RemV4OutputEntry e;
    e.enabled = 1;
    e.outputMode = 0;
    e.baudRate = 9600;
    e.setName("");
    return e;
}

// Fills the slots from index 0 in the order given and leaves the remaining ones at their defaults.
// The record has room for four entries, so pass no more than that.
RemV4OutputConfig routing(std::initializer_list<RemV4OutputEntry> entries)
{
    RemV4OutputConfig c;
    std::size_t i = 0;
    for (const RemV4OutputEntry& e : entries)
        c.slots[i++] = e;
    return c;
}

// The timers member is declared first and therefore destroyed last, after the outputs held in the
// sonars map.
class DataOutputs : public ::testing::Test {
protected:
    struct Sonar {
        std::unique_ptr<LumoraDataOutputs> outputs;
        std::vector<RemV4OutputConfig> configs;
        std::vector<std::string> sentences;
    };

    LumoraDataOutputs& add(unsigned id)
    {
        // The hooks keep a reference to this element. That works because std::map does not move
        // its elements when later sonars are added; a vector here would leave the references
        // dangling.
        Sonar& s = sonars[id];
        LumoraDataOutputs::Hooks hooks;
        hooks.sendConfig = [&s](const RemV4OutputConfig& c) { s.configs.push_back(c); };
        hooks.sendTrackingOutput = [&s](const std::string& text) { s.sentences.push_back(text); };
        // The list is built afresh on each call and includes the asking sonar itself. Clearing
        // `order` gives an empty device list without destroying any sonar.
        hooks.sonars = [this] {
            std::vector<LumoraDataOutputs*> list;
            for (unsigned id : order)
                list.push_back(sonars[id].outputs.get());
            return list;
        };
        hooks.isAlive = [this] { return alive; };
        hooks.isPassive = [] { return false; };
        hooks.trackingEnabled = [this] { return tracking; };
        hooks.localTime = [] { return QDateTime(QDate(2026, 3, 7), QTime(9, 5, 4, 321)); };
        hooks.steadyClock = [this] { return steady; };
        s.outputs = std::make_unique<LumoraDataOutputs>(id, hooks);
        order.push_back(id);
        return *s.outputs;
    }
    Sonar& sonar(unsigned id) { return sonars[id]; }

    devicestest::ManualTimers timers;
    std::map<unsigned, Sonar> sonars;
    std::vector<unsigned> order;
    bool alive = true;
    bool tracking = true;
    // Separate from the timers: advancing them does not move this clock, and no test here changes
    // it.
    std::chrono::steady_clock::time_point steady {};
};

// The expected sentence up to and including the '*'. The fixed local time, 7 March 2026 at
// 09:05:04.321, gives 07032026,090504.3; the checksum digits are left out, so compare only this
// prefix.
const std::string kSentence = "$PKRVTR,07032026,090504.3,1,1,1,1.00,2.00,0.50,0.25*";

} // namespace

TEST_F(DataOutputs, TheHolderSendsItsSentenceAtTheSetRate)
{
    // Rate 4 means a tick every 250 ms. The serial entry sits in slot 1 behind a network entry, so
    // the port must be found beyond the first slot.
    LumoraDataOutputs& a = add(1);
    a.onSetPKRVTRFrequency(4);
    a.onSetRemV4Output(routing({networkEntry(), serialEntry("/dev/ttyS1")}));
    ASSERT_TRUE(a.isPortHolder());
    ASSERT_TRUE(a.pkrvtrTimerActive());
    ASSERT_EQ(sonar(1).configs.size(), 1u);
    EXPECT_EQ(sonar(1).configs[0].slots[1].name(), "/dev/ttyS1");

    // No tracking result yet: no sentence.
    timers.advance(250);
    EXPECT_TRUE(sonar(1).sentences.empty());

    a.trackingText().update(trackingText(1, true, TrackedTargetText {1, 2, 0.5, 0.25}));
    // Two ticks of 250 ms, hence exactly two sentences; the tick before the first result added
    // none.
    timers.advance(500);
    ASSERT_EQ(sonar(1).sentences.size(), 2u);
    EXPECT_EQ(sonar(1).sentences[0].substr(0, kSentence.size()), kSentence);
    EXPECT_EQ(sonar(1).sentences[0].substr(sonar(1).sentences[0].size() - 2), "\r\n");

    // Tracking off: ticks send nothing.
    tracking = false;
    timers.advance(1000);
    EXPECT_EQ(sonar(1).sentences.size(), 2u);
}

TEST_F(DataOutputs, TwoSonarsOnOneSerialPortSendThroughTheHolder)
{
    LumoraDataOutputs& a = add(1);
    LumoraDataOutputs& b = add(2);
    a.onSetRemV4Output(routing({serialEntry("/dev/ttyS1")}));
    b.onSetRemV4Output(routing({serialEntry("/dev/ttyS1")}));
    EXPECT_TRUE(a.isPortHolder());
    EXPECT_FALSE(b.isPortHolder());

    // Only the second sonar has a tracking result, yet the sentence must appear in the first one's
    // record. The 28 compared characters end with the device id field, and its 2 shows whose data
    // was sent.
    b.trackingText().update(trackingText(2, true, std::nullopt));
    timers.advance(1000);
    EXPECT_TRUE(sonar(2).sentences.empty());
    ASSERT_EQ(sonar(1).sentences.size(), 1u);
    EXPECT_EQ(sonar(1).sentences[0].substr(0, 28), "$PKRVTR,07032026,090504.3,2,");
}

TEST_F(DataOutputs, AHolderLaterInTheListIsStillFound)
{
    LumoraDataOutputs& a = add(1);
    LumoraDataOutputs& b = add(2);
    LumoraDataOutputs& c = add(3);
    // The second sonar is in the list but has no serial port, so the search has to go past it to
    // reach the third.
    b.onSetRemV4Output(routing({networkEntry()}));
    c.onSetRemV4Output(routing({serialEntry("/dev/ttyS1")}));
    ASSERT_TRUE(c.isPortHolder());
    a.onSetRemV4Output(routing({serialEntry("/dev/ttyS1")}));
    EXPECT_FALSE(a.isPortHolder());
    EXPECT_EQ(a.findOtherLumoraDevices(false).portName, "/dev/ttyS1");
}

TEST_F(DataOutputs, ARoutingWithoutASerialPortHoldsNothing)
{
    LumoraDataOutputs& a = add(1);
    // The routing still goes to the back end once, even though there is no port to hold and no
    // timer to run.
    a.onSetRemV4Output(routing({networkEntry()}));
    EXPECT_FALSE(a.isPortHolder());
    EXPECT_FALSE(a.pkrvtrTimerActive());
    EXPECT_EQ(sonar(1).configs.size(), 1u);
}

TEST_F(DataOutputs, DisablingTheOnlySerialEntryStopsTheTimerAndReleasesThePort)
{
    LumoraDataOutputs& a = add(1);
    a.onSetRemV4Output(routing({serialEntry("/dev/ttyS1")}));
    ASSERT_TRUE(a.isPortHolder());
    // Same port and baud rate, only the enabled flag differs, and that alone must release the
    // port. The later kNoPort entry is enabled but names no port to hold.
    a.onSetRemV4Output(routing({serialEntry("/dev/ttyS1", 115200, false)}));
    EXPECT_FALSE(a.isPortHolder());
    EXPECT_FALSE(a.pkrvtrTimerActive());
    a.onSetRemV4Output(routing({serialEntry(kNoPort)}));
    EXPECT_FALSE(a.isPortHolder());
}

TEST_F(DataOutputs, ANonHolderWithoutAHolderClaimsThePortOnTheThirdTick)
{
    LumoraDataOutputs& a = add(1);
    LumoraDataOutputs& b = add(2);
    a.onSetRemV4Output(routing({serialEntry("/dev/ttyS1")}));
    b.onSetRemV4Output(routing({serialEntry("/dev/ttyS1")}));
    ASSERT_FALSE(b.isPortHolder());
    // The holder lets go of the port.
    a.onSetRemV4Output(routing({networkEntry()}));
    b.trackingText().update(trackingText(2, false, std::nullopt));

    // At the default rate of one per second this is two ticks without a holder, which are not
    // enough. The third claims the port but sends nothing itself; the single sentence comes from
    // the fourth.
    timers.advance(2000);
    EXPECT_FALSE(b.isPortHolder());
    timers.advance(1000);
    EXPECT_TRUE(b.isPortHolder());
    timers.advance(1000);
    EXPECT_EQ(sonar(2).sentences.size(), 1u);
    EXPECT_TRUE(sonar(1).sentences.empty());
}

TEST_F(DataOutputs, ABaudChangeOnANonHolderGoesToTheOtherSonars)
{
    LumoraDataOutputs& a = add(1);
    LumoraDataOutputs& b = add(2);
    a.onSetRemV4Output(routing({serialEntry("/dev/ttyS1", 115200)}));
    b.onSetRemV4Output(routing({serialEntry("/dev/ttyS1", 115200)}));
    // Taken before the baud change, so the last check shows that the change added no send of this
    // sonar's own routing.
    const std::size_t sentByB = sonar(2).configs.size();

    b.onSetRemV4Output(routing({serialEntry("/dev/ttyS1", 38400)}));
    EXPECT_EQ(a.routing().slots[0].baudRate, 38400u);
    EXPECT_EQ(sonar(1).configs.back().slots[0].baudRate, 38400u);
    // This sonar's own routing is stored, not sent.
    EXPECT_EQ(b.routing().slots[0].baudRate, 38400u);
    EXPECT_EQ(sonar(2).configs.size(), sentByB);
}

TEST_F(DataOutputs, RateZeroIsRefusedAndTheIntervalFollowsTheRate)
{
    LumoraDataOutputs& a = add(1);
    // Zero gives no usable interval; the call leaves the rate at 1 and the interval at 1000 ms.
    a.onSetPKRVTRFrequency(0);
    EXPECT_EQ(a.pkrvtrRate(), 1u);
    EXPECT_EQ(a.pkrvtrIntervalMs(), 1000);
    a.onSetRemV4Output(routing({serialEntry("/dev/ttyS1")}));
    a.trackingText().update(trackingText(1, true, std::nullopt));
    // Changes the rate while the timer runs: 1000 / 5 = 200 ms, so five sentences per second. The
    // second zero below is refused too and keeps rate 5, which brings the total from 5 to 10.
    a.onSetPKRVTRFrequency(5);
    EXPECT_EQ(a.pkrvtrIntervalMs(), 200);
    timers.advance(1000);
    EXPECT_EQ(sonar(1).sentences.size(), 5u);
    a.onSetPKRVTRFrequency(0);
    timers.advance(1000);
    EXPECT_EQ(sonar(1).sentences.size(), 10u);

    a.onSetViewPKRVTR(false);
    EXPECT_FALSE(a.pkrvtrTimerActive());
}

TEST_F(DataOutputs, RoutingAppliedBeforeTheSonarIsAliveStaysPending)
{
    // While the sonar is not alive the routing is marked as pending; applying it again once the
    // sonar is alive clears the mark.
    alive = false;
    LumoraDataOutputs& a = add(1);
    a.applyRemV4Output(routing({networkEntry()}));
    EXPECT_TRUE(a.outputConfigPending());
    alive = true;
    a.applyRemV4Output(routing({networkEntry()}));
    EXPECT_FALSE(a.outputConfigPending());
}

TEST(DataOutputRecord, LayoutOfTheRoutingRecord)
{
    // The sizes are fixed at compile time, so a changed field or padding stops the build. 296
    // bytes is four 72-byte entries plus 8 more. Names longer than 23 characters are cut to that
    // length.
    static_assert(sizeof(RemV4OutputConfig) == 296, "routing record size");
    static_assert(sizeof(RemV4OutputEntry) == 72, "output entry size");
    RemV4OutputEntry e;
    e.setName("/dev/serial/by-id/a-very-long-adapter-name");
    EXPECT_EQ(e.name().size(), 23u);
}

TEST_F(DataOutputs, ALoneSonarOrAnEmptyDeviceList)
{
    LumoraDataOutputs& a = add(1);
    // The device list holds only this sonar, so there is no other one to forward to, and the
    // search returns its default of 9600 baud.
    EXPECT_FALSE(a.forwardTrackingOutput("$X*00\r\n"));
    EXPECT_EQ(a.findOtherLumoraDevices(true).portName, "");
    EXPECT_EQ(a.findOtherLumoraDevices(true).baudRate, 9600);
    a.onSetRemV4Output(routing({serialEntry("/dev/ttyS1", 115200)}));
    a.onSetRemV4Output(routing({serialEntry("/dev/ttyS1", 38400)}));
    EXPECT_EQ(sonar(1).configs.size(), 2u);   // nobody to spread to: its own routing is sent
    EXPECT_EQ(sonar(1).configs.back().slots[0].baudRate, 38400u);

    order.clear();   // no device list at all
    EXPECT_FALSE(a.forwardTrackingOutput("$X*00\r\n"));
    a.onSetRemV4Output(routing({serialEntry("/dev/ttyS1", 9600)}));
    EXPECT_TRUE(a.isPortHolder());
}
