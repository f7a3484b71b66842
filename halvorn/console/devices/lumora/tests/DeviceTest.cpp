/*
 * Checks the device's rules without a network, a bus or a real clock. A test feeds records and
 * property writes in through the capturing device, calls process() for each tick, and then reads
 * the calls recorded by the library and the messages the device published. Time moves only when a
 * test advances the manual clock, so intervals are checked to the millisecond. Many effects are
 * deferred to the next process(), which is why the tests often check once before that call and
 * once after it.
 */
#include "DeviceHarness.h"

#include "console/ConsoleMessages.h"
#include "console/StatusWords.h"
#include "console/tests/ManualTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace lumoratest {
namespace {

using namespace std::chrono_literals;
using console::FirmwareStatusMessage;
using console::FirmwareUpdateRequest;
using console::LumoraConfig;
namespace status = console::status;

// 801 in decimal, the form in which it appears in the recorded library calls below.
constexpr uint16_t kId = 0x0321;

// Counts the calls recorded under exactly this name; a test that clears the library first counts
// from that point on.
int count(const RecordingLibrary& lib, const std::string& name)
{
    const auto names = lib.names();
    return static_cast<int>(std::count(names.begin(), names.end(), name));
}

class LumoraDeviceTest : public ::testing::Test {
protected:
    // Sixteen angles, one for each beam of the 16-beam pings that the pacing tests send.
    LumoraDeviceTest() { library.beamAngles.assign(16, 0.1f); }

    // Members are built in this order and destroyed in reverse, so the clock and the library exist
    // for the device's whole life.
    consoletest::ManualTime time;   // before the device, which reads it
    RecordingLibrary library;
    CapturingDevice device { kId, library };
};

TEST_F(LumoraDeviceTest, RangeAndModeChecks)
{
    EXPECT_EQ(device.set(1, 150.0), status::Ok);
    EXPECT_EQ(+device.config().range, 150.0);
    // NaN belongs in the list because each ordered comparison with it is false, so a check written
    // as "below minimum or above maximum" would let it through. After each refusal the earlier
    // 150.0 must still stand.
    for (double bad : {150.5, -1.0, std::nan("")}) {
        EXPECT_EQ(device.set(1, bad), status::OutOfRange);
        EXPECT_EQ(+device.config().range, 150.0);
    }
    EXPECT_EQ(device.set(12, uint32_t {3}), status::OutOfRange);
    EXPECT_EQ(device.set(12, uint32_t {2}), status::Ok);
    EXPECT_EQ(+device.config().value72, 2u);
    EXPECT_EQ(device.set(99, uint8_t {1}), status::UnknownProperty);
}

TEST_F(LumoraDeviceTest, WrongByteCountsChangeNothingButCount)
{
    // Property 2 takes two bytes. Four bytes are answered with Ok and the gain keeps its 70, yet
    // the change count still goes up, so neither the answer nor the count tells a caller that the
    // value was taken.
    const int32_t before = device.changeCount();
    EXPECT_EQ(device.set(2, uint32_t {10}), status::Ok);
    EXPECT_EQ(+device.config().gain, 70);
    EXPECT_EQ(device.changeCount(), before + 1);
    // A property whose count is not compared still needs its whole value.
    EXPECT_EQ(device.set(52, uint8_t {9}), status::Ok);
    EXPECT_EQ(+device.config().rleThresholdPercent, 5);
    EXPECT_EQ(device.set(52, uint32_t {9}), status::Ok);
    EXPECT_EQ(+device.config().rleThresholdPercent, 9);

    // 0xAAAA marks the buffer: a read with the wrong size also answers Ok but leaves the buffer
    // alone, so the mark is still there afterwards.
    uint32_t mode = 0xAAAA;
    device.set(5, uint32_t {1});
    EXPECT_EQ(device.getProperty(5, 4, &mode), status::Ok);
    EXPECT_EQ(mode, 1u);
    mode = 0xAAAA;
    EXPECT_EQ(device.getProperty(5, 2, &mode), status::Ok);
    EXPECT_EQ(mode, 0xAAAAu);
    EXPECT_EQ(device.getProperty(47, 4, &mode), status::UnknownProperty);
}

TEST_F(LumoraDeviceTest, WholeConfigurationAsParameterZero)
{
    LumoraConfig config;
    config.range = 42.0;
    config.gain = 33;
    EXPECT_EQ(device.setParam(0, sizeof config, &config), status::Ok);
    LumoraConfig out;
    EXPECT_EQ(device.getParam(0, sizeof out, &out), status::Ok);
    EXPECT_EQ(+out.range, 42.0);
    EXPECT_EQ(+out.gain, 33);
    // The single write of the whole configuration counts as one change.
    EXPECT_EQ(+out.changeCount, 1);
    // A size of 100 instead of the structure's own still gets Ok; a parameter number other than 0
    // is what gets refused.
    EXPECT_EQ(device.setParam(0, 100, &config), status::Ok);
    EXPECT_EQ(device.setParam(1, sizeof config, &config), status::UnknownParameter);
}

TEST_F(LumoraDeviceTest, FirmwareFileMustExist)
{
    FirmwareUpdateRequest request;
    std::snprintf(request.path, sizeof request.path, "%s", "/nonexistent/halvorn-image.bin");
    EXPECT_EQ(device.set(20, request), status::UnusableData);
    EXPECT_EQ(device.pendingAction(), 0);

    // mkstemp() makes a real but empty file; that is enough for the request to be accepted, so the
    // contents play no part at this stage.
    char name[] = "/tmp/halvorn-fw-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    std::snprintf(request.path, sizeof request.path, "%s", name);
    request.option = 2;   // the destination mask: the flash of node 2
    EXPECT_EQ(device.set(20, request), status::Ok);
    EXPECT_EQ(device.pendingAction(), 2);

    // Programming waits for the firmware versions, then starts in production mode.
    device.process();
    EXPECT_EQ(device.pendingAction(), 2);
    EXPECT_EQ(count(library, "programFirmware"), 0);
    // This status brings the versions the device waits for. Clearing the library afterwards makes
    // sure that the calls checked below come from the next process().
    device.onMessage(kId, 3, -1, addressedStatus(kId, 3).data());
    library.clear();
    device.process();
    EXPECT_EQ(device.pendingAction(), 0);
    EXPECT_EQ(library.last("setSoftwareMode"), "setSoftwareMode(Prod)");
    // The closing 2 is the option from the request, passed on unchanged.
    EXPECT_EQ(library.last("programFirmware"), std::string("programFirmware(") + std::to_string(kId) + "," + name + ",MAIN,2)");
    std::remove(name);
}

TEST_F(LumoraDeviceTest, GoingOfflineTakesEffectAtTheNextTick)
{
    device.setState(1);
    EXPECT_EQ(device.set(0, uint8_t {0}), status::Ok);
    uint8_t wanted = 0;
    device.getProperty(0, 1, &wanted);
    // The write is only noted so far: the property still reads 1 and changes to 0 in process(),
    // together with the call to the library.
    EXPECT_EQ(wanted, 1);
    library.clear();
    device.process();
    device.getProperty(0, 1, &wanted);
    EXPECT_EQ(wanted, 0);
    EXPECT_EQ(library.last("setSonarState"), "setSonarState(801,0)");
    EXPECT_EQ(device.pendingAction(), 0);
}

TEST_F(LumoraDeviceTest, FirstContactOnceTheSonarHasAnAddress)
{
    // Two rounds of status and tick without an address must not lead to first contact, however
    // often they repeat.
    device.onMessage(kId, 3, -1, addressedStatus(kId, 29, false).data());
    device.process();
    device.onMessage(kId, 3, -1, addressedStatus(kId, 29, false).data());
    device.process();
    EXPECT_EQ(count(library, "setHeadType"), 0);
    EXPECT_FALSE(device.initialised());

    device.onMessage(kId, 3, -1, addressedStatus(kId, 29).data());
    device.process();
    // The second tick shows that first contact happens once: setHeadType is still counted a single
    // time.
    device.process();
    EXPECT_EQ(count(library, "setHeadType"), 1);
    EXPECT_EQ(library.last("setHeadType"), "setHeadType(801,29)");
    EXPECT_EQ(library.last("useAltSonarIpAddress"), "useAltSonarIpAddress(801,127.0.0.1,255.0.0.0)");
    EXPECT_EQ(library.last("setBeams"), "setBeams(801,512)");
    EXPECT_TRUE(device.initialised());

    const auto statuses = device.published(console::MsgSonarStatus);
    // One message for each of the three statuses received, so those without an address are
    // published too.
    ASSERT_EQ(statuses.size(), 3u);
    EXPECT_EQ(statuses.back().length, 259u);
}

// A sonar on a serial line reports no address: its first status, naming an
// R140, gives the library its head and beams, and nothing is sent to an address.
TEST_F(LumoraDeviceTest, FirstContactOfASerialSonarNeedsNoAddress)
{
    device.onMessage(kId, 3, -1, addressedStatus(kId, 31, false).data());
    device.process();
    EXPECT_EQ(library.last("setHeadType"), "setHeadType(801,31)");
    // The beam count follows the head type: 128 for type 31 here, 512 for type 29 in the test
    // above.
    EXPECT_EQ(library.last("setBeams"), "setBeams(801,128)");
    EXPECT_EQ(count(library, "useAltSonarIpAddress"), 0);
    EXPECT_EQ(count(library, "txToAltIpAddress"), 0);
    // Nothing in this test put the device online, so the state sent at first contact is 0.
    EXPECT_EQ(library.last("setSonarState"), "setSonarState(801,0)");
    EXPECT_TRUE(device.initialised());
}

// Whoever waits for the device to be initialised sends the sonar pings next:
// by then the library has the sonar and its beams, or the pings do not
// reach the device or are imaged with the head's default beam count.
TEST(LumoraDeviceFirstContactTest, InitialisedOnlyOnceTheLibraryHasTheSonarAndItsBeams)
{
    // Samples initialised() in the middle of first contact, at the moment the device makes each of
    // the two calls. A check after process() could not tell in which order things happened.
    struct WatchingLibrary : RecordingLibrary {
        const console::LumoraDevice* device = nullptr;
        int initialisedAtCalls = 0;
        void setHeadType(uint16_t id, uint32_t type) override
        {
            RecordingLibrary::setHeadType(id, type);
            initialisedAtCalls += device->initialised() ? 1 : 0;
        }
        void setBeams(uint16_t id, uint32_t count) override
        {
            RecordingLibrary::setBeams(id, count);
            initialisedAtCalls += device->initialised() ? 1 : 0;
        }
    };
    consoletest::ManualTime time;
    WatchingLibrary library;
    CapturingDevice device { kId, library };
    // The device needs the library for its construction, so the pointer back can be set only now,
    // and it must be set before the first process() because the overrides use it.
    library.device = &device;
    device.onMessage(kId, 3, -1, addressedStatus(kId, 29).data());
    device.process();
    // Without this check, a count of 0 below could also mean that the calls never came.
    ASSERT_EQ(count(library, "setBeams"), 1);
    EXPECT_EQ(library.initialisedAtCalls, 0);
    EXPECT_TRUE(device.initialised());
}

TEST_F(LumoraDeviceTest, ProgrammingStatusTexts)
{
    // The fields written are the code at byte 8, the packet at 16, the block at 20 and the block
    // count at 24. The lambda changes the same record each time, so block 2 and count 8 stay in
    // place for all the codes.
    Record progress(32, 0);
    const auto code = [&](uint32_t value, uint32_t packet = 0) {
        putU32(progress, 8, value);
        putU32(progress, 16, packet);
        device.deliver(34, progress);
    };
    putU32(progress, 20, 2);
    putU32(progress, 24, 8);
    code(32);                       // block count 8 becomes the total
    code(36, 4);                    // outside 20..35: progress only
    EXPECT_EQ(device.published(17).size(), 1u);
    // Progress follows the packet over the total of 8: packet 4 gives 50 percent, and packet 2 in
    // the next step gives 25.
    EXPECT_EQ(device.firmwareStatus().progressPercent, 50);
    code(21, 2);
    code(23);
    const auto messages = device.published(17);
    ASSERT_EQ(messages.size(), 3u);
    FirmwareStatusMessage succeeded;
    // Index 1 is the message for code 21; index 0 came from code 32, and code 36 published none.
    std::memcpy(&succeeded, messages[1].bytes.data(), sizeof succeeded);
    EXPECT_STREQ(succeeded.text, "Block 2 of 8, Packet 2, Retry 0\nProgramming Succeeded");
    EXPECT_EQ(succeeded.state, 1);
    EXPECT_EQ(succeeded.progressPercent, 25);
    EXPECT_EQ(device.firmwareStatus().state, 2);

    // The reboot after a complete programming returns to the normal mode and reports it.
    device.set(22, uint8_t {0});
    EXPECT_EQ(library.last("setSoftwareMode"), "setSoftwareMode(QuillC)");
    device.process();
    ASSERT_EQ(device.published(17).size(), 4u);
    EXPECT_EQ(device.firmwareStatus().state, 4);
}

TEST_F(LumoraDeviceTest, IpSettingsRebootTheSonarLaterWithoutHoldingTheCaller)
{
    device.onMessage(kId, 3, -1, addressedStatus(kId, 29).data());
    device.process();
    ASSERT_TRUE(device.initialised());
    const uint8_t settings[16] = {10, 0, 0, 7, 255, 255, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(device.setProperty(14, sizeof settings, settings), status::Ok);
    EXPECT_EQ(library.last("setAltSonarIpAddressWithFlag"),
              "setAltSonarIpAddressWithFlag(801,167772167,4294901760," +
                  std::to_string(console::LumoraDevice::kAddressFlagWord) + ",0)");
    EXPECT_EQ(+device.config().keepAlive, 1);
    // A tick before the delay has passed must not reboot the sonar; the tick at exactly
    // kRebootDelay does. The device then counts as uninitialised, so first contact has to be made
    // again.
    device.process();
    EXPECT_EQ(count(library, "rebootSonar"), 0);
    time.advance(console::LumoraDevice::kRebootDelay);
    device.process();
    EXPECT_EQ(count(library, "rebootSonar"), 1);
    EXPECT_FALSE(device.initialised());
    EXPECT_EQ(+device.status().record().packetWords[7], 0u);
}

TEST_F(LumoraDeviceTest, HostAddressText)
{
    struct Case {
        const char* text;
        const char* call;
    };
    const Case cases[] = {
        {"10.1.2.3", "useHostIpAddress(801,167838211)"},
        {"10.1.2.3 (eth0)", "useHostIpAddress(801,167838211)"},
        {"10.1", "useHostIpAddress(801,167837696)"},
    };
    for (const Case& c : cases) {
        console::HostAddressRequest request;
        std::snprintf(request.text, sizeof request.text, "%s", c.text);
        device.set(58, request);
        EXPECT_EQ(library.last("useHostIpAddress"), c.call) << c.text;
    }
}

// ---- pacing on the controllable clock ----------------------------------------

class PacingTest : public LumoraDeviceTest {
protected:
    void SetUp() override
    {
        // Leaves the device online and past first contact at the clock's start. Only the library's
        // calls are cleared, so configs() counts from zero, while the messages published so far
        // stay in the device's list.
        device.onMessage(kId, 3, -1, addressedStatus(kId, 29).data());
        device.setState(1);
        device.process();   // first contact
        library.clear();
    }
    int configs() const { return count(library, "sendPingConfig"); }
    void tick(std::chrono::milliseconds step)
    {
        time.advance(step);
        device.process();
    }
};

TEST_F(PacingTest, FreeRunningSendsAfterEveryPingAndEverySecondWithoutPings)
{
    uint8_t pingId = 1;
    device.ping(pingId++, 16, 4);
    // The configuration goes out while the ping is being delivered, with no process() in between.
    EXPECT_EQ(configs(), 1);
    device.ping(pingId++, 16, 4);
    EXPECT_EQ(configs(), 2);
    device.process();
    device.process();
    EXPECT_EQ(device.published(console::kSonarImageMessage).size(), 2u);

    // 900 ms after the last configuration nothing is due; at 1100 ms the second has passed and one
    // is sent. The next second runs from that one, so 1001 ms more bring another.
    tick(900ms);
    EXPECT_EQ(configs(), 2);
    tick(200ms);
    EXPECT_EQ(configs(), 3);
    tick(1001ms);
    EXPECT_EQ(configs(), 4);
}

TEST_F(PacingTest, FrameRateLimitSpacesConfigurations)
{
    device.set(53, uint32_t {10});
    // flag A set by a completed ping; the interval is 925 div 10 = 92 ms.
    tick(50ms);
    device.ping(1, 16, 4);
    device.process();
    EXPECT_EQ(configs(), 0);
    // 50 + 41 = 91 ms is still one short of the interval; the next millisecond completes it.
    tick(41ms);
    EXPECT_EQ(configs(), 0);
    tick(1ms);
    EXPECT_EQ(configs(), 1);
    tick(200ms);
    EXPECT_EQ(configs(), 1);   // no ping since: waits for the second
    // 200 + 900 = 1100 ms since the last configuration: the one-second time-out sends without a
    // ping, limit or not.
    tick(900ms);
    EXPECT_EQ(configs(), 2);
}

TEST_F(PacingTest, SonarPacedModeSendsOnlyOnChangeOrTimeOut)
{
    device.set(7, uint32_t {1});
    device.process();          // the change goes out
    EXPECT_EQ(configs(), 1);
    EXPECT_EQ(library.last("setInterPingPeriod"), "setInterPingPeriod(801,20000)");
    device.ping(1, 16, 4);
    device.ping(2, 16, 4);
    device.process();
    device.process();
    EXPECT_EQ(device.published(console::kSonarImageMessage).size(), 2u);
    EXPECT_EQ(configs(), 1);
    // 1500 ms hold only one whole second, so nothing is sent; 1500 + 600 = 2100 ms hold two.
    tick(1500ms);
    EXPECT_EQ(configs(), 1);
    tick(600ms);               // two whole seconds without an image
    EXPECT_EQ(configs(), 2);
}

TEST_F(PacingTest, SynchronisedSonarPingsOnlyWhenRequested)
{
    device.set(29, int32_t {1});
    device.process();
    // Taken after the tick, so a configuration sent for the property change itself is not counted
    // against the test.
    const int before = configs();
    device.ping(1, 16, 4);
    // Ten seconds go by, far past the time-outs of the other modes, and nothing is sent. The
    // completed ping shows only as flag A.
    tick(5000ms);
    tick(5000ms);
    EXPECT_EQ(configs(), before);
    EXPECT_TRUE(device.getFlagA());
    // The request sends the configuration at once, without waiting for process(), and sets flag B.
    device.setRequestFlag();
    EXPECT_EQ(configs(), before + 1);
    EXPECT_TRUE(device.getFlagB());

    // Paced by the sonar, a synchronised sonar never re-sends on its own.
    device.set(7, uint32_t {1});
    // Clearing the flags makes the request below a new one, so its lack of effect comes from the
    // mode and not from a request still pending.
    device.clearRequestFlags();
    const int sonarPaced = configs();
    tick(5000ms);
    device.setRequestFlag();
    EXPECT_EQ(configs(), sonarPaced);
}

TEST_F(PacingTest, ImageCarriesTheGainAndThePing)
{
    device.set(2, uint16_t {55});
    device.ping(1, 16, 4);
    device.process();
    const auto images = device.published(console::kSonarImageMessage);
    ASSERT_EQ(images.size(), 1u);
    const VQF::GMainImage& main = images.front().image.mainImage;
    EXPECT_EQ(main.pingWord4, 55);
    EXPECT_EQ(main.lastBeam, 16u);
    EXPECT_EQ(main.lastRangeLine, 4u);
    ASSERT_EQ(main.pixels.size(), 64u);
    EXPECT_EQ(main.pixels[17], 2);   // line 1 counts up from 1
}

// The count of lost pings goes out with every status and whenever it
// changes; the pings the device did not take while offline are not lost.
TEST_F(PacingTest, LostPingsArePublishedWithEveryStatusAndWhenTheyChange)
{
    // Reads every lost-ping message since the device was made, so each expected list repeats the
    // earlier counts and adds the new ones at its end.
    const auto counts = [&] {
        std::vector<uint32_t> out;
        for (const auto& m : device.published(console::kLostPingsMessage)) {
            console::LostPingsMessage lost;
            EXPECT_EQ(m.length, sizeof lost);
            std::memcpy(static_cast<void*>(&lost), m.bytes.data(), sizeof lost);
            const uint16_t sonar = lost.header.deviceId;   // a packed field, copied
            EXPECT_EQ(sonar, kId);
            out.push_back(lost.lostPings);
        }
        return out;
    };
    EXPECT_EQ(counts(), (std::vector<uint32_t> {0})) << "with the status of the set-up";
    device.ping(1, 16, 4);
    device.ping(2, 16, 4);
    EXPECT_EQ(counts(), (std::vector<uint32_t> {0})) << "nothing changed";
    // From 2 to 5, pings 3 and 4 are missing, so the count becomes 2 and is published without a
    // status.
    device.ping(5, 16, 4);
    EXPECT_EQ(counts(), (std::vector<uint32_t> {0, 2}));
    device.onMessage(kId, 3, -1, addressedStatus(kId, 29).data());
    EXPECT_EQ(counts(), (std::vector<uint32_t> {0, 2, 2}));

    // Offline, the sonar's pings are not taken; online again, the gap is not counted.
    device.set(0, uint8_t {0});
    device.process();
    device.ping(6, 16, 4);
    device.ping(7, 16, 4);
    device.set(0, uint8_t {1});
    device.process();
    // Ping 30 is the first one taken after the break and only sets the new starting point. From 31
    // to 33 one ping is missing, which raises the running total from 2 to 3; going offline did not
    // reset it.
    device.ping(30, 16, 4);
    device.ping(31, 16, 4);
    device.ping(33, 16, 4);
    EXPECT_EQ(counts(), (std::vector<uint32_t> {0, 2, 2, 3}));
}

} // namespace
} // namespace lumoratest
